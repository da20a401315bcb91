/*
 * Pins the layout down by example: a table case gives an input, the expected output and a name for
 * the failure trace. Cases pass through ExpectCases or ExpectKeptCases into ExpectLaidOut, which
 * formats the input and then the expected text itself, so every such expectation must also be a
 * fixed point of the layout. LayoutOptions supplies the settings, and single tests change letter
 * case, indent, line width, line ends or continuation. The tests share only constant texts and can
 * run in any order. Columns named in the comments count from 0.
 */
#include "layout/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "zol/zol.h"

namespace zol {
namespace {

// MaxLineLength and Continuation keep what Options gives them. The tests on long lines and on
// continuation set those fields themselves.
Options LayoutOptions(KeywordCase keywords = KeywordCase::Lower, int indent = 2) {
  Options options;
  options.Style = LayoutStyle::ObjectPascal;
  options.LineEnds = LineEndStyle::Auto;
  options.Keywords = keywords;
  options.IndentWidth = indent;
  return options;
}

// FormatObjectPascal appends to its output, so each call needs a new string; a reused one would
// still hold the previous result in front.
std::string Laid(std::string_view input, const Options& options = LayoutOptions()) {
  std::string output;
  FormatObjectPascal(input, options, &output);
  return output;
}

// Formats `before`, expects `after`, and expects `after` to come back unchanged.
void ExpectLaidOut(std::string_view before, std::string_view after,
                   const Options& options = LayoutOptions()) {
  EXPECT_EQ(Laid(before, options), after);
  // This formats `after`, not the result of the first run. When the first check fails, this one
  // still tells whether the expected text is stable by itself, which separates a wrong expectation
  // from a wrong layout.
  EXPECT_EQ(Laid(after, options), after) << "a second run changed it";
}

// Every line starts at column 0, so each indent in the paired text comes from the layout. A raw
// string begins right after its parenthesis: the text has no empty first line, and the line break
// before the closing delimiter belongs to it.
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
// With two columns a level, TShape stands at 2 under `type`, the visibility words at 2 with their
// type, the members at 4 and the class's `end` at 2. `inherited Create;FName:=AName;` becomes two
// lines because statements are split after a semicolon, while `virtual; abstract;` stays on its
// heading's line.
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
// Levels add up through hanging statements: `try` at 2, `for` at 4, the `case` after `do` at 6,
// its labels at 8. The case's `else` returns to 6 and its statement goes to 8. The handlers stand
// at 4 under `except`; the one whose line ends in `begin` has its body at 6 and its `end` back at
// 4, so that `begin` adds no level beyond the one for its body.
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
// `Hi` goes under `Value` at column 15, the width of `function Clamp(`, because both names share
// one colon. The three blanks before the trailing comment survive, `{%H-}` keeps touching `Buf`,
// and `Result:8` keeps its tight colon as a write argument. In `>= -1` the minus is a prefix and
// touches its number. The directives written at the margin stay there although the code around
// them stands at 2.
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
// The variant part's `case` has no `end` of its own: the single `end` at 2 closes both it and the
// record. Inner is nested, so its heading and `begin` stand at 2 and its `asm` at 4. The
// instruction line keeps the two columns it was written with, while the `end` of the asm block is
// placed at 4 like other code.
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
  // Both texts are views of string literals or constants, which outlive the table.
  std::string_view Before;
  std::string_view After;
};

// Taking the array by reference lets the compiler deduce N, so a table never states its length.
// The trace is needed because the checks fail inside ExpectLaidOut, on the same lines for every
// case. They are EXPECT checks, so the loop goes on and one run reports each failing case.
template <size_t N>
void ExpectCases(const LayoutCase (&cases)[N], const Options& options = LayoutOptions()) {
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectLaidOut(c.Before, c.After, options);
  }
}

// Headings found to have no body: what follows them stays at the margin.
TEST(ObjectPascalLayout, HeadingsWithoutBodies) {
  // A heading that waits for its body makes the next routine a nested one, one level in. Here that
  // must not happen: `procedure A;`, or the shared `begin` of the last case, has to come out at
  // column 0. The `inline` clause is laid out as a continuation of its heading, two levels in at
  // 4, and still leaves nothing waiting.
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
  // Conditionals need care because each branch may leave a different heading open. With Init
  // waiting in one branch and only a forward heading in the other, nothing may wait after
  // `{$endif}`. With one heading in each branch, a single body must serve both: `begin` stays at 0
  // and `Write(s)` goes to 2.
  ExpectCases(cases);
}

// Code that does not parse: the levels are set again at the next heading.
TEST(ObjectPascalLayout, RecoveryAtTheNextHeading) {
  // What does not parse still gets levels from the tokens it holds: in the macro case the `if`
  // line is taken as a continuation at 4, and the quoted commas hang at 2 under `then` and `else`.
  // None of this may leak, so the next heading, section word or uses clause starts again at 0.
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
      {"a section word after prose in a conditional",
       "implementation\n{$ifndef X}\nSorry, this code only copes with 8 "
       "bits.\n{$endif}\ntype\nt=integer;\nend.\n",
       "implementation\n{$ifndef X}\nSorry, this code only copes with 8 "
       "bits.\n{$endif}\ntype\n  t = integer;\nend.\n"},
      {"a uses clause after prose",
       "program P;\nThis program lists the country.\nuses\nDos;\nbegin\nend.\n",
       "program P;\nThis program lists the country.\nuses\n  Dos;\nbegin\nend.\n"},
      {"a heading without its semicolon ends at the begin of its body",
       "procedure Init(FD_form "
       "*fdui)\n\nbegin\nShow(fdui);\nend;\nvar\nX:Integer;\nprocedure Q;\nbegin\nend;\n",
       "procedure Init(FD_form * fdui)\n\nbegin\n  Show(fdui);\nend;\nvar\n  X: "
       "Integer;\nprocedure Q;\nbegin\nend;\n"},
      {"an anonymous routine is no heading",
       "procedure A;\nbegin\nQueue(nil,\nprocedure\nbegin\nB;\nend);\nend;\n",
       "procedure A;\nbegin\n  Queue(nil,\n      procedure\n      begin\n        B;\n    "
       "  end);\nend;\n"},
      {"an anonymous function assigned",
       "procedure A;\nbegin\nF := function(X: Integer): Integer\nbegin\nResult := "
       "X;\nend;\nB;\nend;\n",
       "procedure A;\nbegin\n  F := function(X: Integer): Integer\n  begin\n    "
       "Result := X;\n  end;\n  B;\nend;\n"},
  };
  // In the heading without a semicolon, `begin` ends the heading, so the body stands at 2 and the
  // later `var` and `procedure Q` at 0. The anonymous routines show the opposite limit:
  // `procedure` inside a call must not reset the levels. It stands at 6 as an argument, its body
  // at 8, and the enclosing `end` is still found at 0.
  ExpectCases(cases);
}

// The file's parts, sections, uses clauses and routines.
TEST(ObjectPascalLayout, FilePartsSectionsAndRoutines) {
  // The nesting case adds one level for each routine: A and its sections at 0, B with its `var`
  // and `begin` at 2, Y and the heading of C at 4. After C ends, `begin` at 2 belongs to B and the
  // next one at 0 to A. A first name that shares the section word's line, as in `uses Crt;`, stays
  // on it.
  const LayoutCase cases[] = {
      {"a unit's parts at the margin, initialization and finalization bodies one in",
       "unit U;\ninterface\nuses\nClasses,\nSysUtils;\nconst\nN=1;\nprocedure "
       "P;\nimplementation\n"
       "var\nX:Integer;\nprocedure "
       "P;\nbegin\nX:=N;\nend;\ninitialization\nX:=0;\nfinalization\nX:=1;\nend.\n",
       "unit U;\ninterface\nuses\n  Classes,\n  SysUtils;\nconst\n  N = 1;\nprocedure "
       "P;\nimplementation\n"
       "var\n  X: Integer;\nprocedure P;\nbegin\n  X := N;\nend;\ninitialization\n  X := "
       "0;\nfinalization\n"
       "  X := 1;\nend.\n"},
      {"a program's main block at the margin",
       "program P;\nuses Crt;\nvar I:Integer;\nbegin\nfor I:=1 to 3 "
       "do\nWriteLn(I);\nend.\n",
       "program P;\nuses Crt;\nvar I: Integer;\nbegin\n  for I := 1 to 3 do\n    "
       "WriteLn(I);\nend.\n"},
      {"a library and its exports",
       "library L;\nfunction "
       "F:Integer;cdecl;\nbegin\nResult:=1;\nend;\nexports\nF;\nbegin\nend.\n",
       "library L;\nfunction F: Integer; cdecl;\nbegin\n  Result := 1;\nend;\nexports\n  "
       "F;\nbegin\nend.\n"},
      {"every section word at the margin, its declarations one in",
       "type\nT=Integer;\nconst\nC=1;\nvar\nV:T;\nlabel\n10;\nresourcestring\nS='s';"
       "\nthreadvar\nW:T;\n",
       "type\n  T = Integer;\nconst\n  C = 1;\nvar\n  V: T;\nlabel\n  "
       "10;\nresourcestring\n  S = 's';\n"
       "threadvar\n  W: T;\n"},
      {"local sections and the body at the heading's level, nested routines one in",
       "procedure A;\nconst\nK=2;\nvar\nX:Integer;\nprocedure "
       "B;\nvar\nY:Integer;\nprocedure C;\nbegin\nend;\n"
       "begin\nY:=K;\nend;\nbegin\nB;\nend;\n",
       "procedure A;\nconst\n  K = 2;\nvar\n  X: Integer;\n  procedure B;\n  var\n    Y: "
       "Integer;\n"
       "    procedure C;\n    begin\n    end;\n  begin\n    Y := K;\n  end;\nbegin\n  "
       "B;\nend;\n"},
      {"forward and external headings open no body",
       "procedure A;forward;\nfunction B:Integer;external 'lib' name 'b';\nprocedure "
       "C;\nbegin\nA;\nend;\n",
       "procedure A; forward;\nfunction B: Integer; external 'lib' name 'b';\nprocedure "
       "C;\nbegin\n  A;\nend;\n"},
      {"methods, class methods and operators in the implementation",
       "implementation\nclass function TA.Make:TA;\nbegin\nResult:=TA.Create;\nend;\n"
       "operator +(const A,B:TV):TV;\nbegin\nResult.X:=A.X+B.X;\nend;\ndestructor "
       "TA.Destroy;\nbegin\ninherited;\nend;\nend.\n",
       "implementation\nclass function TA.Make: TA;\nbegin\n  Result := "
       "TA.Create;\nend;\n"
       "operator +(const A, B: TV): TV;\nbegin\n  Result.X := A.X + "
       "B.X;\nend;\ndestructor TA.Destroy;\n"
       "begin\n  inherited;\nend;\nend.\n"},
  };
  // `forward` and `external` close their headings at once; otherwise the routines after them would
  // be laid out as nested. In `operator +(` the plus is the routine's name, so it touches the
  // parenthesis and gets no blank after it as a binary operator would.
  ExpectCases(cases);
}

