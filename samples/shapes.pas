unit Shapes;
{$mode objfpc}{$H+}
interface
uses Classes,SysUtils;
type
TShape=class(TObject)
private
FName:string;
function GetArea:Double;virtual;abstract;
public
constructor Create(const AName:string);
procedure Describe(L:TStrings);
property Name:string read FName write FName;
end;
implementation
constructor TShape.Create(const AName:string);
begin
inherited Create;FName:=AName;
end;
procedure TShape.Describe(L:TStrings);
begin
try
L.Add(Format('%s: %.2f',[FName,GetArea]));
except
on E:Exception do
L.Add('? '+E.Message);
end;
end;
end.
