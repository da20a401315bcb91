{ Control characters written with carets and codes, touching quoted text:
  each run is one string constant. Formatting must leave every run whole. }
unit carets;

interface

type
  PStr=^string;
  PBytes=^TBytes;
  TBytes=array[0..3] of Byte;
  PNode=^TNode;
  TNode=record Next:PNode; Ch:Char; end;

const
  Msg='Error'^m'Range check';
  Msg2='a'#13#10'b'^I'c'#$0D#$0A;
  Mixed=^M'x'^J#9'y';
  Crlf=^M^J;
  Bell=#7;
  Tab=#$09;
  Nul=^@;
  Esc=^[;
  Open=^(;
  Close=^);
  Brace=^{;
  Keys:set of Char=[^A..^Z,^[,#127];

function Describe(C:Char):string;
function First(P:PBytes):Byte;
function Deref(S:PStr):string;
function Walk(N:PNode):Integer;

implementation

function Describe(C:Char):string;
begin
case C of
^M:Describe:='CR'^M;
^J,^I:Describe:='LF or tab'#10;
^[:Describe:='escape';
^(:Describe:='paren';
#0..#8:Describe:='low'#$01^A;
else
if (C=^Z) or (C>=^@) and (C<=^_) then Describe:='ctl'+^Z+'x'^Z
else Describe:=C+^M^J;
end;
end;

function First(P:PBytes):Byte;
begin
First:=P^[1]+P^[0];
end;

function Deref(S:PStr):string;
begin
Deref:=S^+^M+S^;
end;

function Walk(N:PNode):Integer;
begin
Walk:=0;
while N<>nil do begin if N^.Ch=^M then Inc(Walk); N:=N^.Next; end;
end;

end.
