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

// A case of a table: the input, what the layout makes of it, and a name
// for the failure message.
struct LayoutCase {
  const char* Name;
  std::string_view Before;
  std::string_view After;
};

template <size_t N>
void ExpectCases(const LayoutCase (&cases)[N], const Options& options = LayoutOptions()) {
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectLaidOut(c.Before, c.After, options);
  }
}

// Headings found to have no body: what follows them stays at the margin.
TEST(ObjectPascalLayout, HeadingsWithoutBodies) {
  const LayoutCase cases[] = {
      {"an external routine named in brackets",
       "implementation\nprocedure Fail; [external name 'FAIL'];\nprocedure "
       "A;\nbegin\nend;\nend.\n",
       "implementation\nprocedure Fail; [external name 'FAIL'];\nprocedure "
       "A;\nbegin\nend;\nend.\n"},
      {"the old inline machine code",
       "implementation\nfunction Port(x: Integer): Byte;\ninline($5a/$ec);\nprocedure "
       "A;\nbegin\nend;\nend.\n",
       "implementation\nfunction Port(x: Integer): Byte;\n    inline ($5a / "
       "$ec);\nprocedure A;\nbegin\nend;\nend.\n"},
      {"a library call",
       "implementation\nfunction Lock(name: PChar): LongInt; syscall DOSBase "
       "84;\nprocedure A;\nbegin\nend;\nend.\n",
       "implementation\nfunction Lock(name: PChar): LongInt; syscall DOSBase "
       "84;\nprocedure A;\nbegin\nend;\nend.\n"},
      {"a heading alone in a conditional without else",
       "implementation\n{$ifdef GEN}\nprocedure Gen;\n{$endif}\nprocedure "
       "A;\nbegin\nend;\nend.\n",
       "implementation\n{$ifdef GEN}\nprocedure Gen;\n{$endif}\nprocedure "
       "A;\nbegin\nend;\nend.\n"},
      {"a heading left waiting by one branch only",
       "implementation\n{$ifdef ASM}\nprocedure Init;\nfunction Match(c: Integer): "
       "Integer; forward;\n{$else}\n"
       "function Match(c: Integer): Integer; forward;\n{$endif}\nprocedure "
       "A;\nbegin\nend;\nend.\n",
       "implementation\n{$ifdef ASM}\nprocedure Init;\nfunction Match(c: Integer): "
       "Integer; forward;\n{$else}\n"
       "function Match(c: Integer): Integer; forward;\n{$endif}\nprocedure "
       "A;\nbegin\nend;\nend.\n"},
      {"one heading per branch, one body after",
       "implementation\n{$ifdef WIDE}\nprocedure Put(s: WideString);\n{$else}\nprocedure "
       "Put(s: string);\n{$endif}\n"
       "begin\nWrite(s);\nend;\nend.\n",
       "implementation\n{$ifdef WIDE}\nprocedure Put(s: WideString);\n{$else}\nprocedure "
       "Put(s: string);\n{$endif}\n"
       "begin\n  Write(s);\nend;\nend.\n"},
  };
  ExpectCases(cases);
}

// Code that does not parse: the levels are set again at the next heading.
TEST(ObjectPascalLayout, RecoveryAtTheNextHeading) {
  const LayoutCase cases[] = {
      {"words that are no code, ending in a dot",
       "implementation\nSorry, this code only copes with 8 DCTs.\nprocedure "
       "A;\nbegin\nend;\nend.\n",
       "implementation\nSorry, this code only copes with 8 DCTs.\nprocedure "
       "A;\nbegin\nend;\nend.\n"},
      {"statements of another language",
       "implementation\nmacro SEP(i)\nif (i) = 1 then\n','\nelse\n', '\nprocedure "
       "A;\nbegin\nend;\nend.\n",
       "implementation\nmacro SEP(i)\n    if (i) = 1 then\n  ','\nelse\n  ', "
       "'\nprocedure A;\nbegin\nend;\nend.\n"},
      {"an anonymous routine is no heading",
       "procedure A;\nbegin\nQueue(nil,\nprocedure\nbegin\nB;\nend);\nend;\n",
       "procedure A;\nbegin\n  Queue(nil,\n      procedure\n      begin\n        B;\n    "
       "  end);\nend;\n"},
      {"an anonymous function assigned",
       "procedure A;\nbegin\nF := function(X: Integer): Integer\nbegin\nResult := "
       "X;\nend;\nB;\nend;\n",
       "procedure A;\nbegin\n  F := function(X: Integer): Integer\n      begin\n        "
       "Result := X;\n      end;\n  B;\nend;\n"},
  };
  ExpectCases(cases);
}

}  // namespace
}  // namespace zol
