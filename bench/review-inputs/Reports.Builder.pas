unit Reports.Builder;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

uses
  System.SysUtils, System.Classes, System.Generics.Collections;

type
  TColumnKind = (ckText, ckNumber, ckDate);

  TColumn = record
    Title: string;
    Kind: TColumnKind;
    Width: Integer;
    const DefaultWidth = 12;
    class function Make(const ATitle: string; AKind: TColumnKind): TColumn; static;
  end;

  TReportBuilder = class
  private
    FColumns: TList<TColumn>;
    FRows: TList<TArray<string>>;
    var FTitle: string;
    FFooter: string;
    procedure WriteLine(AStream: TStream; const ALine: string);
  public
    constructor Create(const ATitle: string);
    destructor Destroy; override;
    function AddColumn(const ATitle: string; AKind: TColumnKind): TReportBuilder;
    function AddRow(const AValues: array of string): TReportBuilder;
    procedure SaveTo(AStream: TStream);
    function Query: string;
  end;

function Pad(const S: string; AWidth: Integer; ARight: Boolean): string;

implementation

const
  Header  = 'Report';
  Version = 3;
  Margins: array[0..2] of Integer = ( 4, 16,
                                    128,  8,
                                     32, 64);

class function TColumn.Make(const ATitle: string; AKind: TColumnKind): TColumn;
begin
  Result.Title := ATitle;
  Result.Kind := AKind;
  Result.Width := DefaultWidth;
end;

function Pad(const S: string; AWidth: Integer; ARight: Boolean): string;
begin
  if Length(S) >= AWidth then Exit(S);
  if ARight then
    Result := StringOfChar(' ', AWidth - Length(S)) + S
  else
    Result := S + StringOfChar(' ', AWidth - Length(S));
end;

constructor TReportBuilder.Create(const ATitle: string);
begin
  inherited Create;
  FTitle   := ATitle;
  FColumns := TList<TColumn>.Create;
  FRows    := TList<TArray<string>>.Create;
end;

destructor TReportBuilder.Destroy;
begin
  FRows.Free;
  FColumns.Free;
  inherited;
end;

function TReportBuilder.AddColumn(const ATitle: string; AKind: TColumnKind): TReportBuilder;
begin
  FColumns.Add(TColumn.Make(ATitle, AKind));
  Result := Self;
end;

function TReportBuilder.AddRow(const AValues: array of string): TReportBuilder;
var
  Row: TArray<string>;
  I: Integer;
begin
  SetLength(Row, Length(AValues));
  for I := 0 to High(AValues) do Row[I] := AValues[I];
  FRows.Add(Row);
  Result := Self;
end;

procedure TReportBuilder.WriteLine(AStream: TStream; const ALine: string);
var
  Bytes: TBytes;
begin
  Bytes := TEncoding.UTF8.GetBytes(ALine + sLineBreak);
  AStream.WriteBuffer(Bytes, Length(Bytes));
end;

procedure TReportBuilder.SaveTo(AStream: TStream);
var
  Row: TArray<string>;
  Line: string;
  Column,
  Index,
  Width: Integer;
begin
  {$IFDEF DEBUG}
  WriteLine(AStream, Format('%s: %d rows, %d columns',
    [FTitle,
     FRows.Count,
     FColumns.Count]));
  {$ELSE}
  WriteLine(AStream, FTitle);
  {$ENDIF}
(*
 * One line a row, each cell padded to its column's width; numbers
 * are right-aligned.
 *)
  for Row in FRows do
  begin
    Line := '';
    for Index := 0 to High(Row) do
    begin
      { the width of the column, or the default
        when the row has more cells than columns }
      if Index < FColumns.Count then
        Width := FColumns[Index].Width
      else
        Width := TColumn.DefaultWidth;
      Line := Line + Pad(Row[Index], Width,
                         (Index < FColumns.Count) and (FColumns[Index].Kind = ckNumber));
    end;
    WriteLine(AStream, Line);
  end;
  Column := 0;
  repeat Inc(Column) until Column >= FColumns.Count;
end;

function TReportBuilder.Query: string;
begin
  Result := '''
    select title,   width
      from columns
     where kind = 1
    ''';
end;

end.