// Statements: blocks, loops, if chains, the style guide's begin, splitting.
TEST(ObjectPascalLayout, Statements) {
  // For the dangling `else`, the outer `if` stands at 2, the inner one at 4 and C at 6. The `else`
  // joins the inner `if` at 4, and the semicolon after D closes both, so E returns to 2. In the
  // handlers a lone `;` is a whole statement and hangs at 6, while the `else` of the `except` part
  // returns to 2, the level of its `try`.
  const LayoutCase cases[] = {
      {"nested blocks, repeat, try finally",
       "begin\nbegin\nA;\nend;\nrepeat\nB;\nuntil C;\ntry\nD;\nfinally\nE;\nend;\nend.\n",
       "begin\n  begin\n    A;\n  end;\n  repeat\n    B;\n  until C;\n  try\n    D;\n  "
       "finally\n    E;\n  end;\nend.\n"},
      {"try except with handlers and an else",
       "begin\ntry\nA;\nexcept\non E:EAbort do\n;\non EInOutError "
       "do\nB;\nelse\nraise;\nend;\nend.\n",
       "begin\n  try\n    A;\n  except\n    on E: EAbort do\n      ;\n    on EInOutError "
       "do\n      B;\n"
       "  else\n    raise;\n  end;\nend.\n"},
      {"a try except without handlers", "begin\ntry\nA;\nexcept\nB;\nend;\nend.\n",
       "begin\n  try\n    A;\n  except\n    B;\n  end;\nend.\n"},
      {"the statement after then, do and else one level in",
       "begin\nif A then\nB\nelse\nC;\nwhile A do\nB;\nfor I:=0 to N do\nB;\nwith P "
       "do\nB;\nend.\n",
       "begin\n  if A then\n    B\n  else\n    C;\n  while A do\n    B;\n  for I := 0 to "
       "N do\n    B;\n"
       "  with P do\n    B;\nend.\n"},
      {"nested if statements hang deeper; else goes with its if",
       "begin\nif A then\nif B then\nC\nelse\nD;\nE;\nend.\n",
       "begin\n  if A then\n    if B then\n      C\n    else\n      D;\n  E;\nend.\n"},
      {"begin on the line after then, do and else at that line's level",
       "begin\nif A then\nbegin\nB;\nend\nelse\nbegin\nC;\nend;\nfor I:=1 to 2 "
       "do\nbegin\nD;\nend;\nend.\n",
       "begin\n  if A then\n  begin\n    B;\n  end\n  else\n  begin\n    C;\n  end;\n  "
       "for I := 1 to 2 do\n"
       "  begin\n    D;\n  end;\nend.\n"},
      {"begin at the end of the line: body one in, end with the line",
       "begin\nwhile A do begin\nB;\nend;\nif A then begin\nB;\nend else "
       "begin\nC;\nend;\nend.\n",
       "begin\n  while A do begin\n    B;\n  end;\n  if A then begin\n    B;\n  end else "
       "begin\n    C;\n  end;\nend.\n"},
      {"an else if chain stays at the if's level",
       "begin\nif A then\nB\nelse if C then\nD\nelse if E "
       "then\nbegin\nF;\nend\nelse\nG;\nend.\n",
       "begin\n  if A then\n    B\n  else if C then\n    D\n  else if E then\n  begin\n  "
       "  F;\n  end\n  else\n    G;\nend.\n"},
      {"a statement after ; on the same line starts a new one; end, until and else do "
       "not",
       "begin\nA;B;C:=1;\nrepeat D;E until F;\nif G then H else I;\nbegin J;end;\nend.\n",
       "begin\n  A;\n  B;\n  C := 1;\n  repeat D; E until F;\n  if G then H else "
       "I;\n  begin J; end;\nend.\n"},
      {"declarations and directives are never split",
       "type\nT=class\nfunction F:Integer;virtual;abstract;\nproperty P:Integer read "
       "F;default;\nend;\nvar A:Integer;B:Integer;\n",
       "type\n  T = class\n    function F: Integer; virtual; abstract;\n    property P: "
       "Integer read F; default;\n"
       "  end;\nvar A: Integer; B: Integer;\n"},
      {"an asm block's end after text on its line keeps the blanks before it",
       "begin\nasm\n  mov eax, 1   end;\nasm  nop  end;\nend.\n",
       "begin\n  asm\n  mov eax, 1   end;\n  asm  nop  end;\nend.\n"},
      {"quotes in an asm block hide an end and a comment's start, a comment hides a "
       "quote",
       "begin\nasm\ndb 'end', \"{\", '(*'\nnop // don't\nend;\nA;\nend.\n",
       "begin\n  asm\ndb 'end', \"{\", '(*'\nnop // don't\n  end;\n  A;\nend.\n"},
      {"an asm block's lines copied byte for byte",
       "procedure P;assembler;\nasm\n   mov eax,1 "
       "\n\tret\nend;\nbegin\nasm\nnop\nend;\nend.\n",
       "procedure P; assembler;\nasm\n   mov eax,1 \n\tret\nend;\nbegin\n  asm\nnop\n  "
       "end;\nend.\n"},
      {"labels and goto", "procedure P;\nlabel 1;\nbegin\ngoto 1;\n1:\nA;\nend;\n",
       "procedure P;\nlabel 1;\nbegin\n  goto 1;\n  1:\n  A;\nend;\n"},
      {"a label on its statement's line",
       "begin\nAgain:A;\n10:if B then\ngoto Again;\nend.\n",
       "begin\n  Again: A;\n  10: if B then\n    goto Again;\nend.\n"},
  };
  // The asm cases guard the search for the closing `end`. A quoted 'end' must not close the block,
  // a quoted brace or `(*` must not open a comment, and the apostrophe in `don't` must not open a
  // string. Any of these would put `A;` at the wrong level or leave it unformatted. The blank
  // after `mov eax,1` survives as well, although blanks at line ends are dropped elsewhere.
  // `repeat D; E until F;` stays whole since it closes on its own line.
  ExpectCases(cases);
}

// case statements: labels, their statements, else and otherwise.
TEST(ObjectPascalLayout, CaseStatements) {
  // With `case` at 2, labels stand at 4 and a statement on the line after its label at 6. Where
  // `begin` ends the label's line, the body is at 6 and the `end` at 4. Where `begin` has its own
  // line it takes the statement's place at 6, which pushes the body to 8. The `else` part has no
  // label level: its statements stand at 4.
  const LayoutCase cases[] = {
      {"labels one in, a statement on the next line one further, else at the case's "
       "level",
       "begin\ncase X of\n1:\nA;\n2,3:begin\nB;\nend;\nelse\nC;\nD;\nend;\nend.\n",
       "begin\n  case X of\n    1:\n      A;\n    2, 3: begin\n      B;\n    end;\n  "
       "else\n    C;\n    D;\n  end;\nend.\n"},
      {"otherwise like else", "begin\ncase X of\n1:A;\notherwise\nB;\nend;\nend.\n",
       "begin\n  case X of\n    1: A;\n  otherwise\n    B;\n  end;\nend.\n"},
      {"a begin on the line after a label or else one level in, its end with it",
       "begin\ncase X of\n1:\nbegin\nA;\nend;\nelse\nbegin\nB;\nend;\nend;\nend.\n",
       "begin\n  case X of\n    1:\n      begin\n        A;\n      end;\n  else\n    "
       "begin\n      B;\n    end;\n  end;\nend.\n"},
      {"an if with an else inside a label",
       "begin\ncase X of\n1:if A then B else C;\n2:D;\nend;\nend.\n",
       "begin\n  case X of\n    1: if A then B else C;\n    2: D;\n  end;\nend.\n"},
      {"a case at the end of a label's line: labels one in from that line, end with it",
       "begin\ncase X of\n1:case Y of\n2:A;\nend;\n3:B;\nend;\nend.\n",
       "begin\n  case X of\n    1: case Y of\n      2: A;\n    end;\n    3: B;\n  "
       "end;\nend.\n"},
  };
  // In `1: if A then B else C;` the `else` belongs to the `if` and must not start the case's own
  // else part, so `2:` is still read as a label at 4. In the nested case the inner labels count
  // from the line that holds `case Y of`: 4 plus 2 gives 6, and the inner `end` returns to 4,
  // where `3:` continues the outer case.
  ExpectCases(cases);
}

// Class, object, record, interface and helper types.
TEST(ObjectPascalLayout, TypeBodies) {
  // `class;`, `interface;`, `class of TA;` and `class(TA);` have no `end`. If one of them opened a
  // body, each type after it would move one level in and the last `end` would close the wrong
  // thing. The variant record in the nested case stands at 6 inside its parenthesis, so X goes to
  // 8 and `end);` back to 6.
  const LayoutCase cases[] = {
      {"visibility sections at the type's level, members one in",
       "type\nTA=class(TB)\nstrict private\nF:Integer;\nprotected\nprocedure "
       "P;override;\npublished\n"
       "property X:Integer read F write F default 0;\nend;\n",
       "type\n  TA = class(TB)\n  strict private\n    F: Integer;\n  protected\n    "
       "procedure P; override;\n"
       "  published\n    property X: Integer read F write F default 0;\n  end;\n"},
      {"a body without a section, an object, an interface with a GUID, a helper",
       "type\nTR=record\nA:Integer;\nend;\nTObj=object\nprocedure "
       "P;\nend;\nIX=interface(IUnknown)\n"
       "['{00000000-0000-0000-0000-000000000000}']\nfunction F:Integer;\nend;\n"
       "TH=class helper for TA\nfunction G:Integer;\nend;\nTS=record helper for "
       "string\nend;\n",
       "type\n  TR = record\n    A: Integer;\n  end;\n  TObj = object\n    procedure "
       "P;\n  end;\n"
       "  IX = interface(IUnknown)\n    ['{00000000-0000-0000-0000-000000000000}']\n    "
       "function F: Integer;\n"
       "  end;\n  TH = class helper for TA\n    function G: Integer;\n  end;\n"
       "  TS = record helper for string\n  end;\n"},
      {"abstract, sealed and helper take the ancestor list as class does",
       "type\nTA=class abstract (TB)\nend;\nTS=class sealed(TA)\nend;\n"
       "TH=class helper (TBaseHelper) for TA\nend;\nTN=class sealed\nend;\n",
       "type\n  TA = class abstract(TB)\n  end;\n  TS = class sealed(TA)\n  end;\n"
       "  TH = class helper(TBaseHelper) for TA\n  end;\n  TN = class sealed\n  end;\n"},
      {"forward classes, class of, forward interfaces open no body",
       "type\nTA=class;\nIB=interface;\nTC=class of TA;\nTD=class(TA);\nTE=class\nend;\n",
       "type\n  TA = class;\n  IB = interface;\n  TC = class of TA;\n  TD = class(TA);\n "
       " TE = class\n  end;\n"},
      {"a record in a variable declaration",
       "var\nP:record\nX,Y:Integer;\nend;\nQ:Integer;\n",
       "var\n  P: record\n    X, Y: Integer;\n  end;\n  Q: Integer;\n"},
      {"sections inside a type at the members' level, their declarations one further",
       "type\nTA=class\ntype\nTK=(kA,kB);\nconst\nN=2;\nclass "
       "var\nCount:Integer;\nvar\nV:TK;\n"
       "public\nclass procedure P;static;\nend;\n",
       "type\n  TA = class\n    type\n      TK = (kA, kB);\n    const\n      N = 2;\n    "
       "class var\n"
       "      Count: Integer;\n    var\n      V: TK;\n  public\n    class procedure P; "
       "static;\n  end;\n"},
      {"a variant part without a tag, a nested record",
       "type\nTV=record\ncase Integer "
       "of\n0:(A:Byte);\n1:(B:record\nX:Word;\nend);\nend;\n",
       "type\n  TV = record\n    case Integer of\n      0: (A: Byte);\n      1: (B: "
       "record\n        X: Word;\n      end);\n"
       "  end;\n"},
      {"a type declared on the section word's line",
       "type TA=class\nF:Integer;\nend;\nTB=Integer;\n",
       "type TA = class\n    F: Integer;\n  end;\n  TB = Integer;\n"},
      {"generic and specialised types, generic methods",
       "type\ngeneric TL<T>=class(TObject)\nfunction "
       "Get(I:Integer):T;\nend;\nTM=specialize TL<TPair<string,Integer>>;\n"
       "TN=TDictionary<string,TList<Integer>>;\n",
       "type\n  generic TL<T> = class(TObject)\n    function Get(I: Integer): T;\n  "
       "end;\n"
       "  TM = specialize TL<TPair<string, Integer>>;\n  TN = TDictionary<string, "
       "TList<Integer>>;\n"},
      {"attributes and procedural types",
       "type\nTA=class\n[Weak]\nF:TObject;\nend;\nTP=procedure(Sender:TObject) of "
       "object;\nTF=reference to function:Integer;\n",
       "type\n  TA = class\n    [Weak]\n    F: TObject;\n  end;\n  TP = "
       "procedure(Sender: TObject) of object;\n"
       "  TF = reference to function: Integer;\n"},
  };
  // A section word alone on its line inside a class stands at 4 with the members, and its
  // declarations at 6; `public` closes it and returns to 2. In `type TA = class` the levels count
  // from the declarations of `type`, not from the line: F stands at 4 and `end` at 2, so TB lines
  // up with it at 2. The `>>` that closes two generics gets no blanks, unlike the shift operator.
  ExpectCases(cases);
}

// Words that close a body find it past parentheses left open.
TEST(ObjectPascalLayout, ClosingWordsPastOpenParentheses) {
  // While a parenthesis is open, new lines count as continuations, so an unclosed `(` could
  // swallow the rest of the routine. `until`, `finally` and `else` therefore look through the open
  // brackets for the block they belong to. After `X := (F(`, `until` still comes out at 2 with its
  // `repeat`. In the second case the first `else` finds the `if` and the second finds the case, at
  // 4.
  const LayoutCase cases[] = {
      {"until and finally",
       "begin\nrepeat\nX := (F(\nuntil B;\ntry\nY := [(1,\nfinally\nZ;\nend;\nend.\n",
       "begin\n  repeat\n    X := (F(\n  until B;\n  try\n    Y := [(1,\n  finally\n    "
       "Z;\n  end;\nend.\n"},
      {"else of an if and of a case",
       "begin\nif A then\nX := (1 +\nelse\ncase K of\n1: Y := (2\nelse\nZ;\nend;\nend.\n",
       "begin\n  if A then\n    X := (1 +\n  else\n    case K of\n      1: Y := (2\n    "
       "else\n      Z;\n    end;\nend.\n"},
  };
  ExpectCases(cases);
}

