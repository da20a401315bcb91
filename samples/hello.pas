program hello;
{ A small program to show what zol does to a file. }
const greeting='Hello, world';
var i:integer;
procedure shout(n:integer);
var k:integer;
begin
for k:=1 to n do writeln(greeting,'!')
end;
begin
i:=3;
if i>2 then shout(i) else
writeln('quiet');
while i>0 do begin i:=i-1; Writeln(I) end
end.
