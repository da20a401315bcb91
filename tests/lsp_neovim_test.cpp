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
#include "support/editor_texts.h"
#include "support/scratch_dir.h"

namespace zol_test {
namespace {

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

  // Opens `name` in Neovim and formats it through zol-lsp; `change`, `range`
  // and `style` as the script's ZOL_CHANGE, ZOL_RANGE and ZOL_STYLE. Returns
  // the file as Neovim wrote it.
  std::string FormatInNeovim(const std::string& name, const std::string& text,
                             const std::string& change, const std::string& range,
                             const std::string& style = "") {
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
        {"ZOL_STYLE", style},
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
      {"ascii-lf.pas", AsciiProgram(), "n:=0", "n:=1"},
      {"ascii-crlf.pas", WithCrLf(AsciiProgram()), "n:=0", "n:=1"},
      {"utf8-lf.pas", Utf8Program(), "total:=0", "total:=100"},
      {"utf8-crlf.pas", WithCrLf(Utf8Program()), "total:=0", "total:=100"},
  };
  for (const Case& c : cases) {
    const std::string changed = ReplacedAll(c.Text, c.Old, c.New);
    const std::string expected = WhatZolfmtWrites(dir_, c.Name, changed);
    ASSERT_NE(expected, changed) << c.Name;
    EXPECT_EQ(FormatInNeovim(c.Name, c.Text, c.Old + "/" + c.New, ""), expected)
        << c.Name;
  }
}

// With the classic layout, named in the client's settings: its line
// breaks are the same for a file formatted once and with some lines
// unindented, so that a range is the same lines before and after.
TEST_F(Neovim, RangeFormattingChangesOnlyThoseLines) {
  struct Case {
    const char* Name;
    std::string Text;
    size_t First, Last;            // the range, 0-based lines
    size_t OtherFirst, OtherLast;  // lines left unformatted outside it
  };
  const Case cases[] = {
      {"range-ascii-lf.pas", AsciiProgram(), 3, 5, 11, 13},
      {"range-utf8-crlf.pas", WithCrLf(Utf8Program()), 7, 8, 11, 14},
  };
  for (const Case& c : cases) {
    // A formatted file with two groups of lines unindented; only the group
    // inside the range gets its indentation back.
    const std::string formatted = WhatZolfmtWrites(dir_, c.Name, c.Text, "classic");
    const std::string outside = Unindented(formatted, c.OtherFirst, c.OtherLast);
    const std::string both = Unindented(outside, c.First, c.Last);
    const std::string range =
        std::to_string(c.First + 1) + "," + std::to_string(c.Last + 1);
    EXPECT_EQ(FormatInNeovim(c.Name, both, "", range, "classic"), outside) << c.Name;
  }
}

}  // namespace
}  // namespace zol_test
