unit Platform.Flags;

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

interface

uses
  System.SysUtils, System.Generics.Collections;

type
  TPackage = class
    Name: string;
    Size: Int64;
  end;

  TFactory = reference to function: TObject;

const
  kA  = $0001;
  kB  = $0002;
  kC  = $0004;
  kCF = $0100;
  {$IFDEF MSWINDOWS}
  PathDelim = '\';
{$ELSE}
  PathDelim = '/';
{$ENDIF}

function PlatformFlags: Integer;
function OpenLog(const AName: string;
  {%H-}ExceptionOnError: Boolean): string;
function MakeFactory: TFactory;
function Packages: TFunc<IList<TPackage>>;

implementation

function PlatformFlags: Integer;
begin
  Result := kA
    {$IFDEF MACOS} or kB {$ELSE} or kC {$ENDIF} + kCF;
  Result := Result or
    {$IFDEF DEBUG}kB{$ELSE}kC{$ENDIF}
    + kCF;
  Result := Result * {$IFDEF CPU64}8{$ELSE}4{$ENDIF}*SizeOf(Pointer);
  Result := Max(Result,
                {$IFDEF CPU64}kCF{$ELSE}kC{$ENDIF});
end;

function OpenLog(const AName: string;
  {%H-}ExceptionOnError: Boolean): string;
begin
  Result := AName +
    { the log folder is the same for every platform }
    '.log';
end;

function MakeFactory: TFactory;
begin
  Result :=
    function: TObject
    var
      Package: TPackage;
      Name: string;
    begin
      Name := 'default';
      Package := TPackage.Create;
      Package.Name := Name;
      Result := Package;
    end;
end;

function Packages: TFunc<IList<TPackage>>;
begin
  Result := function: IList<TPackage>
  begin
    Result := TCollections.CreateList<TPackage>;
  end;
end;

procedure Each(const AList: TList<TPackage>; const AAction: TProc<TPackage>);
var
  Package: TPackage;
begin
  for Package in AList do AAction(Package);
end;

procedure Report(AList: TList<TPackage>);
begin
  Each(AList, procedure(P: TPackage)
    const
      Limit = 1024;
    begin
      if P.Size > Limit then
        Writeln(P.Name);
    end);
end;

end.