// Continuation lines: two levels beyond the line where the construct began.
TEST(ObjectPascalLayout, ContinuationLines) {
  // Later lines here start at or left of their statement's column, so no offset of the author
  // applies and each goes two levels in: from 2 to 6. The count starts at the statement and does
  // not grow with bracket depth, which is why B and C both stand at 6 in `Foo(Bar(A, B), C)`. The
  // statement after `then` still hangs one level from its `if`, at 4.
  const LayoutCase cases[] = {
      {"an expression and an argument list broken over lines",
       "begin\nX:=A+\nB+\nC;\nFoo(A,\nB,\nC);\nif A and\nB then\nD;\nend.\n",
       "begin\n  X := A +\n      B +\n      C;\n  Foo(A,\n      B,\n      C);\n  if A "
       "and\n      B then\n    D;\nend.\n"},
      {"a heading's parameters and a declaration broken over lines",
       "procedure P(A:Integer;\nB:Integer);\nconst\nS:array[0..1] of "
       "string=('a',\n'b');\nbegin\nend;\n",
       "procedure P(A: Integer;\n    B: Integer);\nconst\n  S: array[0..1] of string = "
       "('a',\n      'b');\n"
       "begin\nend;\n"},
      {"a line inside a parenthesis opened inside another",
       "begin\nFoo(Bar(A,\nB),\nC);\nend.\n",
       "begin\n  Foo(Bar(A,\n      B),\n      C);\nend.\n"},
      {"a closing parenthesis that starts a line stands with its opening line",
       "begin\nFoo(\nA\n);\nend.\n", "begin\n  Foo(\n      A\n  );\nend.\n"},
      {"the names of a uses clause are no continuation", "uses\nA,\nB in 'b.pas',\nC;\n",
       "uses\n  A,\n  B in 'b.pas',\n  C;\n"},
      {"a directive on the line after its heading",
       "procedure P;\noverload;\nbegin\nend;\n",
       "procedure P;\n    overload;\nbegin\nend;\n"},
  };
  // After `A: Integer;` the next parameter begins a group of its own, so B gets a plain
  // continuation at 4 instead of the column of A. Names in a uses clause are list items one level
  // in, at 2. `overload;` counts as part of the heading although a semicolon stands before it, and
  // so is continued at 4.
  ExpectCases(cases);
}

// Comments, compiler directives and conditional branches.
TEST(ObjectPascalLayout, CommentsDirectivesAndConditionals) {
  // A comment takes the level of the code it precedes: `{ hang }` goes to 4 with the statement it
  // introduces. Before an `end` it takes the body's level, 2, instead. The comment of several
  // lines starts at column 3 and comes out at 2, so each later line loses one blank as well: 7
  // becomes 6 and 2 becomes 1.
  const LayoutCase cases[] = {
      {"a comment alone on its line like the next code line, or like the body an end "
       "closes",
       "begin\n// next\nA;\nif B then\n{ hang }\nC;\n// closing\nend.\n",
       "begin\n  // next\n  A;\n  if B then\n    { hang }\n    C;\n  // closing\nend.\n"},
      {"the later lines of a comment move with its first",
       "begin\n   { one\n       two\n  three }\nA;\nend.\n",
       "begin\n  { one\n      two\n three }\n  A;\nend.\n"},
      {"trailing comments keep their blanks; a comment inside a line keeps whether it "
       "touched",
       "begin\nA:=1;      // one\nB:=22;     // two\nSetLength(Buf{%H-},L);F({%H-}P);G( "
       "{a} X);\nend.\n",
       "begin\n  A := 1;      // one\n  B := 22;     // two\n  SetLength(Buf{%H-}, L);\n "
       " F({%H-}P);\n  G( {a} X);\nend.\n"},
      {"a comment that starts a line before a statement stays on its line",
       "begin\nA;\n{%H-}B:=1;{x}C;\nend.\n",
       "begin\n  A;\n  {%H-}B := 1;\n  {x}C;\nend.\n"},
      {"a directive at the margin stays there, an indented one is laid out like a "
       "comment",
       "begin\n{$R-}\nA;\n    {$R+}\nB;\nend.\n",
       "begin\n{$R-}\n  A;\n  {$R+}\n  B;\nend.\n"},
      {"branches that open different numbers of blocks",
       "procedure P;\nbegin\n{$IFDEF A}\nif X then "
       "begin\nY;\n{$ELSE}\nbegin\n{$ENDIF}\nZ;\nend;\nend;\n"
       "procedure Q;\nbegin\nend;\n",
       "procedure P;\nbegin\n{$IFDEF A}\n  if X then begin\n    Y;\n{$ELSE}\n  "
       "begin\n{$ENDIF}\n    Z;\n  end;\nend;\n"
       "procedure Q;\nbegin\nend;\n"},
      {"a block opened under one conditional and closed under a later one",
       "procedure P;\nbegin\n{$IFDEF A}\ntry\n{$ENDIF}\nX;\n{$IFDEF "
       "A}\nfinally\nY;\nend;\n{$ENDIF}\nend;\n",
       "procedure P;\nbegin\n{$IFDEF A}\n  try\n{$ENDIF}\n    X;\n{$IFDEF A}\n  "
       "finally\n    Y;\n  end;\n{$ENDIF}\nend;\n"},
      {"a heading under each branch",
       "{$IF DEFINED(A)}\nfunction F(X:Integer):Integer;\n{$ELSEIF DEFINED(B)}\nfunction "
       "F(X:Int64):Integer;\n"
       "{$ELSE}\nfunction F:Integer;\n{$IFEND}\nbegin\nResult:=0;\nend;\n",
       "{$IF DEFINED(A)}\nfunction F(X: Integer): Integer;\n{$ELSEIF "
       "DEFINED(B)}\nfunction F(X: Int64): Integer;\n"
       "{$ELSE}\nfunction F: Integer;\n{$IFEND}\nbegin\n  Result := 0;\nend;\n"},
      {"a branch that closes frames under its {$IF}, and the state at it kept",
       "procedure P;\nbegin\nif A then\nbegin\n{$IFDEF X}\nend;\nend;\nprocedure "
       "Q;\nbegin\n{$ELSE}\nB;\n{$ENDIF}\nC;\nend;\n",
       "procedure P;\nbegin\n  if A then\n  begin\n{$IFDEF X}\n  end;\nend;\nprocedure "
       "Q;\nbegin\n{$ELSE}\n    B;\n{$ENDIF}\n  C;\nend;\n"},
      {"directives between declarations and in a uses clause",
       "uses\n{$IFDEF UNIX}\ncthreads,\n{$ENDIF}\nClasses;\n",
       "uses\n{$IFDEF UNIX}\n  cthreads,\n{$ENDIF}\n  Classes;\n"},
  };
  // At `{$ELSE}` the state kept at `{$IFDEF}` is restored. In the case with procedure Q, the first
  // branch closes two blocks and opens Q's body, yet B stands at 4, inside the `begin` that was
  // open before the conditional. After `{$ENDIF}` the state of the first branch goes on: C stands
  // at 2 in Q's body. Without the restore, B would take its level from the text of the other
  // branch.
  ExpectCases(cases);
}

// Include files formatted alone, blank lines and line ends.
TEST(ObjectPascalLayout, FragmentsBlankLinesAndLineEnds) {
  // An include file can begin in the middle of anything, so levels start at 0 and an extra `end`
  // never takes them below that. `end.` resets them, and so the second program starts clean. A
  // blank line holding only blanks and a tab comes out empty, but an asm block still open at the
  // end keeps its last blanks, since its text is copied.
  const LayoutCase cases[] = {
      {"statements alone start at the margin", "A:=1;\nif B then\nC;\n",
       "A := 1;\nif B then\n  C;\n"},
      {"a list of methods",
       "function TA.F:Integer;\nbegin\nResult:=1;\nend;\n\nprocedure "
       "TA.P;\nbegin\nend;\n",
       "function TA.F: Integer;\nbegin\n  Result := 1;\nend;\n\nprocedure "
       "TA.P;\nbegin\nend;\n"},
      {"declarations of a class body alone",
       "procedure P;virtual;\nproperty X:Integer read F;\n",
       "procedure P; virtual;\nproperty X: Integer read F;\n"},
      {"too many ends never go below the margin", "end;\nend;\nA;\n", "end;\nend;\nA;\n"},
      {"the levels start again after a final end", "begin\nA;\nend.\nbegin\nB;\nend.\n",
       "begin\n  A;\nend.\nbegin\n  B;\nend.\n"},
      {"text after a final end stands at the margin", "begin\nend.\nk\n",
       "begin\nend.\nk\n"},
      {"blank lines kept, blanks at the ends of lines dropped",
       "begin  \n\n   \t\nA;   \n\n\nend.   \n", "begin\n\n\n  A;\n\n\nend.\n"},
      {"an asm block open at the end keeps its last blanks", "begin\nasm\n  mov ",
       "begin\n  asm\n  mov "},
      {"an asm block open at the end keeps a last line of blanks",
       "begin\nasm\n  mov \n  ", "begin\n  asm\n  mov \n  "},
      {"CR LF kept, also inside comments", "begin\r\nA;{ one\r\ntwo }\r\nend.\r\n",
       "begin\r\n  A;{ one\r\n  two }\r\nend.\r\n"},
  };
  // In the CR LF case `A;` moves from 0 to 2, which takes the comment after it from column 2 to 4.
  // Its second line gets the same two blanks, placed after the whole CR LF pair.
  ExpectCases(cases);
}

// Spacing within a line.
TEST(ObjectPascalLayout, SpacingWithinALine) {
  // Many signs have two readings, and the token before decides. In `A*-B` the minus follows an
  // operator, so it is a prefix and touches B: `A * -B`. A colon gets a blank after it in
  // declarations and labels but none in `WriteLn(X:8:2)`. A parenthesis touches a called name but
  // keeps its blank after words such as `if` and `not`.
  const LayoutCase cases[] = {
      {"binary operators spaced",
       "begin\nA:=B+C-D*E/F div G mod "
       "H;\nA+=1;A-=1;A*=2;A/=2;\nB:=(X=Y)or(X<>Y)and(X<Y)xor(X>Y)or(X<=Y)or(X>=Y);\n"
       "C:=A shl 1 shr 2;D:=X in S;E:=O is T;F:=O as "
       "T;G:=X**2;H:=A<<1>>2;I:=S><T;\nend.\n",
       "begin\n  A := B + C - D * E / F div G mod H;\n  A += 1;\n  A -= 1;\n  A *= 2;\n  "
       "A /= 2;\n"
       "  B := (X = Y) or (X <> Y) and (X < Y) xor (X > Y) or (X <= Y) or (X >= Y);\n"
       "  C := A shl 1 shr 2;\n  D := X in S;\n  E := O is T;\n  F := O as T;\n  G := X "
       "** 2;\n"
       "  H := A << 1 >> 2;\n  I := S >< T;\nend.\n"},
      {"prefix operators touch their operand, a postfix ^ its value",
       "type\nPNode=^TNode;\nbegin\nX:=-Y;Z:=-(A+B);P:=@Foo;Q:=P^.Next;R:=not(A or "
       "B);F(-1,+2);X:=A*-B;\nend.\n",
       "type\n  PNode = ^TNode;\nbegin\n  X := -Y;\n  Z := -(A + B);\n  P := @Foo;\n  Q "
       ":= P^.Next;\n"
       "  R := not (A or B);\n  F(-1, +2);\n  X := A * -B;\nend.\n"},
      {"ranges, calls, indexes and the words a ( or [ touches",
       "type\nT=array [0 .. 3] of string [20];\nC=class (TObject)\nend;\nP=procedure "
       "(A:Integer);\n"
       "S=set of 1 .. 9;\nbegin\nFoo (x);A [i]:=B [j] [k];if (a) then;\nend.\n",
       "type\n  T = array[0..3] of string[20];\n  C = class(TObject)\n  end;\n  P = "
       "procedure(A: Integer);\n"
       "  S = set of 1..9;\nbegin\n  Foo(x);\n  A[i] := B[j][k];\n  if (a) "
       "then;\nend.\n"},
      {"nothing inside parentheses and brackets, one after , and ;",
       "procedure P( A:Integer ; B:Integer );\nbegin\nF( a , b );X:=[ 1 , 2 ];\nend;\n",
       "procedure P(A: Integer; B: Integer);\nbegin\n  F(a, b);\n  X := [1, 2];\nend;\n"},
      {"colons of declarations and labels, of write arguments",
       "var\nA , B : Integer;\nbegin\ncase A of\n1 : B := 2;\nend;\nWriteLn(X : 8 : 2, "
       "Y:4);\nend.\n",
       "var\n  A, B: Integer;\nbegin\n  case A of\n    1: B := 2;\n  end;\n  "
       "WriteLn(X:8:2, Y:4);\nend.\n"},
      {"generic brackets unspaced, comparisons spaced",
       "type\ngeneric TB < T > = class\nend;\nvar\nL:TList < Integer >;\nM:specialize "
       "TFPGList < TItem >;\n"
       "begin\nif A<B then\nX:=TList<Integer>.Create;\nif (A>B)and(C<D) then;\nend.\n",
       "type\n  generic TB<T> = class\n  end;\nvar\n  L: TList<Integer>;\n  M: "
       "specialize TFPGList<TItem>;\n"
       "begin\n  if A < B then\n    X := TList<Integer>.Create;\n  if (A > B) and (C < "
       "D) then;\nend.\n"},
      {"= of declarations spaced, defaults of parameters too",
       "const\nX=1;\nprocedure P(A:Integer=0);\ntype\nTE=(a,b);\n",
       "const\n  X = 1;\nprocedure P(A: Integer = 0);\ntype\n  TE = (a, b);\n"},
      {"tokens never joined: a space kept where removing it would change them",
       "begin\nX:=A- -B;Y:=A - - B;Z:=@ @P;\nend.\n",
       "begin\n  X := A - -B;\n  Y := A - -B;\n  Z := @ @P;\nend.\n"},
      {"character codes in every base, the address of a procedure variable",
       "begin\nC:=#$0A#&12#%1010;P:=@@ProcVar;Q:=1%5e-3;\nend.\n",
       "begin\n  C := #$0A#&12#%1010;\n  P := @@ProcVar;\n  Q := 1%5e-3;\nend.\n"},
      {"the halves of >> >= >< stay together where no generic closes",
       "begin\nX:=TA<TB<C>>>;Y:=A<B><C;Z:=TList<Integer>>=W;\nend.\n",
       "begin\n  X := TA < TB < C >>>;\n  Y := A < B >< C;\n  Z := TList < Integer >> = "
       "W;\nend.\n"},
      {"a run of > and < that touches stays whole (read in pairs from the left)",
       "begin\nX:=A>>>=B;Y:=A>><>B;\n>>>>>>> .merge\nend.\n",
       "begin\n  X := A >>>= B;\n  Y := A >><> B;\n  >>>>>>>.merge\nend.\n"},
      {"a # with no digits after it is a piece of its own", "begin\nZ:=#&Real;\nend.\n",
       "begin\n  Z := # &Real;\nend.\n"},
      {"strings, numbers, &names and control codes keep their text",
       "begin\nS:='it''s'#13#10'x';N:=$FF+%101+&17+1.5e-3;&begin:=1;C:=^M;\nend.\n",
       "begin\n  S := 'it''s'#13#10'x';\n  N := $FF + %101 + &17 + 1.5e-3;\n  &begin := "
       "1;\n  C := ^M;\nend.\n"},
  };
  // Blanks may be removed only where the tokens stay the same. `@ @P` keeps its blank because `@@`
  // is an operator of its own, as in `@@ProcVar`. The `<` and `>` of `TList < Integer >` close up
  // when they enclose generic arguments; in `TA<TB<C>>>` no generic is found, so the signs are
  // spaced as comparisons and the touching run `>>>` stays in one piece. The minus in `1.5e-3`
  // belongs to the number and gets no blanks.
  ExpectCases(cases);
}

