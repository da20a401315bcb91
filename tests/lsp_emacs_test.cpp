// A second real client: Emacs with eglot, set up by the README's own
// init.el text, opens a Pascal file and formats it through zol-lsp on save,
// by the whole-buffer command, or a region of its lines, and saves it. The
// file must come out as what zolfmt writes. Skipped when Emacs or eglot is
// not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lsp_client.h"
#include "support/editor_texts.h"
#include "support/scratch_dir.h"

namespace zol_test {
namespace {

namespace fs = std::filesystem;

// The README's first elisp block after its eglot heading.
std::string ReadmeEmacsSetUp() {
  std::ifstream readme(ZOL_SOURCE_DIR "/README.md");
  std::string line, block;
  bool found = false, inside = false;
  while (std::getline(readme, line)) {
    if (line.find("**Emacs** (eglot") != std::string::npos) found = true;
    if (found && !inside && line == "```elisp") {
      inside = true;
    } else if (inside && line == "```") {
      break;
    } else if (inside) {
      block += line + "\n";
    }
  }
  return block;
}

bool EmacsWithEglotInstalled() {
  std::string output;
  return RunProgram({"emacs", "--batch", "--eval",
                     "(progn (package-activate-all) (require 'eglot))"},
                    {}, std::chrono::seconds(60), &output) == 0;
}

struct EmacsRun {
  std::string File;    // as Emacs saved it
  std::string Report;  // the script's report
};

class Emacs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EmacsWithEglotInstalled())
      GTEST_SKIP()
          << "Emacs with eglot is not installed (scripts/test installs emacs-nox "
             "and elpa-eglot)";
    const std::string set_up = ReadmeEmacsSetUp();
    ASSERT_NE(set_up.find("zol-lsp"), std::string::npos)
        << "no eglot set-up in the README";
    // Emacs keeps its state in a home of its own, and finds zol-lsp on the
    // PATH as the set-up names it.
    dir_.Write("home/.emacs.d/init.el", set_up);
    fs::create_directories(dir_.At("bin"));
    fs::create_symlink(ZOL_LSP_BINARY, dir_.At("bin/zol-lsp"));
  }

  // Opens `name`, holding `text`, in Emacs; `change`, `how` and `style` as
  // the script's ZOL_CHANGE, ZOL_HOW and ZOL_STYLE.
  EmacsRun FormatInEmacs(const std::string& name, const std::string& text,
                         const std::string& change, const std::string& how,
                         const std::string& style = "") {
    dir_.Write("project/" + name, text);
    const char* path = std::getenv("PATH");
    const std::vector<std::pair<std::string, std::string>> env = {
        {"ZOL_FILE", dir_.At("project/" + name)},
        {"ZOL_CHANGE", change},
        {"ZOL_HOW", how},
        {"ZOL_STYLE", style},
        {"ZOL_REPORT", dir_.At("report")},
        {"HOME", dir_.At("home")},
        {"PATH", dir_.At("bin") + ":" + (path ? path : "/usr/bin:/bin")}};
    std::string output;
    const int status = RunProgram({"emacs", "--batch", "-l", ZOL_LSP_EMACS_SCRIPT}, env,
                                  std::chrono::seconds(300), &output);
    EmacsRun run{dir_.Read("project/" + name).value_or(""),
                 dir_.Read("report").value_or("no report")};
    EXPECT_EQ(status, 0) << run.Report << output;
    EXPECT_NE(run.Report.find("\nexit 0\n"), std::string::npos) << run.Report << output;
    return run;
  }

  ScratchDir dir_;
};

TEST_F(Emacs, EveryPascalExtensionIsFormattedOnSave) {
  struct Case {
    const char* Name;
    const char* Mode;
  };
  const Case cases[] = {
      {"a.pas", "pascal-mode"},  {"b.pp", "pascal-mode"},   {"c.inc", "pascal-mode"},
      {"d.lpr", "pascal-mode"},  {"e.dpr", "opascal-mode"}, {"F.PAS", "pascal-mode"},
      {"G.Dpr", "opascal-mode"},
  };
  const std::string changed = ReplacedAll(AsciiProgram(), "n:=0", "n:=1");
  for (const Case& c : cases) {
    const std::string expected = WhatZolfmtWrites(dir_, c.Name, changed);
    ASSERT_NE(expected, changed) << c.Name;
    const EmacsRun run = FormatInEmacs(c.Name, AsciiProgram(), "n:=0/n:=1", "save");
    EXPECT_EQ(run.File, expected) << c.Name;
    EXPECT_EQ(run.Report.substr(0, run.Report.find('\n')), std::string("mode ") + c.Mode)
        << c.Name;
  }
}

