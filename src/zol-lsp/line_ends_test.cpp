/*
 * Runs the real engine through FormatKeepingLineEnds, once against fixed expected texts and once
 * by comparing the LF and CR LF results of the same program.
 */
#include "zol-lsp/line_ends.h"

#include <gtest/gtest.h>

#include <string>

namespace zol::lsp {
namespace {

TEST(FormatKeepingLineEnds, GivesTheDocumentItsOwnLineEnds) {
  struct Case {
    std::string Text;
    std::string Formatted;
  };
  const Case cases[] = {
      // CR LF text is formatted as it is.
      {"begin x:=1;y:=2 end.\r\n", "BEGIN\r\n  x := 1;\r\n  y := 2 END.\r\n"},
      // LF text: the CR LF result with LF line ends, no extra lines.
      {"begin x:=1;y:=2 end.\n", "BEGIN\n  x := 1;\n  y := 2 END.\n"},
      {"begin\nx:=1\nend.", "BEGIN\n  x := 1\nEND."},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The output string starts with content, so a function that appended instead of replacing
    // would fail, even for the empty document.
    std::string formatted = "left over";
    const Outcome outcome = FormatKeepingLineEnds(c.Text, Options{}, &formatted);
    EXPECT_EQ(outcome.Status, 0) << outcome.Message;
    EXPECT_EQ(formatted, c.Formatted) << c.Text;
  }
}

TEST(FormatKeepingLineEnds, LfTextMatchesTheCrLfResultWithoutItsCrs) {
  const std::string lf =
      "program p;\nvar i:integer;\nbegin\nfor i:=1 to 3 do writeln(i)\nend.\n";
  std::string crlf;
  // Each LF becomes CR LF, so the two inputs differ in their line ends alone.
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string from_lf, from_crlf;
  ASSERT_EQ(FormatKeepingLineEnds(lf, Options{}, &from_lf).Status, 0);
  ASSERT_EQ(FormatKeepingLineEnds(crlf, Options{}, &from_crlf).Status, 0);
  std::string stripped;
  for (const char c : from_crlf)
    if (c != '\r') stripped += c;
  EXPECT_EQ(from_lf, stripped);
  // Guards against a comparison that holds because neither result has a line end.
  EXPECT_NE(from_lf.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace zol::lsp