// A string constant is one token: its quoted pieces, #codes and caret
// characters keep touching, and a caret character (^[, ^(, ^{) opens
// nothing. A "^" after a name, ")", "]" or "^" dereferences, and before a
// letter where a type is expected it starts a pointer type.
TEST(ObjectPascalLayout, StringConstantsAndCarets) {
  // If `^[`, `^(` or `^{` opened a bracket or a comment, all code after it would be swallowed or
  // indented as a continuation. The procedure that follows proves otherwise: it stands at 0 with
  // its body at 4. The same caret needs other readings: in `P^[1]` it dereferences P and the
  // bracket is an index, and in `PS = ^STRING` it begins a pointer type whose word follows the
  // case setting.
  const LayoutCase cases[] = {
      {"quoted pieces, codes and carets stay one constant",
       "const\nMsg='Error'^m'Range check'#13#10^I;\nCrlf=^M^J;Tab=#$09;\nX=1;\n",
       "CONST\n    Msg = 'Error'^m'Range check'#13#10^I;\n    Crlf = ^M^J; Tab = #$09;\n"
       "    X = 1;\n"},
      {"^[ ^( ^) ^{ are characters: no bracket, parenthesis or comment opens",
       "const\nEsc=^[;P=^(;Q=^);B=^{;\nprocedure F;\nbegin\nX:=1;\nend;\n",
       "CONST\n    Esc = ^[; P = ^(; Q = ^); B = ^{;\nPROCEDURE F;\nBEGIN\n    X := 1;\n"
       "END;\n"},
      {"case labels and expressions of carets; dereferences and pointer types",
       "type\nPS=^string;PT=^T;\nTA=array of ^T;\nbegin\nX:=P^[1]+F(Y)^+A[1]^;Q:=P^."
       "Next^^;\ncase C of\n^M,^J:S:='a'^M^J;\n^[:S:=^(+^{;\nelse S:=#$0D^M'x';\nend;\n"
       "end.\n",
       "TYPE\n    PS = ^STRING; PT = ^T;\n    TA = ARRAY OF ^T;\nBEGIN\n    X := P^[1] + "
       "F(Y)^ + A[1]^;\n    Q := P^.Next^^;\n    CASE C OF\n        ^M, ^J: S := "
       "'a'^M^J;\n        ^[: S := ^( + ^{;\n    ELSE S := #$0D^M'x';\n    END;\nEND.\n"},
      {"a multi-line string is copied as written, its closing line's indent included",
       "begin\nS:='''\n    select  a,   b\n  from t\n  ''';T:=1;\nif A then\nbegin\n"
       "U:='''\n  x\n      ''' + 'y';\nend;\nend.\n",
       "BEGIN\n    S := '''\n    select  a,   b\n  from t\n  ''';\n    T := 1;\n    IF A "
       "THEN\n    BEGIN\n        U := '''\n  x\n      ''' + 'y';\n    END;\nEND.\n"},
      {"a ^ before a blank keeps it where ^) ^. or ^T would read otherwise",
       "begin\nif (C>=^ ) and (P^ .X=^ T) then Y:=P^ [1]+Q^;\nend.\n",
       "BEGIN\n    IF (C >= ^ ) AND (P^ .X = ^ T) THEN Y := P^ [1] + Q^;\nEND.\n"},
      {"a multi-line string that no line closes runs to the end, as written",
       "begin\nS:='''\n  a;b;\nT:=1;\n", "BEGIN\n    S := '''\n  a;b;\nT:=1;\n"},
      {"three quotes that do not end their line open no multi-line string",
       "begin\nS:='''a'+'''';\nend.\n", "BEGIN\n    S := '''a' + '''';\nEND.\n"},
  };
  // In `(C >= ^ )` the blank must stay, since `^)` would be a character and leave the parenthesis
  // open. `'''a'` followed by text is an ordinary constant holding a quote and an a; only three
  // quotes that end their line open a multi-line string. When such a string is never closed,
  // `T:=1;` is part of it and stays unspaced.
  ExpectCases(cases, LayoutOptions(KeywordCase::Upper, 4));
  // A multi-line string's line breaks follow the line-end setting, as a
  // comment's do; nothing else in it changes.
  Options lf = LayoutOptions();
  lf.LineEnds = LineEndStyle::Lf;
  // The CR goes from each line break inside the string, but the blank after `a` stays because it
  // is part of the string's value.
  EXPECT_EQ(Laid("S:='''\r\n  a \r\n ''';\r\n", lf), "S := '''\n  a \n ''';\n");
}

// The lines from a "zolfmt off" comment alone on its line to a "zolfmt on"
// one (or the text's end) come out as written; the code after them stands
// where it would had they been laid out.
TEST(ObjectPascalLayout, RegionsLeftAsWritten) {
  // A region is exempt from changes but still counted. The `begin` written inside it opens a
  // block, so `B := 1` after the region stands at 8 and its `END;` at 4. Inside, even the reserved
  // words keep their lower case under the upper-case setting, and the blanks after the closing
  // marker survive.
  const LayoutCase cases[] = {
      {"a region's lines as written, the code after it at its levels",
       "procedure P;\nbegin\nX:=1;\n  // zolfmt off\n  T := [ 1,  2,\n         3 ];\n"
       "if A then begin\n      // zolfmt on   \nB:=1;\nend;\nend;\n",
       "PROCEDURE P;\nBEGIN\n    X := 1;\n  // zolfmt off\n  T := [ 1,  2,\n         3 "
       "];\n"
       "if A then begin\n      // zolfmt on   \n        B := 1;\n    END;\nEND;\n"},
      {"{ } and (* *) markers; a region open to the end keeps its last blanks",
       "begin\n{zolfmt off}\n  a  :=  b ;\n{ zolfmt on }\nc  :=  d;\n(* zolfmt off *)\n"
       "end  .  \n\n",
       "BEGIN\n{zolfmt off}\n  a  :=  b ;\n{ zolfmt on }\n    c := d;\n(* zolfmt off *)\n"
       "end  .  \n\n"},
      {"a marker that shares its line, or is not one, changes nothing",
       "begin\nX:=1; // zolfmt off\n// ZOLFMT OFF\n// zolfmt off now\nY:=2;\nend.\n",
       "BEGIN\n    X := 1; // zolfmt off\n    // ZOLFMT OFF\n    // zolfmt off now\n"
       "    Y := 2;\nEND.\n"},
  };
  // A marker must be exact and alone on its line. Behind code, in capitals or with another word
  // after it, it is a plain comment and is laid out with the code at 4. Blanks just inside the
  // braces do not matter: `{zolfmt off}` and `{ zolfmt on }` both count.
  ExpectCases(cases, LayoutOptions(KeywordCase::Upper, 4));
  // The line breaks of a region follow the line-end setting; nothing else
  // in it changes.
  Options lf = LayoutOptions();
  lf.LineEnds = LineEndStyle::Lf;
  EXPECT_EQ(Laid("x;\r\n// zolfmt off\r\n  a  ;\r\n", lf), "x;\n// zolfmt off\n  a  ;\n");
}

// The case of reserved words; directive words only where they act as such.
TEST(ObjectPascalLayout, KeywordCase) {
  // The text capitalises its reserved words, so that all three settings can be told apart. It uses
  // `Read` as a field and as a call besides the property's `Read FName`, and `Name` and `Index` as
  // plain names; only the uses that act as directives may change case.
  constexpr std::string_view kBefore =
      "Unit "
      "U;\nInterface\nType\nTA=Class\nPrivate\nFName:String;\nRead:Integer;\nPublic\n"
      "Function F(Out X:Integer):Integer;Virtual;Abstract;\nProperty Name:String Read "
      "FName Write FName;"
      "Default;\nEnd;\nImplementation\nProcedure "
      "P;\nBegin\nRead(F,X);Self.Name:=Name;Index:=1;R:=TValue.Specialize "
      "From<T>(A);\nTry\nExcept\n"
      "On E:Exception Do;\nEnd;\nEnd;\nEnd.\n";
  const LayoutCase lower[] = {
      {"lower case", kBefore,
       "unit U;\ninterface\ntype\n  TA = class\n  private\n    FName: string;\n    Read: "
       "Integer;\n  public\n"
       "    function F(out X: Integer): Integer; virtual; abstract;\n"
       "    property Name: string read FName write FName; default;\n  "
       "end;\nimplementation\n"
       "procedure P;\nbegin\n  Read(F, X);\n  Self.Name := Name;\n  Index := 1;\n  R := "
       "TValue.specialize From<T>(A);\n  try\n "
       " except\n"
       "    on E: Exception do;\n  end;\nend;\nend.\n"},
  };
  ExpectCases(lower);
  // `Read` stays as written in the field and in the call but becomes READ in the property.
  // `Integer` stays as well, while `String` is a reserved word and becomes STRING.
  const LayoutCase upper[] = {
      {"upper case", kBefore,
       "UNIT U;\nINTERFACE\nTYPE\n  TA = CLASS\n  PRIVATE\n    FName: STRING;\n    Read: "
       "Integer;\n  PUBLIC\n"
       "    FUNCTION F(OUT X: Integer): Integer; VIRTUAL; ABSTRACT;\n"
       "    PROPERTY Name: STRING READ FName WRITE FName; DEFAULT;\n  "
       "END;\nIMPLEMENTATION\n"
       "PROCEDURE P;\nBEGIN\n  Read(F, X);\n  Self.Name := Name;\n  Index := 1;\n  R := "
       "TValue.SPECIALIZE From<T>(A);\n  TRY\n "
       " EXCEPT\n"
       "    ON E: Exception DO;\n  END;\nEND;\nEND.\n"},
  };
  ExpectCases(upper, LayoutOptions(KeywordCase::Upper));
  const LayoutCase keep[] = {
      {"kept", kBefore,
       "Unit U;\nInterface\nType\n  TA = Class\n  Private\n    FName: String;\n    Read: "
       "Integer;\n  Public\n"
       "    Function F(Out X: Integer): Integer; Virtual; Abstract;\n"
       "    Property Name: String Read FName Write FName; Default;\n  "
       "End;\nImplementation\n"
       "Procedure P;\nBegin\n  Read(F, X);\n  Self.Name := Name;\n  Index := 1;\n  R := "
       "TValue.Specialize From<T>(A);\n  Try\n "
       " Except\n"
       "    On E: Exception Do;\n  End;\nEnd;\nEnd.\n"},
  };
  ExpectCases(keep, LayoutOptions(KeywordCase::Keep));
}