TEST_F(Emacs, OnSaveAndTheBufferCommandWriteWhatTheFormatterWrites) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Old, New;  // a change made in Emacs before formatting
    const char* How;
  };
  const Case cases[] = {
      {"ascii-crlf.pas", WithCrLf(AsciiProgram()), "n:=0", "n:=1", "save"},
      {"utf8-lf.pas", Utf8Program(), "total:=0", "total:=100", "save"},
      {"utf8-crlf.pp", WithCrLf(Utf8Program()), "total:=0", "total:=100", "save"},
      {"ascii-lf.pas", AsciiProgram(), "", "", "buffer"},
      {"utf8-crlf.pas", WithCrLf(Utf8Program()), "", "", "buffer"},
      {"utf8-lf.dpr", Utf8Program(), "total:=0", "total:=100", "buffer"},
  };
  for (const Case& c : cases) {
    const std::string changed =
        c.Old.empty() ? c.Text : ReplacedAll(c.Text, c.Old, c.New);
    const std::string expected = WhatZolfmtWrites(dir_, c.Name, changed);
    ASSERT_NE(expected, changed) << c.Name;
    const std::string change = c.Old.empty() ? "" : c.Old + "/" + c.New;
    EXPECT_EQ(FormatInEmacs(c.Name, c.Text, change, c.How).File, expected) << c.Name;
  }
}

// With the classic layout, named in the client's settings (see the Neovim
// test of ranges).
TEST_F(Emacs, RegionFormattingChangesOnlyThoseLines) {
  struct Case {
    const char* Name;
    std::string Text;
    size_t First, Last;            // the region, 0-based lines
    size_t OtherFirst, OtherLast;  // lines left unformatted outside it
  };
  const Case cases[] = {
      {"range-ascii-lf.pas", AsciiProgram(), 3, 5, 11, 13},
      {"range-utf8-crlf.pas", WithCrLf(Utf8Program()), 7, 8, 11, 14},
      {"range-utf8-lf.pas", Utf8Program(), 11, 14, 7, 8},
  };
  for (const Case& c : cases) {
    // A formatted file with two groups of lines unindented; only the group
    // inside the region gets its indentation back.
    const std::string formatted = WhatZolfmtWrites(dir_, c.Name, c.Text, "classic");
    const std::string outside = Unindented(formatted, c.OtherFirst, c.OtherLast);
    const std::string both = Unindented(outside, c.First, c.Last);
    const std::string region =
        std::to_string(c.First + 1) + "," + std::to_string(c.Last + 1);
    EXPECT_EQ(FormatInEmacs(c.Name, both, "", region, "classic").File, outside) << c.Name;
  }
}

// The largest unit of Free Pascal's sources, formatted for the first time:
// nearly every line changes. The time the format took is printed; it is
// measured, not asserted (the run's time limit only catches a hang).
TEST_F(Emacs, FirstFormatOfALargeUnit) {
  fs::path unit;
  std::error_code error;
  for (const fs::directory_entry& version :
       fs::directory_iterator("/usr/share/fpcsrc", error)) {
    const fs::path candidate = version.path() / "packages/pastojs/tests/tcmodules.pas";
    if (fs::is_regular_file(candidate)) unit = candidate;
  }
  if (unit.empty())
    GTEST_SKIP() << "Free Pascal's sources are not installed (fpc-source)";
  std::ifstream in(unit, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string expected = WhatZolfmtWrites(dir_, "tcmodules.pas", text.str());
  const EmacsRun run = FormatInEmacs("tcmodules.pas", text.str(), "", "buffer");
  EXPECT_TRUE(run.File == expected) << "Emacs's result differs from zolfmt's";
  const size_t at = run.Report.find("seconds ");
  ASSERT_NE(at, std::string::npos) << run.Report;
  std::cout << "first format of " << unit.filename().string() << " in Emacs: "
            << run.Report.substr(at + 8, run.Report.find('\n', at) - at - 8) << " s\n";
}

}  // namespace
}  // namespace zol_test
