unit Settings.Store;

interface

uses
  System.SysUtils, System.Classes, System.IniFiles, System.Generics.Collections;

type
  TSettingKind = (skString, skInteger, skBoolean);

  TSettingsStore = class
  private
    FValues: TDictionary<string, string>;
    FFileName: string;
    FOnSaved: TNotifyEvent;
    procedure Load;
  public
    constructor Create(const AFileName: string);
    destructor Destroy; override;
    function Get(const AKey: string; const ADefault: string = ''): string;
    function GetInteger(const AKey: string; ADefault: Integer): Integer;
    procedure Put(const AKey, AValue: string);
    procedure Save;
    procedure ForEach(const AAction: TProc<string, string>);
    property OnSaved: TNotifyEvent read FOnSaved write FOnSaved;
  end;

implementation

constructor TSettingsStore.Create(const AFileName: string);
begin
  inherited Create;
  FFileName := AFileName;
  FValues := TDictionary<string, string>.Create;
  Load;
end;

destructor TSettingsStore.Destroy;
begin
  FValues.Free;
  inherited;
end;

procedure TSettingsStore.Load;
var
  Ini: TMemIniFile;
  Keys: TStringList;
  Key: string;
begin
  if not FileExists(FFileName) then Exit;
  Ini := TMemIniFile.Create(FFileName);
  Keys := TStringList.Create;
  try
    Ini.ReadSection('main', Keys);
    for Key in Keys do
      FValues.AddOrSetValue(Key, Ini.ReadString('main', Key, ''));
  finally
    Keys.Free;
    Ini.Free;
  end;
end;

function TSettingsStore.Get(const AKey: string; const ADefault: string): string;
begin
  if not FValues.TryGetValue(AKey, Result) then
    Result := ADefault;
end;

function TSettingsStore.GetInteger(const AKey: string; ADefault: Integer): Integer;
var
  Text: string;
begin
  Text := Get(AKey);
  if Text = '' then
    Result := ADefault
  else
  if not TryStrToInt(Text, Result) then
    Result := ADefault;
end;

procedure TSettingsStore.Put(const AKey, AValue: string);
begin
  FValues.AddOrSetValue(AKey, AValue);
end;

procedure TSettingsStore.Save;
var
  Ini: TMemIniFile;
begin
  Ini := TMemIniFile.Create(FFileName);
  try
    ForEach(procedure(Key, Value: string)
      begin
        Ini.WriteString('main', Key, Value);
      end);
    Ini.UpdateFile;
  finally
    Ini.Free;
  end;
  if Assigned(FOnSaved) then FOnSaved(Self);
end;

procedure TSettingsStore.ForEach(const AAction: TProc<string, string>);
var
  Pair: TPair<string, string>;
begin
  for Pair in FValues do
  begin
    var Key := Pair.Key;
//  if Key.StartsWith('_') then Continue;
    AAction(Key, Pair.Value);
  end;
end;

function KindOf(const AValue: string): TSettingKind;
var
  Number: Integer;
begin
  if SameText(AValue, 'true') or SameText(AValue, 'false') then
    Result := skBoolean
  else if TryStrToInt(AValue, Number) then
    Result := skInteger
  else
    Result := skString;
  case Result of
    skBoolean:
    begin
      Number := Ord(SameText(AValue, 'true'));
    end;
    skInteger: Number := Number + {$IFDEF DEBUG}1{$ELSE}0{$ENDIF} + 0;
  end;
end;

end.