TEST(ObjectPascalLayout, TheFirstExampleInUpperCase) {
  const std::string after =
      Laid(kAUnitWithAClassBefore, LayoutOptions(KeywordCase::Upper));
  // Each piece carries its leading blanks or line break, so the search checks the level as well as
  // the letter case. `Double` and the declared names must keep theirs.
  for (const std::string_view line :
       {"UNIT Shapes;\n", "  TShape = CLASS(TObject)\n", "  PRIVATE\n",
        "    FName: STRING;\n", "    FUNCTION GetArea: Double; VIRTUAL; ABSTRACT;\n",
        "    PROPERTY Name: STRING READ FName WRITE FName;\n"})
    EXPECT_NE(after.find(line), std::string::npos) << line;
  EXPECT_EQ(Laid(after, LayoutOptions(KeywordCase::Upper)), after);
  EXPECT_EQ(Laid(kAUnitWithAClassBefore, LayoutOptions(KeywordCase::Keep)),
            Laid(kAUnitWithAClassBefore));  // the example is written in lower case
}

// Four spaces a level: levels and continuations scale, asm bodies do not.
TEST(ObjectPascalLayout, IndentOfFour) {
  // Levels double: `for` goes to 8, `case` to 12, its labels to 16. A continuation at the body's
  // level stands at 4 plus 8, which is 12. The parameter B does not scale: it stands under A at
  // 11, the width of `function F(`. The `nop` line keeps its two columns because asm text is
  // copied.
  const LayoutCase cases[] = {
      {"the second example", kTryCaseAndExceptionHandlersBefore,
       "procedure Scan(L: TStrings);\nvar i: Integer;\nbegin\n    try\n        for i := "
       "0 to L.Count - 1 do\n"
       "            case L[i][1] of\n                '#': Continue;\n                "
       "'a'..'z': WriteLn(L[i]);\n"
       "            else\n                WriteLn('? ', L[i]);\n            end;\n    "
       "except\n"
       "        on E: EConvertError do\n            WriteLn('bad: ', E.Message);\n"
       "        on E: Exception do begin\n            WriteLn(E.ClassName);\n            "
       "raise;\n"
       "        end;\n    end;\nend;\n"},
      {"continuations and asm",
       "function F(A,\nB:Integer):Integer;\nbegin\nX:=A+\nB;\nasm\n  nop\nend;\nend;\n",
       "function F(A,\n           B: Integer): Integer;\nbegin\n    X := A +\n           "
       " "
       "B;\n    asm\n  nop\n    end;\nend;\n"},
  };
  ExpectCases(cases, LayoutOptions(KeywordCase::Lower, 4));
}

// The narrowest and widest indents, a level past eight spaces, and widths
// outside 1 to 8 taken as the nearest.
TEST(ObjectPascalLayout, IndentWidthsAtAndPastTheEnds) {
  const std::string_view input =
      "begin\nif A then\nB;\nwhile C do begin\nD;\nend;\nend.\n";
  // FormatObjectPascal holds the width within 1 to 8: 0 and -4 give 1, and 9 and 100 give 8. With
  // 8, the second level stands at column 16.
  const struct {
    int asked;
    size_t spaces;
  } widths[] = {{1, 1}, {3, 3}, {8, 8}, {0, 1}, {-4, 1}, {9, 8}, {100, 8}};
  for (const auto& width : widths) {
    SCOPED_TRACE(testing::Message() << "indent " << width.asked);
    const std::string one(width.spaces, ' ');
    const std::string two = one + one;
    EXPECT_EQ(Laid(input, LayoutOptions(KeywordCase::Lower, width.asked)),
              "begin\n" + one + "if A then\n" + two + "B;\n" + one +
                  "while C do begin\n" + two + "D;\n" + one + "end;\nend.\n");
  }
}

// However deep the nesting, a line is indented at most 160 columns, with
// every width, comments alone on their lines included; the output is stable.
TEST(ObjectPascalLayout, IndentStopsAtOneHundredSixtyColumns) {
  // 120 levels pass the limit at every width tested. The 160 columns are reached at level 80 with
  // width 2 and at level 20 with width 8. With width 3, level 53 still gets its full 159 columns,
  // and level 54 gets 160 instead of 162.
  constexpr int kDepth = 120;
  std::string input;
  for (int k = 0; k < kDepth; ++k) input += "begin\n";
  input += "{ deep }\nA;\n";
  // The test runs before the decrement, so k goes from 119 down to 0, and the outermost block,
  // closed last, gets `end.`.
  for (int k = kDepth; k-- > 0;) input += k == 0 ? "end.\n" : "end;\n";
  for (const int width : {2, 3, 8}) {
    SCOPED_TRACE(testing::Message() << "indent " << width);
    std::string expected;
    auto line = [&](int level, std::string_view text) {
      expected.append(std::min<size_t>(static_cast<size_t>(level * width), 160), ' ');
      expected.append(text);
      expected += '\n';
    };
    // The expected text mirrors the input: a block's `begin` and `end` use the same level, and the
    // comment and statement in the middle use kDepth, one more than the innermost `begin`.
    for (int k = 0; k < kDepth; ++k) line(k, "begin");
    line(kDepth, "{ deep }");
    line(kDepth, "A;");
    for (int k = kDepth; k-- > 0;) line(k, k == 0 ? "end." : "end;");
    ExpectLaidOut(input, expected, LayoutOptions(KeywordCase::Lower, width));
  }
}

// A condition written on several lines: a leading then or do stands with
// its if, while, for or with line; only the condition's lines continue.
TEST(ObjectPascalLayout, LeadingThenAndDo) {
  // A leading `then` or `do` ends the condition, so it returns to the column of its `if` or loop.
  // With `if A` at 2, `and B` is continued at 6, `then begin` stands at 2, C at 4 and `end` at 2.
  // In the hanging case the counts start at the inner `if`: 4 for `then` and `else`, 8 for `and
  // B`, 6 for C and D.
  const LayoutCase cases[] = {
      {"a leading then at its if's level, the end of its begin with it",
       "begin\nif A\nand B\nthen begin\nC;\nend;\nif A\nor B\nthen C;\nend.\n",
       "begin\n  if A\n      and B\n  then begin\n    C;\n  end;\n  if A\n      or B\n  "
       "then C;\nend.\n"},
      {"a leading do at its while's, for's or with's level",
       "begin\nwhile A\nand B\ndo\nC;\nfor I := 0\nto N\ndo begin\nC;\nend;\nwith "
       "P,\nQ\ndo\nC;\nend.\n",
       "begin\n  while A\n      and B\n  do\n    C;\n  for I := 0\n      to N\n  do "
       "begin\n    C;\n  end;\n  with P,\n      Q\n  do\n    C;\nend.\n"},
      {"a leading then in a hanging statement, its else with it",
       "begin\nif X then\nif A\nand B\nthen\nC\nelse\nD;\nend.\n",
       "begin\n  if X then\n    if A\n        and B\n    then\n      C\n    else\n      "
       "D;\nend.\n"},
  };
  ExpectCases(cases);
}

// else and if on two lines form a chain unless the if stands right of the
// else's line in the input.
TEST(ObjectPascalLayout, ElseIfChainsOverTwoLines) {
  // The input columns decide between a chain and a nested `if`, and the comparison is with the
  // start of the line that holds `else`, not with the word itself. After `  B := 1 else`, which
  // starts at 2, an `if` at 4 is nested and comes out at 6, one level in from B at 4. An `if` at 0
  // is chained and returns to 2, the level of the first `if`.
  const LayoutCase cases[] = {
      {"an else that ends a line, the if on the next",
       "begin\nif A then X := 1 else\nif B then X := 2 else\nif C then X := 3;\nend.\n",
       "begin\n  if A then X := 1 else\n  if B then X := 2 else\n  if C then X := "
       "3;\nend.\n"},
      {"an else alone on its line, the if on the next",
       "begin\nif A then\nB\nelse\nif C then\nD\nelse\nE;\nend.\n",
       "begin\n  if A then\n    B\n  else\n  if C then\n    D\n  else\n    E;\nend.\n"},
      {"an if written right of its else stays nested; another statement goes in",
       "begin\nif A then B\nelse\n  if C then D\n  else E;\nif A then B else\nC;\nend.\n",
       "begin\n  if A then B\n  else\n    if C then D\n    else E;\n  if A then B "
       "else\n    C;\nend.\n"},
      {"after an else that ends a statement's line: nested right of that line, or "
       "chained",
       "begin\nif A then\n  B := 1 else\n    if C then D;\nif A then\n  B := 1 "
       "else\nif C then D;\nend.\n",
       "begin\n  if A then\n    B := 1 else\n      if C then D;\n  if A then\n    B := "
       "1 else\n  if C then D;\nend.\n"},
      {"a chained if with a leading then",
       "begin\nif A then\nB\nelse\nif C\nand D\nthen\nE;\nend.\n",
       "begin\n  if A then\n    B\n  else\n  if C\n      and D\n  then\n    E;\nend.\n"},
  };
  // The output keeps the relation that was read: a nested `if` stands right of its `else` line and
  // a chained one does not, so a second run decides the same way.
  ExpectCases(cases);
}

// A line holding a whole begin ... end, try ... end, case ... end or
// repeat ... until keeps it; other statements sharing a line are split.
TEST(ObjectPascalLayout, OneLineConstructs) {
  // The decision is made for each construct. In `begin A; begin B; C; end; D;` the outer `begin`
  // has no `end` on the line, so the line is split after A and before D, yet the inner block is
  // complete and keeps its one line. A stays beside the outer `begin`, because breaks are added
  // after a semicolon and not after the word. After a whole construct the splitting goes on: C
  // gets a line of its own.
  const LayoutCase cases[] = {
      {"constructs that open and close on their line stay whole",
       "begin\nif X then begin A; B; end;\ncase K of\n1: begin Result := 1; exit; "
       "end;\nend;\ntry A; B; finally C; end;\nrepeat A; B; until C;\ncase K of 1: A; 2: "
       "B; end;\nend.\n",
       "begin\n  if X then begin A; B; end;\n  case K of\n    1: begin Result := 1; "
       "exit; end;\n  end;\n  try A; B; finally C; end;\n  repeat A; B; until C;\n  case "
       "K of 1: A; 2: B; end;\nend.\n"},
      {"statements after such a construct, or without one, still split",
       "begin\nbegin A; B; end; C;\nA; B;\nbegin A; begin B; C; end; D;\nend;\nend.\n",
       "begin\n  begin A; B; end;\n  C;\n  A;\n  B;\n  begin A;\n    begin B; C; end;\n "
       "   D;\n  end;\nend.\n"},
      {"a one-line begin after a case label",
       "begin\ncase X of\n1:\nbegin A; B; end;\nend;\nend.\n",
       "begin\n  case X of\n    1:\n      begin A; B; end;\n  end;\nend.\n"},
      {"a one-line anonymous routine",
       "begin\nTTask.Run(procedure begin A; B; end);\nend.\n",
       "begin\n  TTask.Run(procedure begin A; B; end);\nend.\n"},
  };
  ExpectCases(cases);
}

// Attributes stand with the member they decorate.
TEST(ObjectPascalLayout, Attributes) {
  // A bracket after a method heading could be read as part of that heading, the way `[external
  // name 'FAIL']` is elsewhere in these tests. In a class it starts the next member instead:
  // `[Test]` after `procedure A; virtual;` stands at 4, not at 8 as a continuation would. An
  // attribute written on its field's line stays there, and a comment before an attribute takes the
  // member level too.
  const LayoutCase cases[] = {
      {"attribute lines at their member's level, visibility words at the type's",
       "type\nTA=class\npublic\n[Test]\nprocedure A;\n[GET, Produces('x')]\nfunction "
       "B:Integer;\nprotected\n// the field\n[Weak]\nF:TObject;\n[Weak] "
       "G:TObject;\nend;\n",
       "type\n  TA = class\n  public\n    [Test]\n    procedure A;\n    [GET, "
       "Produces('x')]\n    function B: Integer;\n  protected\n    // the field\n    "
       "[Weak]\n    F: TObject;\n    [Weak] G: TObject;\n  end;\n"},
      {"after a method heading and its directives",
       "type\nTA=class\nprocedure A;virtual;\n[Test]\nprocedure B;\nfunction "
       "C:Integer;\n[Weak]\nF:TObject;\nend;\n",
       "type\n  TA = class\n    procedure A; virtual;\n    [Test]\n    procedure B;\n    "
       "function C: Integer;\n    [Weak]\n    F: TObject;\n  end;\n"},
      {"in a record, after strict private",
       "type\nTR=record\nprivate\n[JSONName('id')]\nId:Integer;\nend;\nTB=class\nstrict "
       "private\n[Weak]\nF:TObject;\nend;\n",
       "type\n  TR = record\n  private\n    [JSONName('id')]\n    Id: Integer;\n  end;\n "
       " "
       "TB = class\n  strict private\n    [Weak]\n    F: TObject;\n  end;\n"},
  };
  ExpectCases(cases);
}

