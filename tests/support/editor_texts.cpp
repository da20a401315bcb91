/*
 * Supplies two fixed Pascal programs and obtains the text an editor must arrive at by running
 * zolfmt on a copy in a scratch directory. WhatZolfmtWrites joins the parts: it writes the file,
 * runs the tool there and hands back its standard output, with the line-end helpers applied before
 * and after for an LF text. Unindented then derives a variant of such a text, splitting it with
 * Lines and joining it again.
 */
#include "support/editor_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/zolfmt_process.h"

namespace zol_test {

const std::string& AsciiProgram() {
  static const std::string text =
      "program Inventory;\n"
      "uses crt;\n"
      "type\n"
      "TItem=record\n"
      "name:string[20];\n"
      "count:integer;\n"
      "end;\n"
      "var item:TItem;\n"
      "n:integer;\n"
      "procedure Show(var it:TItem);\n"
      "begin\n"
      "with it do\n"
      "if count>0 then writeln(name:20,count:5)\n"
      "else writeln(name:20,' (none)');\n"
      "end;\n"
      "begin\n"
      "n:=0;\n"
      "repeat\n"
      "inc(n);\n"
      "write('Name: ');readln(item.name);\n"
      "item.count:=n*2;\n"
      "Show(item)\n"
      "until (n=10) or (item.name='');\n"
      "end.\n";
  return text;
}

const std::string& Utf8Program() {
  // A hex escape takes in every hex digit that follows it, so a letter a to f must not be put
  // right after one; the text here goes on with other characters.
  static const std::string text =
      "program Caf\xC3\xA9;\n"
      "{ Prices in \xE2\x82\xAC, a clef: \xF0\x9D\x84\x9E }\n"
      "const Name='Caf\xC3\xA9 \xC3\xA0 la carte';\n"
      "var s:string;total:integer;\n"
      "procedure Show(const t:string);\n"
      "begin\n"
      "if t<>'' then\n"
      "writeln('\xC2\xAB',t,'\xC2\xBB')\n"
      "end;\n"
      "begin\n"
      "s:='\xF0\x9D\x84\x9E d\xC3\xA9j\xC3\xA0 vu';total:=0;\n"
      "{ \xC3\xA9t\xC3\xA9 } total:=total+1;\n"
      "Show(s);writeln(' \xF0\x9D\x84\x9E ',total);\n"
      "end.\n";
  return text;
}

// Meant for LF text: a CR already before an LF stays, giving CR CR LF.
std::string WithCrLf(const std::string& text) {
  std::string converted;
  for (const char c : text)
    converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}

std::string ReplacedAll(std::string text, const std::string& old,
                        const std::string& now) {
  // The search resumes after the inserted text, so LF to CR LF does not find its own LF again.
  // `old` must not be empty: it would be found at every position and the loop would not end.
  for (size_t at = 0; (at = text.find(old, at)) != std::string::npos; at += now.size())
    text.replace(at, old.size(), now);
  return text;
}

// The LF result of a text without CR is, by zolfmt's own definition, its
// CR LF result with every CR LF made LF; it is taken that way, from the CR LF
// text, so that the comparison rests on the CR LF output alone.
std::string WhatZolfmtWrites(const ScratchDir& dir, const std::string& name,
                             const std::string& text, const std::string& style) {
  const bool lf = text.find('\r') == std::string::npos;
  dir.Write(name, lf ? WithCrLf(text) : text);
  ZolfmtRun run;
  run.Args = {"--line-ends=crlf", name};
  if (!style.empty()) run.Args.insert(run.Args.begin(), "--style=" + style);
  run.WorkDir = dir.Path();
  const ZolfmtResult result = RunZolfmt(run);
  EXPECT_EQ(result.Status, 0) << result.Stderr;
  return lf ? ReplacedAll(result.Stdout, "\r\n", "\n") : result.Stdout;
}

namespace {

// The lines of `text`, each with its line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    // With no LF left, find gives npos and the minimum picks the last byte: "a\nb" is cut at 2,
    // then at 3. The loop condition keeps size() - 1 from wrapping.
    const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

}  // namespace

std::string Unindented(const std::string& text, size_t first, size_t last) {
  std::vector<std::string> lines = Lines(text);
  std::string result;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i >= first && i <= last) {
      EXPECT_EQ(lines[i][0], ' ') << "line " << i << " has no indentation to take off";
      lines[i].erase(0, lines[i].find_first_not_of(' '));
    }
    result += lines[i];
  }
  return result;
}

}  // namespace zol_test
