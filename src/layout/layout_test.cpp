#include "layout/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "zol/zol.h"

namespace zol {
namespace {

Options LayoutOptions(KeywordCase keywords = KeywordCase::Lower, int indent = 2) {
  Options options;
  options.Style = LayoutStyle::ObjectPascal;
  options.LineEnds = LineEndStyle::Auto;
  options.Keywords = keywords;
  options.IndentWidth = indent;
  return options;
}

std::string Laid(std::string_view input, const Options& options = LayoutOptions()) {
  std::string output;
  FormatObjectPascal(input, options, &output);
  return output;
}

// Formats `before`, expects `after`, and expects `after` to come back unchanged.
void ExpectLaidOut(std::string_view before, std::string_view after,
                   const Options& options = LayoutOptions()) {
  EXPECT_EQ(Laid(before, options), after);
  EXPECT_EQ(Laid(after, options), after) << "a second run changed it";
}

constexpr std::string_view kAUnitWithAClassBefore = R"pas(unit Shapes;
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
property Name:string read FName write FName;
end;
implementation
constructor TShape.Create(const AName:string);
begin
inherited Create;FName:=AName;
end;
end.
)pas";
constexpr std::string_view kAUnitWithAClassAfter = R"pas(unit Shapes;
{$mode objfpc}{$H+}
interface
uses Classes, SysUtils;
type
  TShape = class(TObject)
  private
    FName: string;
    function GetArea: Double; virtual; abstract;
  public
    constructor Create(const AName: string);
    property Name: string read FName write FName;
  end;
implementation
constructor TShape.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
end;
end.
)pas";

TEST(ObjectPascalLayout, AUnitWithAClass) {
  ExpectLaidOut(kAUnitWithAClassBefore, kAUnitWithAClassAfter);
}

constexpr std::string_view kTryCaseAndExceptionHandlersBefore =
    R"pas(procedure Scan(L:TStrings);
var i:Integer;
begin
try
for i:=0 to L.Count-1 do
case L[i][1] of
'#':Continue;
'a'..'z':WriteLn(L[i]);
else
WriteLn('? ',L[i]);
end;
except
on E:EConvertError do
WriteLn('bad: ',E.Message);
on E:Exception do begin
WriteLn(E.ClassName);
raise;
end;
end;
end;
)pas";
constexpr std::string_view kTryCaseAndExceptionHandlersAfter =
    R"pas(procedure Scan(L: TStrings);
var i: Integer;
begin
  try
    for i := 0 to L.Count - 1 do
      case L[i][1] of
        '#': Continue;
        'a'..'z': WriteLn(L[i]);
      else
        WriteLn('? ', L[i]);
      end;
  except
    on E: EConvertError do
      WriteLn('bad: ', E.Message);
    on E: Exception do begin
      WriteLn(E.ClassName);
      raise;
    end;
  end;
end;
)pas";

TEST(ObjectPascalLayout, TryCaseAndExceptionHandlers) {
  ExpectLaidOut(kTryCaseAndExceptionHandlersBefore, kTryCaseAndExceptionHandlersAfter);
}

constexpr std::string_view kIfElseChainsLoopsAndAConditionalBefore =
    R"pas(function Clamp(Value,Lo,
Hi:Integer):Integer;
begin
if Value<Lo then
Result:=Lo
else if Value>Hi then
Result:=Hi
else begin
Result:=Value;   // in range
end;
while Result>0 do Dec(Result);
repeat
Inc(Result)
until Result>=-1;
SetLength(Buf{%H-},Len+1);
{$IFDEF DEBUG}
WriteLn(Result:8);
{$ENDIF}
end;
)pas";
constexpr std::string_view kIfElseChainsLoopsAndAConditionalAfter =
    R"pas(function Clamp(Value, Lo,
    Hi: Integer): Integer;
begin
  if Value < Lo then
    Result := Lo
  else if Value > Hi then
    Result := Hi
  else begin
    Result := Value;   // in range
  end;
  while Result > 0 do Dec(Result);
  repeat
    Inc(Result)
  until Result >= -1;
  SetLength(Buf{%H-}, Len + 1);
{$IFDEF DEBUG}
  WriteLn(Result:8);
{$ENDIF}
end;
)pas";

TEST(ObjectPascalLayout, IfElseChainsLoopsAndAConditional) {
  ExpectLaidOut(kIfElseChainsLoopsAndAConditionalBefore,
                kIfElseChainsLoopsAndAConditionalAfter);
}

constexpr std::string_view kGenericsRecordsNestedRoutinesAndAsmBefore = R"pas(type
generic TBox<T>=class
FValue:T;
end;
TIntBox=specialize TBox<Integer>;
TPoint=packed record
X,Y:Integer;
case Kind:Byte of
0:(Z:Integer);
1:(W:Double);
end;
procedure Outer;
procedure Inner;
begin
asm
  mov eax, 1
end;
end;
begin
Inner;
end;
)pas";
constexpr std::string_view kGenericsRecordsNestedRoutinesAndAsmAfter = R"pas(type
  generic TBox<T> = class
    FValue: T;
  end;
  TIntBox = specialize TBox<Integer>;
  TPoint = packed record
    X, Y: Integer;
    case Kind: Byte of
      0: (Z: Integer);
      1: (W: Double);
  end;
procedure Outer;
  procedure Inner;
  begin
    asm
  mov eax, 1
    end;
  end;
begin
  Inner;
end;
)pas";

TEST(ObjectPascalLayout, GenericsRecordsNestedRoutinesAndAsm) {
  ExpectLaidOut(kGenericsRecordsNestedRoutinesAndAsmBefore,
                kGenericsRecordsNestedRoutinesAndAsmAfter);
}

}  // namespace
}  // namespace zol