// Anonymous routines: spaced as named ones; their sections and body at
// their heading's level.
TEST(ObjectPascalLayout, AnonymousRoutines) {
  // Two shapes are accepted, chosen by the input column. Sections and `begin` written right of
  // their statement go two levels in, from 2 to 6, with the body at 8. Written at the statement's
  // own column, they stay with it at 2 and the body stands at 4. Each output meets its own
  // condition again, so neither shape turns into the other on a second run.
  const LayoutCase cases[] = {
      {"an anonymous routine's heading, sections and body",
       "procedure A;\nbegin\n  F := function: TObject\n    var\n      X: T;\n      Y: "
       "T;\n    begin\n      Result := nil;\n    end;\n  L.Sort(function(const A:T;B:T):"
       "Boolean\n    begin\n      Result := A < B;\n    end);\n  G := "
       "function:IList<TPackage>\n    begin\n    end;\nend;\n",
       "procedure A;\nbegin\n  F := function: TObject\n      var\n        X: T;\n        "
       "Y: T;\n      begin\n        Result := nil;\n      end;\n  L.Sort(function(const "
       "A: T; B: T): Boolean\n      begin\n        Result := A < B;\n      end);\n  G := "
       "function: IList<TPackage>\n      begin\n      end;\nend;\n"},
      {"a begin at its statement's column stays there with its end and sections",
       "procedure A;\nbegin\n  TTask.Run(procedure\n  var\n    I: Integer;\n  begin\n    "
       "X;\n  end);\nend;\n",
       "procedure A;\nbegin\n  TTask.Run(procedure\n  var\n    I: Integer;\n  begin\n    "
       "X;\n  end);\nend;\n"},
  };
  ExpectCases(cases);
}

// Names one per line share a column; a list that opens a line keeps its
// elements in one column.
TEST(ObjectPascalLayout, NameListsAndBracketLists) {
  // The shared column is that of the first name in the group. In `var X,` it is 4, the width of
  // `var ` and not a level; in `procedure P(A,` it is 12. Names under a section word or in a class
  // stand at the declarations' own level, so FY goes to 4 below FX instead of two levels further.
  const LayoutCase names[] = {
      {"names joined by commas before one colon take the first name's column",
       "var\nFuncName,\nName,\nS, S2: string;\nA, B,\nC: Integer;\nvar X,\nY: "
       "Byte;\nprocedure P(A,\nB: Integer);\nbegin\nend;\n",
       "var\n  FuncName,\n  Name,\n  S, S2: string;\n  A, B,\n  C: Integer;\nvar X,\n    "
       "Y: Byte;\nprocedure P(A,\n            B: Integer);\nbegin\nend;\n"},
      {"fields of a class, the first after its heading",
       "type\nTA=class(TB)\nFX,\nFY: Integer;\nend;\n",
       "type\n  TA = class(TB)\n    FX,\n    FY: Integer;\n  end;\n"},
  };
  ExpectCases(names);
  // Only a bracket that opens its line sets a column: with `('a',` at 6, `'b'` stands at 7. In `X
  // := [1,` the bracket comes later in the line, so the next line is an ordinary continuation at
  // 6. In the else part, the `if` is at 4, `((B < 0) or` two levels in at 8 and `(B > 9))` one
  // further at 9, while Y hangs from the `if` at 6.
  const LayoutCase lists[] = {
      {"a list that opens a line: its later lines one after the bracket",
       "const\nT: array[0..1] of string =\n('a',\n'b');\nbegin\nF(\n[A,\nB]);\nX := "
       "[1,\n2];\nF(\n[A,\nB\n]);\nend.\n",
       "const\n  T: array[0..1] of string =\n      ('a',\n       'b');\nbegin\n  F(\n    "
       "  [A,\n       B]);\n  X := [1,\n      2];\n  F(\n      [A,\n       B\n      "
       "]);\nend.\n"},
      {"also in a case's else part, whose statements are no labels",
       "begin\ncase Op of\n1: X;\nelse\nif A and\n((B < 0) or\n(B > 9)) "
       "then\nY;\nend;\nend.\n",
       "begin\n  case Op of\n    1: X;\n  else\n    if A and\n        ((B < 0) or\n      "
       "   (B > "
       "9)) then\n      Y;\n  end;\nend.\n"},
  };
  ExpectCases(lists);
}

// Comments and directives at the start of a line.
TEST(ObjectPascalLayout, CommentedOutCodeConditionalGroupsAndLeadingComments) {
  // The rule for comments at the margin covers `//` only: `{ F; }` at column 0 still moves to 2.
  // Before an `end`, the code above decides. With `A;` written at 2 the comment stays at 0, but
  // with `A;` at 0 the whole body was flush left and the comment moves to 2 with it. `{$ELSE}` and
  // `{$ENDIF}` take the column of their opening directive, whatever their own was.
  const LayoutCase cases[] = {
      {"a // comment at the margin stays there when the next code is indented",
       "begin\n  A;\n// B;\n  C;\nif X then\n// D;\n    E;\n{ F; }\n  G;\nend.\n",
       "begin\n  A;\n// B;\n  C;\n  if X then\n// D;\n    E;\n  { F; }\n  G;\nend.\n"},
      {"also before an end that comes out at the margin, unless flush-left code "
       "before it takes it in",
       "  procedure P;\n  begin\n// X;\n  end;\nprocedure Q;\nbegin\n  A;\n// B;\nend;\n"
       "procedure R;\nbegin\nA;\n// C;\nend;\n",
       "procedure P;\nbegin\n// X;\nend;\nprocedure Q;\nbegin\n  A;\n// B;\nend;\n"
       "procedure R;\nbegin\n  A;\n  // C;\nend;\n"},
      {"the middle and closing directives of a group with their opening",
       "begin\n  {$IFDEF A}\n  A;\n{$ELSE}\n  B;\n    {$ENDIF}\n{$IFDEF C}\n  C;\n  "
       "{$ENDIF}\n  {$IFDEF A}\n    {$IFDEF B}\n  X;\n{$ENDIF}\n{$ENDIF}\nend.\n",
       "begin\n  {$IFDEF A}\n  A;\n  {$ELSE}\n  B;\n  {$ENDIF}\n{$IFDEF C}\n  "
       "C;\n{$ENDIF}\n  {$IFDEF A}\n  {$IFDEF B}\n  X;\n  {$ENDIF}\n  {$ENDIF}\nend.\n"},
      {"a continuation line that begins with a comment or a directive",
       "function F(A: Integer;\n{%H-}B: Boolean): string;\nbegin\nX := A\n{$IFDEF X}+ "
       "B{$ENDIF};\nY := Foo(A,\n{$IFDEF X}B{$ELSE}C{$ENDIF});\nend;\nuses A, B\n{ more "
       "units };\n",
       "function F(A: Integer;\n    {%H-}B: Boolean): string;\nbegin\n  X := A\n      "
       "{$IFDEF X} + B{$ENDIF};\n  Y := Foo(A,\n      "
       "{$IFDEF X}B{$ELSE}C{$ENDIF});\nend;\nuses A, B\n  { more units };\n"},
      {"a + or - right after a directive is an operator, spaced as after code",
       "const\nN = 0..{$I n.inc} -1;\nV = 'a' + {$I %DATE%} +' ';\n",
       "const\n  N = 0..{$I n.inc} - 1;\n  V = 'a' + {$I %DATE%} + ' ';\n"},
  };
  ExpectCases(cases);
}

// Generic constraints and section words inside types.
TEST(ObjectPascalLayout, GenericConstraintsAndSectionWordsInTypes) {
  // `record` and `class` inside `<T: ...>` only describe the type argument. If they opened a body,
  // the methods after them would move in and the `end` of the class would close the constraint. A
  // section word followed by its declaration covers that line alone, so F after `class var Count:
  // Integer;` stays at 4; only a section word alone on its line puts its declarations one level
  // further.
  const LayoutCase cases[] = {
      {"a constraint opens nothing",
       "type\nTA=class\nclass function F<T: record>(const V: T): string;\nprocedure G<T: "
       "class, constructor>;\nprocedure H;\nend;\n",
       "type\n  TA = class\n    class function F<T: record>(const V: T): string;\n    "
       "procedure G<T: class, constructor>;\n    procedure H;\n  end;\n"},
      {"a section word with its declaration on its line keeps the member level",
       "type\nTA=class\nclass var Count: Integer;\nF: Integer;\nvar FX: T;\nG: "
       "Integer;\nconst C = 1;\ntype TInner = Integer;\nprocedure P;\nend;\n",
       "type\n  TA = class\n    class var Count: Integer;\n    F: Integer;\n    var FX: "
       "T;\n    G: Integer;\n    const C = 1;\n    type TInner = Integer;\n    "
       "procedure P;\n  end;\n"},
  };
  ExpectCases(cases);
}

