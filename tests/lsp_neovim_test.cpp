// A real client: Neovim's built-in LSP client (headless) opens a Pascal file,
// formats it through zol-lsp on save or formats a range of its lines, and
// writes it. The file must come out as the formatter's own result with the
// same options: what zolfmt writes. Skipped when Neovim is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lsp_client.h"
#include "support/scratch_dir.h"
#include "support/zolfmt_process.h"

namespace zol_test {
namespace {

const std::string kAscii =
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

// Two-byte, three-byte and four-byte characters (the last two UTF-16 units)
// before the places where the text changes.
const std::string kUtf8 =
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

std::string WithCrLf(const std::string& text) {
  std::string converted;
  for (const char c : text)
    converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}

std::string ReplacedAll(std::string text, const std::string& old,
                        const std::string& now) {
  for (size_t at = 0; (at = text.find(old, at)) != std::string::npos; at += now.size())
    text.replace(at, old.size(), now);
  return text;
}

// What zolfmt writes for the file `name` in `dir` when it holds `text`. The
// LF result of a text without CR is, by zolfmt's own definition, its CR LF
// result with every CR LF made LF; it is taken that way, from the CR LF
// text, so that the comparison rests on the CR LF output alone.
std::string WhatZolfmtWrites(const ScratchDir& dir, const std::string& name,
                             const std::string& text) {
  const bool lf = text.find('\r') == std::string::npos;
  dir.Write(name, lf ? WithCrLf(text) : text);
  ZolfmtRun run;
  run.Args = {"--line-ends=crlf", name};
  run.WorkDir = dir.Path();
  const zol_test::ZolfmtResult result = RunZolfmt(run);
  EXPECT_EQ(result.Status, 0) << result.Stderr;
  return lf ? ReplacedAll(result.Stdout, "\r\n", "\n") : result.Stdout;
}

// The lines of `text`, each with its line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// `text` with the leading blanks of lines [first, last] (0-based) taken off.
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

bool NeovimInstalled() {
  std::string output;
  return RunProgram({"nvim", "--version"}, {}, std::chrono::seconds(30), &output) == 0;
}

class Neovim : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NeovimInstalled())
      GTEST_SKIP() << "Neovim is not installed (scripts/test installs it)";
  }

  // Opens `name` in Neovim and formats it through zol-lsp; `change` and
  // `range` as the script's ZOL_CHANGE and ZOL_RANGE. Returns the file as
  // Neovim wrote it.
  std::string FormatInNeovim(const std::string& name, const std::string& text,
                             const std::string& change, const std::string& range) {
    dir_.Write(name, text);
    const std::string report = dir_.At("report");
    const std::string home = dir_.At("home");
    std::filesystem::create_directories(home);
    // Neovim keeps its state, logs and data inside the scratch folder.
    const std::vector<std::pair<std::string, std::string>> env = {
        {"ZOL_LSP", ZOL_LSP_BINARY},
        {"ZOL_FILE", dir_.At(name)},
        {"ZOL_CHANGE", change},
        {"ZOL_RANGE", range},
        {"ZOL_REPORT", report},
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/config"},
        {"XDG_DATA_HOME", home + "/data"},
        {"XDG_STATE_HOME", home + "/state"},
        {"XDG_CACHE_HOME", home + "/cache"}};
    std::string output;
    const int status = RunProgram({"nvim", "--headless", "--clean", "-n", "-i", "NONE",
                                   "-c", "luafile " ZOL_LSP_NEOVIM_SCRIPT},
                                  env, std::chrono::seconds(120), &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(dir_.Read("report").value_or("no report"), "exit 0\n") << output;
    return dir_.Read(name).value_or("");
  }

  ScratchDir dir_;
};

TEST_F(Neovim, FormatOnSaveWritesWhatTheFormatterWrites) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Old, New;  // a change made in Neovim before the save
  };
  const Case cases[] = {
      {"ascii-lf.pas", kAscii, "n:=0", "n:=1"},
      {"ascii-crlf.pas", WithCrLf(kAscii), "n:=0", "n:=1"},
      {"utf8-lf.pas", kUtf8, "total:=0", "total:=100"},
      {"utf8-crlf.pas", WithCrLf(kUtf8), "total:=0", "total:=100"},
  };
  for (const Case& c : cases) {
    const std::string changed = ReplacedAll(c.Text, c.Old, c.New);
    const std::string expected = WhatZolfmtWrites(dir_, c.Name, changed);
    ASSERT_NE(expected, changed) << c.Name;
    EXPECT_EQ(FormatInNeovim(c.Name, c.Text, c.Old + "/" + c.New, ""), expected)
        << c.Name;
  }
}

TEST_F(Neovim, RangeFormattingChangesOnlyThoseLines) {
  struct Case {
    const char* Name;
    std::string Text;
    size_t First, Last;            // the range, 0-based lines
    size_t OtherFirst, OtherLast;  // lines left unformatted outside it
  };
  const Case cases[] = {
      {"range-ascii-lf.pas", kAscii, 3, 5, 11, 13},
      {"range-utf8-crlf.pas", WithCrLf(kUtf8), 7, 8, 11, 14},
  };
  for (const Case& c : cases) {
    // A formatted file with two groups of lines unindented; only the group
    // inside the range gets its indentation back.
    const std::string formatted = WhatZolfmtWrites(dir_, c.Name, c.Text);
    const std::string outside = Unindented(formatted, c.OtherFirst, c.OtherLast);
    const std::string both = Unindented(outside, c.First, c.Last);
    const std::string range =
        std::to_string(c.First + 1) + "," + std::to_string(c.Last + 1);
    EXPECT_EQ(FormatInNeovim(c.Name, both, "", range), outside) << c.Name;
  }
}

}  // namespace
}  // namespace zol_test