// The rules above with keyword-case upper and four spaces a level.
TEST(ObjectPascalLayout, LineRulesInUpperCaseWithFour) {
  // With four columns a level, `AND B` is continued at 12 and `THEN` returns to 4. The chained `IF
  // D` stays at 4 below its `ELSE`. The label is at 8, the `BEGIN` after it at 12 and F at 16. The
  // parameter B also stands at 12, but by the width of `PROCEDURE P(`, not by levels.
  const LayoutCase cases[] = {
      {"leading then, a chain, a begin after a label, names in a column",
       "procedure P(A,\nB: Integer);\nbegin\nif A\nand B\nthen\nC\nelse\nif D then\nE;\n"
       "case X of\n1:\nbegin\nF;\nend;\nend;\nend;\n",
       "PROCEDURE P(A,\n            B: Integer);\nBEGIN\n    IF A\n            AND B\n   "
       " "
       "THEN\n        C\n    ELSE\n    IF D THEN\n        E;\n    CASE X OF\n        1:\n"
       "            BEGIN\n                F;\n            END;\n    END;\nEND;\n"},
      {"an anonymous routine",
       "begin\n  F := function: Integer\n    begin\n      Result := 1;\n    end;\nend.\n",
       "BEGIN\n    F := FUNCTION: Integer\n            BEGIN\n                Result := "
       "1;\n            END;\nEND.\n"},
  };
  ExpectCases(cases, LayoutOptions(KeywordCase::Upper, 4));
}
// Long lines broken to a width: only line breaks are added, after a comma,
// an operator or :=, each new line where a second run puts it.
TEST(ObjectPascalLayout, LongLinesBrokenToAWidth) {
  Options options = LayoutOptions();
  options.MaxLineLength = 60;
  // For the case broken after `:=`, the line would take 65 columns; the right side alone at column
  // 6 ends at 59, so one break is enough. For the parameter names the new line starts at 18, below
  // AFirstName and behind `const`. For the nested calls the break goes after the outer comma
  // rather than inside Bar, although both are possible places.
  const LayoutCase cases[] = {
      {"a declaration's parameter names: the first name's column",
       "procedure P(const AFirstName, ASecondName, AThirdName: string; B: "
       "Integer);\nbegin\nend;\n",
       "procedure P(const AFirstName, ASecondName,\n                  AThirdName: "
       "string; B: Integer);\nbegin\nend;\n"},
      {"a list of variables: the first name's column",
       "var\n  FirstVariable, SecondVariable, ThirdVariable, FourthVariable: Integer;\n",
       "var\n  FirstVariable,\n  SecondVariable, ThirdVariable, FourthVariable: "
       "Integer;\n"},
      {"a call's arguments: a continuation line",
       "begin\nResult := SomeFunction(FirstArgument, SecondArgument, ThirdArgument, "
       "Fourth);\nend.\n",
       "begin\n  Result := SomeFunction(FirstArgument,\n      SecondArgument, "
       "ThirdArgument, Fourth);\nend.\n"},
      {"nested calls: the shallowest break",
       "begin\nFoo(Bar(AAAAAAAAAAAAAAAAA, BBBBBBBBBBBBBBBBBBBB), Baz(CCCCCCCCCCCCCCC, "
       "DDDDDDDDDDD));\nend.\n",
       "begin\n  Foo(Bar(AAAAAAAAAAAAAAAAA, BBBBBBBBBBBBBBBBBBBB),\n      "
       "Baz(CCCCCCCCCCCCCCC, DDDDDDDDDDD));\nend.\n"},
      {"a condition: after or, outside the parentheses",
       "begin\nif (FirstCondition and SecondCondition) or (ThirdCondition and Fourth) "
       "then\nX := 1;\nend.\n",
       "begin\n  if (FirstCondition and SecondCondition) or\n      (ThirdCondition and "
       "Fourth) then\n    X := 1;\nend.\n"},
      {"a concatenation of strings",
       "begin\nS := 'The first part of the message ' + IntToStr(Value) + ' and the rest' "
       "+ N;\nend.\n",
       "begin\n  S := 'The first part of the message ' +\n      IntToStr(Value) + ' and "
       "the rest' + N;\nend.\n"},
      {"after := when the right side fits on its own line",
       "begin\nResult := TheFirstOperandOfAnExpression + TheSecondOperandOfIt;\nend.\n",
       "begin\n  Result :=\n      TheFirstOperandOfAnExpression + "
       "TheSecondOperandOfIt;\nend.\n"},
      {"a break after := moves a paren's later lines: none there",
       "begin\nTotal := Compute(FirstQuantity, UnitPrice, "
       "SecondQuantity,\nOtherPrice);\nend.\n",
       "begin\n  Total := Compute(FirstQuantity, UnitPrice, SecondQuantity,\n      "
       "OtherPrice);\nend.\n"},
      {"no break inside a generic's arguments",
       "var\n  L: TDictionary<TFirstKeyTypeWithALongName, TSecondValueTypeName>;\n",
       "var\n  L: TDictionary<TFirstKeyTypeWithALongName, TSecondValueTypeName>;\n"},
      {"a trailing comment stays at the end of the last piece",
       "begin\nS := 'abc' + Name + 'def' + Other + 'and some more text here'; // "
       "why\nend.\n",
       "begin\n  S := 'abc' + Name +\n      'def' + Other + 'and some more text here'; "
       "// why\nend.\n"},
      {"a line that cannot fit stays whole",
       "begin\nResult := "
       "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx';"
       "\nend.\n",
       "begin\n  Result := "
       "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx';"
       "\nend.\n"},
      {"a one-line construct, a comment, a string and a region left alone",
       "begin\nif A then begin Foo(FirstArgument, SecondArgument, ThirdArgumentX); "
       "end;\nFoo(FirstArgument, SecondArgument, {%H-}ThirdArgument, FourthArg);\n// "
       "zolfmt off\nFoo(FirstArgument, SecondArgument, ThirdArgument, "
       "FourthArgument);\n// zolfmt on\nend.\n",
       "begin\n  if A then begin Foo(FirstArgument, SecondArgument, ThirdArgumentX); "
       "end;\n  Foo(FirstArgument,\n      SecondArgument, {%H-}ThirdArgument, "
       "FourthArg);\n// zolfmt off\nFoo(FirstArgument, SecondArgument, ThirdArgument, "
       "FourthArgument);\n// zolfmt on\nend.\n"},
      {"a name list's later line stands by a name before which no break goes",
       "procedure StretchIt(Surface, Destination: PSurface; Left, Top,\n  Depth: "
       "Integer);\nbegin\nend;\n",
       "procedure StretchIt(Surface, Destination: PSurface; Left,\n                  "
       "                                  Top,\n                                      "
       "              Depth: Integer);\nbegin\nend;\n"},
      {"a section begun after the line's last ; sets its lines' level: no break before",
       "function Pos(C: AnsiChar; const S: string; Offset: Integer = 1): Integer; var\n"
       "  I: Integer;\nbegin\nend;\n",
       "function Pos(C: AnsiChar; const S: string; Offset: Integer = 1): Integer; var\n"
       "  I: Integer;\nbegin\nend;\n"},
      {"names in a record constant's parentheses are no name list: no colon follows",
       "const\n  Table: array[0..0] of TEntry = (\n    (\n      Code: A_ADC;\n      "
       "Types: (TypeRegister, TypeImmediateShifter, TypeNone, TypeNone);\n    )\n  );\n",
       "const\n  Table: array[0..0] of TEntry = (\n    (\n      Code: A_ADC;\n"
       "      Types: (TypeRegister,\n              TypeImmediateShifter, TypeNone, "
       "TypeNone);\n      )\n  );\n"},
      {"a line ending in an else that the next line's if chains with stays whole",
       "begin\n  if S = SomeText then Result := First else\n    if (S = SecondText) or "
       "(Copy(S, 1, 4) = OtherText) then Result := Second else\n      Result := "
       "Third;\nend.\n",
       "begin\n  if S = SomeText then Result := First else\n    if (S = SecondText) or "
       "(Copy(S, 1, 4) = OtherText) then Result := Second else\n      Result := "
       "Third;\nend.\n"},
      {"wide characters count two columns",
       "begin\nS := '漢字漢字漢字漢字漢字漢字' + FirstName + SecondName;\nend.\n",
       "begin\n  S := '漢字漢字漢字漢字漢字漢字' + FirstName + SecondName;\nend.\n"},
  };
  // Some lines stay too long on purpose, since every break must be one that a second run leaves
  // alone: a string is one token, and the line ending in `else` anchors the chained `if` below it.
  // In StretchIt, `Left, Top,` would reach 62 columns, so Top moves below Left at column 52 and
  // Depth joins it there. The line with the wide characters takes 59 columns and fits; counted in
  // UTF-8 bytes it would be 71.
  ExpectCases(cases, options);
  Options upper = LayoutOptions(KeywordCase::Upper, 4);
  upper.MaxLineLength = 60;
  // The width stays 60 while continuations now stand at 12. The column for parameter names remains
  // 18, since it comes from the heading's text and not from the indent. In the last case the added
  // break must itself be CR LF, like those copied from the input.
  const LayoutCase upper_cases[] = {
      {"a declaration's parameter names: the first name's column",
       "procedure P(const AFirstName, ASecondName, AThirdName: string; B: "
       "Integer);\nbegin\nend;\n",
       "PROCEDURE P(CONST AFirstName, ASecondName,\n                  AThirdName: "
       "STRING; B: Integer);\nBEGIN\nEND;\n"},
      {"a call's arguments: a continuation line",
       "begin\nResult := SomeFunction(FirstArgument, SecondArgument, ThirdArgument, "
       "Fourth);\nend.\n",
       "BEGIN\n    Result := SomeFunction(FirstArgument,\n            SecondArgument, "
       "ThirdArgument, Fourth);\nEND.\n"},
      {"a condition: after or, outside the parentheses",
       "begin\nif (FirstCondition and SecondCondition) or (ThirdCondition and Fourth) "
       "then\nX := 1;\nend.\n",
       "BEGIN\n    IF (FirstCondition AND SecondCondition) OR\n            "
       "(ThirdCondition AND Fourth) THEN\n        X := 1;\nEND.\n"},
      {"a concatenation of strings",
       "begin\nS := 'The first part of the message ' + IntToStr(Value) + ' and the rest' "
       "+ N;\nend.\n",
       "BEGIN\n    S := 'The first part of the message ' +\n            IntToStr(Value) "
       "+ ' and the rest' + N;\nEND.\n"},
      {"CR LF line ends",
       "begin\r\nResult := SomeFunction(FirstArgument, SecondArgument, ThirdArgument, "
       "Fourth);\r\nend.\r\n",
       "BEGIN\r\n    Result := SomeFunction(FirstArgument,\r\n            "
       "SecondArgument, "
       "ThirdArgument, Fourth);\r\nEND.\r\n"},
  };
  ExpectCases(upper_cases, upper);
  // Off, the output is as without the setting, however long the line.
  const std::string_view long_line =
      "begin\n  Foo(FirstArgument, SecondArgument, ThirdArgument, FourthArgument, "
      "FifthArgument);\nend.\n";
  EXPECT_EQ(Laid(long_line, LayoutOptions()), long_line);
}

// Long lines meet what the author lined up: a line kept lined up with its
// neighbour is never broken (that would move its aligned token, or leave
// the neighbour's without a partner on a second run), and a new line
// stands two levels in under both continuation settings, next to a later
// line that `keep` leaves at the author's offset.
TEST(ObjectPascalLayout, LongLinesAndKeptAlignment) {
  struct Case {
    const char* Name;
    std::string_view Before;
    std::string_view AfterKeep;
    std::string_view AfterFixed;  // empty: as AfterKeep
  };
  // In the first case the line of Second takes 74 columns and stays whole, because breaking it
  // would cost FirstValue its partner; Total, lined up with nothing, is broken at 68. In the last
  // two cases only the author's own later line depends on the setting: `Sixth` stays at 19 under
  // `keep` and goes to 6 under `fixed`. The line that wrapping adds stands at 6 under both.
  const Case cases[] = {
      {"two lines lined up at := stay whole, the line below them is broken",
       "begin\n"
       "  FirstValue  := Compute(FirstArgument, SecondArgument, ThirdArgument);\n"
       "  Second      := Compute(FirstArgument, SecondArgument, ThirdArgument, X);\n"
       "  Total := Compute(FirstQuantity, UnitPrice, SecondQuantity, Fifth);\n"
       "end.\n",
       "begin\n"
       "  FirstValue  := Compute(FirstArgument, SecondArgument, ThirdArgument);\n"
       "  Second      := Compute(FirstArgument, SecondArgument, ThirdArgument, X);\n"
       "  Total := Compute(FirstQuantity,\n      UnitPrice, SecondQuantity, Fifth);\n"
       "end.\n",
       ""},
      {"a run lined up with the line below, and on a second run with the line "
       "above too (its := respaced): the line below stays whole on both runs",
       "begin\n"
       "    P.Version:='3.2.2';\n"
       "    P.Author :=  'Library:  University of California, header: none';\n"
       "    P.License := 'Library: MPL 1.1 + LGPL-2.1, header: LGPL, mod';\n"
       "end.\n",
       "begin\n"
       "  P.Version := '3.2.2';\n"
       "  P.Author :=  'Library:  University of California, header: none';\n"
       "  P.License := 'Library: MPL 1.1 + LGPL-2.1, header: LGPL, mod';\n"
       "end.\n",
       ""},
      {"a table of constants lined up at = and at their ends",
       "const\n"
       "  Alpha   = $0001; Beta = SomeOtherName + YetAnotherName + AndAThirdOne;\n"
       "  Epsilon = $0010; Eta  = SomeOtherName + YetAnotherName + AndAFourth;\n",
       "const\n"
       "  Alpha   = $0001; Beta = SomeOtherName + YetAnotherName + AndAThirdOne;\n"
       "  Epsilon = $0010; Eta  = SomeOtherName + YetAnotherName + AndAFourth;\n",
       ""},
      {"a later line the author lined up under the bracket keeps its column",
       "begin\n"
       "  Total := Compute(FirstQuantity, UnitPrice, SecondQuantity, Fifth,\n"
       "                   Sixth);\n"
       "end.\n",
       "begin\n"
       "  Total := Compute(FirstQuantity,\n"
       "      UnitPrice, SecondQuantity, Fifth,\n"
       "                   Sixth);\n"
       "end.\n",
       "begin\n"
       "  Total := Compute(FirstQuantity,\n"
       "      UnitPrice, SecondQuantity, Fifth,\n"
       "      Sixth);\n"
       "end.\n"},
      {"a condition's later line one column in keeps it; the new line two levels",
       "begin\n"
       "  if FirstCondition and SecondCondition and ThirdCondition or\n"
       "     Fifth then\n"
       "    X := 1;\n"
       "end.\n",
       "begin\n"
       "  if FirstCondition and\n"
       "      SecondCondition and ThirdCondition or\n"
       "     Fifth then\n"
       "    X := 1;\n"
       "end.\n",
       "begin\n"
       "  if FirstCondition and\n"
       "      SecondCondition and ThirdCondition or\n"
       "      Fifth then\n"
       "    X := 1;\n"
       "end.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Options options = LayoutOptions();
    options.MaxLineLength = 60;
    // Continuation is not set for this run, so the texts in AfterKeep also check that `keep` is
    // the default.
    ExpectLaidOut(c.Before, c.AfterKeep, options);
    options.Continuation = ContinuationStyle::Fixed;
    ExpectLaidOut(c.Before, c.AfterFixed.empty() ? c.AfterKeep : c.AfterFixed, options);
  }
}

// A case of what the author lined up: the layout's output with indent 2
// and with indent 4, the same under both continuation settings unless
// AfterFixed2 (indent 2, continuation fixed) says otherwise.
struct KeptCase {
  const char* Name;
  std::string_view Before;
  std::string_view After2;
  std::string_view After4;
  // Empty means the same result as under `keep`. The two widths are looked up separately, so a
  // case that differs under `fixed` at both must fill both fields; filling only this one would
  // compare indent 4 with After4.
  std::string_view AfterFixed2 = {};
  std::string_view AfterFixed4 = {};
};

// The options come in by value, so the change is made to a copy and the caller's settings stay as
// they were.
Options WithContinuation(Options options, ContinuationStyle continuation) {
  options.Continuation = continuation;
  return options;
}

template <size_t N>
void ExpectKeptCases(const KeptCase (&cases)[N]) {
  for (const KeptCase& c : cases) {
    // Each case runs under two styles and two widths, and ExpectLaidOut checks each combination
    // twice. The style is part of the trace because the expected text may be the same for both,
    // and the failure message alone would not tell which one broke.
    for (const ContinuationStyle style :
         {ContinuationStyle::Keep, ContinuationStyle::Fixed}) {
      const bool fixed = style == ContinuationStyle::Fixed;
      SCOPED_TRACE(std::string(c.Name) + (fixed ? ", fixed" : ", keep"));
      const std::string_view after2 =
          fixed && !c.AfterFixed2.empty() ? c.AfterFixed2 : c.After2;
      const std::string_view after4 =
          fixed && !c.AfterFixed4.empty() ? c.AfterFixed4 : c.After4;
      ExpectLaidOut(c.Before, after2, WithContinuation(LayoutOptions(), style));
      ExpectLaidOut(c.Before, after4,
                    WithContinuation(LayoutOptions(KeywordCase::Lower, 4), style));
    }
  }
}

// Runs of blanks that line tokens up with the line above or below are kept;
// the others become one blank.
TEST(ObjectPascalLayout, KeptAlignment) {
  // In the first case the 8 and the last digit of 100 both stand in column 15, so runs of four and
  // two blanks are kept by their ends. In `Foo(A,B,  C)` C starts at 12, like C in the line below.
  // Adding the blank after `A,` would push it to 13 while its partner stays, so the pair no longer
  // moves alike and the run becomes one blank.
  const KeptCase cases[] = {
      {"= lined up start with start, numbers end with end",
       "const\n  Small   = 1;\n  Larger  = 22;\n  Width   =    8;\n  Height  =  100;\n",
       "const\n  Small   = 1;\n  Larger  = 22;\n  Width   =    8;\n  Height  =  100;\n",
       "const\n    Small   = 1;\n    Larger  = 22;\n    Width   =    8;\n    Height  =  "
       "100;\n"},
      {"lines re-indented alike keep their columns",
       "const\nSmall   = 1;\nLarger  = 22;\n", "const\n  Small   = 1;\n  Larger  = 22;\n",
       "const\n    Small   = 1;\n    Larger  = 22;\n"},
      {"a column of colons keeps a blank before each, a lone one loses it",
       "var\n  A     : Integer;\n  Bcdef : string;\n  Gh    : Char;\n\n  Lone : Byte;\n",
       "var\n  A     : Integer;\n  Bcdef : string;\n  Gh    : Char;\n\n  Lone: Byte;\n",
       "var\n    A     : Integer;\n    Bcdef : string;\n    Gh    : Char;\n\n    Lone: "
       "Byte;\n"},
      {"a column of colons goes on past the lines next to the run",
       "var\n  Alpha : Integer;\n  Beta  : Integer;\n  Gamma : Integer;\n  Delta : "
       "Integer;\n"
       "  Pi    : Integer;\n",
       "var\n  Alpha : Integer;\n  Beta  : Integer;\n  Gamma : Integer;\n  Delta : "
       "Integer;\n"
       "  Pi    : Integer;\n",
       "var\n    Alpha : Integer;\n    Beta  : Integer;\n    Gamma : Integer;\n"
       "    Delta : Integer;\n    Pi    : Integer;\n"},
      {"a run that lines nothing up becomes one blank",
       "begin\n  A  :=  1;\n\n  Foo(A,   B);\nend.\n",
       "begin\n  A := 1;\n\n  Foo(A, B);\nend.\n",
       "begin\n    A := 1;\n\n    Foo(A, B);\nend.\n"},
      {"a line moved unlike its neighbour takes no part",
       "begin\n  if A then\n  Xyz  := 1;\n  B    := 2;\nend.\n",
       "begin\n  if A then\n    Xyz := 1;\n  B := 2;\nend.\n",
       "begin\n    if A then\n        Xyz := 1;\n    B := 2;\nend.\n"},
      {"a line the layout splits takes no part, nor its partner",
       "begin\n  Abcd := 4;  Z := 5;\n  Ef   := 6;\nend.\n",
       "begin\n  Abcd := 4;\n  Z := 5;\n  Ef := 6;\nend.\n",
       "begin\n    Abcd := 4;\n    Z := 5;\n    Ef := 6;\nend.\n"},
      {"a line holding a tab takes no part",
       "begin\n  X    := 1;\t{ one }\n  Abc  := 2;\nend.\n",
       "begin\n  X := 1;\t{ one }\n  Abc := 2;\nend.\n",
       "begin\n    X := 1;\t{ one }\n    Abc := 2;\nend.\n"},
      {"a spacing changed left of the aligned token breaks the pair",
       "begin\n  Foo(A,B,  C);\n  Foo(A, B, C);\nend.\n",
       "begin\n  Foo(A, B, C);\n  Foo(A, B, C);\nend.\n",
       "begin\n    Foo(A, B, C);\n    Foo(A, B, C);\nend.\n"},
      {"the spacing of the other tokens still changes around kept runs",
       "begin\n  X    :=1;\n  Abc  :=2;\nend.\n",
       "begin\n  X    := 1;\n  Abc  := 2;\nend.\n",
       "begin\n    X    := 1;\n    Abc  := 2;\nend.\n"},
      {"a run whose partner comes back into line when another run is given up is kept",
       "const\n  Unknown      =  0;\n  Task     =  1;  { a }\n",
       "const\n  Unknown =  0;\n  Task = 1;  { a }\n",
       "const\n    Unknown =  0;\n    Task = 1;  { a }\n"},
      {"a run given up early whose partner came into line later is kept after all",
       "type\n  T = class\n    function F : Boolean;  virtual; abstract;\n"
       "    procedure DoScrollIt;  virtual; abstract;\n  end;\n",
       "type\n  T = class\n    function F: Boolean;  virtual; abstract;\n"
       "    procedure DoScrollIt; virtual; abstract;\n  end;\n",
       "type\n    T = class\n        function F: Boolean;  virtual; abstract;\n"
       "        procedure DoScrollIt; virtual; abstract;\n    end;\n"},
  };
  // Giving up one run can bring another pair into line. In the case of Unknown and Task, the 0 and
  // the comment both start at 18, while the two `=` signs do not line up. Shrinking the runs
  // before `=` moves the 0 to 13. On the other line the runs around `=` shrink too and take the
  // comment to 13. Both moved by five columns, so the two blanks before 0 are kept. One pass over
  // the runs could not find this.
  ExpectKeptCases(cases);
}

// Continuation lines: keep holds the author's offset from the statement's
// first line when it is positive, fixed (and keep otherwise) two levels in.
TEST(ObjectPascalLayout, ContinuationKeptOrFixed) {
  // The offset is measured from the statement's first line in the input and added to its new
  // column. `2` at 9 below X at 0 gives 2 plus 9, which is 11, or 13 with indent 4. B is two right
  // of Y and comes out at 4 or 6. D stands at the same column as Z, an offset of zero, so it gets
  // two levels, 6 or 12. Under `fixed` all three do.
  const KeptCase cases[] = {
      {"under a parameter, one level in, at the first line's column",
       "begin\nX := Foo(1,\n         2);\n    Y := A +\n      B;\n  Z := C +\n  "
       "D;\nend.\n",
       "begin\n  X := Foo(1,\n           2);\n  Y := A +\n    B;\n  Z := C +\n      "
       "D;\nend.\n",
       "begin\n    X := Foo(1,\n             2);\n    Y := A +\n      B;\n    Z := C +\n"
       "            D;\nend.\n",
       "begin\n  X := Foo(1,\n      2);\n  Y := A +\n      B;\n  Z := C +\n      "
       "D;\nend.\n",
       "begin\n    X := Foo(1,\n            2);\n    Y := A +\n            B;\n    Z := "
       "C +\n"
       "            D;\nend.\n"},
      {"a closing bracket and a leading then are placed by their rules",
       "begin\n  if A(1,\n          2\n       ) and B\n     then\n    C;\nend.\n",
       "begin\n  if A(1,\n          2\n  ) and B\n  then\n    C;\nend.\n",
       "begin\n    if A(1,\n            2\n    ) and B\n    then\n        C;\nend.\n",
       "begin\n  if A(1,\n      2\n  ) and B\n  then\n    C;\nend.\n",
       "begin\n    if A(1,\n            2\n    ) and B\n    then\n        C;\nend.\n"},
      {"a tab in the leading whitespace counts as no offset",
       "begin\n  X := Foo(1,\n\t\t2);\nend.\n", "begin\n  X := Foo(1,\n      2);\nend.\n",
       "begin\n    X := Foo(1,\n            2);\nend.\n"},
      {"an aligned table in a continuation line keeps its columns with keep",
       "const\n  T: array[0..1, 0..1] of Integer = ((  1, 200),\n"
       "                                       (300,   4));\n",
       "const\n  T: array[0..1, 0..1] of Integer = ((  1, 200),\n"
       "                                       (300,   4));\n",
       "const\n    T: array[0..1, 0..1] of Integer = ((  1, 200),\n"
       "                                         (300,   4));\n",
       "const\n  T: array[0..1, 0..1] of Integer = ((1, 200),\n      (300, 4));\n",
       "const\n    T: array[0..1, 0..1] of Integer = ((1, 200),\n            (300, "
       "4));\n"},
  };
  // Alignment depends on this setting. Under `keep` both rows of the table move by the same number
  // of columns, so the blanks inside the parentheses still line the numbers up and are kept. Under
  // `fixed` the second row goes to the continuation indent while the first does not, the pairs
  // fall apart and the blanks go.
  ExpectKeptCases(cases);
}

// A comment of several lines moves as a whole, or stays where it is.
TEST(ObjectPascalLayout, CommentsOfSeveralLines) {
  // In the first case the comment moves from 6 to 2, so its second line goes from 8 to 4. In the
  // second case the later line has one blank and cannot lose four, so the first line stays at 6 as
  // well. After code, `X:=1;` at 6 with three blanks puts the comment at 14. The respaced line
  // puts it at 12, so `two }` moves from 16 to 14; with indent 4 the comment lands on 14 again and
  // nothing moves.
  const KeptCase cases[] = {
      {"its later lines move with its first",
       "begin\n      { one\n        two }\nX := 1;\nend.\n",
       "begin\n  { one\n    two }\n  X := 1;\nend.\n",
       "begin\n    { one\n      two }\n    X := 1;\nend.\n"},
      {"a later line with too few blanks to lose keeps it where it is",
       "begin\n      { one\n two }\nX := 1;\nend.\n",
       "begin\n      { one\n two }\n  X := 1;\nend.\n",
       "begin\n      { one\n two }\n    X := 1;\nend.\n"},
      {"a tab in a later line's leading whitespace keeps it where it is",
       "begin\n{ one\n\ttwo }\nX := 1;\nend.\n",
       "begin\n{ one\n\ttwo }\n  X := 1;\nend.\n",
       "begin\n{ one\n\ttwo }\n    X := 1;\nend.\n"},
      {"after code, it moves with the code before it",
       "begin\n      X:=1;   { one\n                two }\nend.\n",
       "begin\n  X := 1;   { one\n              two }\nend.\n",
       "begin\n    X := 1;   { one\n                two }\nend.\n"},
      {"a comment inside an aligned run is a token like the others",
       "begin\n  X    := 1; { a }\n  Abc  := 2; { b }\nend.\n",
       "begin\n  X    := 1; { a }\n  Abc  := 2; { b }\nend.\n",
       "begin\n    X    := 1; { a }\n    Abc  := 2; { b }\nend.\n"},
      {"a line holding a comment of several lines takes no part in alignment; the "
       "comment stays or moves whole",
       "begin\n  X    := 1; { a\n  }\n  Abc  := 2;\nend.\n",
       "begin\n  X := 1;    { a\n  }\n  Abc := 2;\nend.\n",
       "begin\n    X := 1; { a\n }\n    Abc := 2;\nend.\n"},
      {"in a region left as written, a comment and a run stay as they are and "
       "partner nothing outside it",
       "begin\n// zolfmt off\n      { one\n        two }\n  X    := 1;\n// zolfmt on\n"
       "  Abc  := 2;\n  Run;\n      { three\n        four }\nend.\n",
       "begin\n// zolfmt off\n      { one\n        two }\n  X    := 1;\n// zolfmt on\n"
       "  Abc := 2;\n  Run;\n  { three\n    four }\nend.\n",
       "begin\n// zolfmt off\n      { one\n        two }\n  X    := 1;\n// zolfmt on\n"
       "    Abc := 2;\n    Run;\n    { three\n      four }\nend.\n"},
  };
  // In the case holding `{ a` the comment starts at 13. With indent 2 the code would pull it to
  // 10, but its last line has only two blanks and cannot lose three. It stays at 13, which takes
  // four blanks after the semicolon. With indent 4 it would come out at 12, and losing one blank
  // is possible, so the comment moves and its brace goes from 2 to 1. The same input thus stays at
  // one width and moves at the other.
  ExpectKeptCases(cases);
}
}  // namespace
}  // namespace zol
