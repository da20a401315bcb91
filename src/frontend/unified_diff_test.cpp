/*
 * Checks the unified diff as exact text, so a change to a header, a range or a line mark shows as
 * a failed comparison. The tests go through one helper that collects the appended diff in a fresh
 * string. They cover the joining of hunks and the ranges of empty sides first, then how the file's
 * name is cleaned and quoted for the headers.
 */
#include "frontend/unified_diff.h"

#include <gtest/gtest.h>

namespace zol::frontend {
namespace {

std::string Diff(const std::string& name, std::string_view a, std::string_view b,
                 size_t context = 3) {
  std::string out;
  AppendUnifiedDiff(name, a, b, &out, context);
  return out;
}

// With no hunks the function returns before it writes the two name headers, so the result is
// wholly empty.
TEST(UnifiedDiff, EqualTextsGiveNothing) {
  EXPECT_EQ(Diff("a.pas", "x\n", "x\n"), "");
  EXPECT_EQ(Diff("a.pas", "", ""), "");
}

TEST(UnifiedDiff, HunksWithContextJoinedWhenTheyMeet) {
  const std::string old_text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n";
  const std::string new_text = "1\nTWO\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n16\n";
  EXPECT_EQ(Diff("src/a.pas", old_text, new_text),
            "--- src/a.pas\n+++ src/a.pas\n"
            "@@ -1,5 +1,5 @@\n 1\n-2\n+TWO\n 3\n 4\n 5\n"
            "@@ -12,5 +12,4 @@\n 12\n 13\n 14\n-15\n 16\n");
  // With a gap of six lines, two hunks of context three meet and join.
  EXPECT_EQ(Diff("a", "a\nb\nc\nd\ne\nf\ng\nh\n", "A\nb\nc\nd\ne\nf\ng\nH\n"),
            "--- a\n+++ a\n@@ -1,8 +1,8 @@\n-a\n+A\n b\n c\n d\n e\n f\n g\n-h\n+H\n");
}

TEST(UnifiedDiff, EmptySidesAndMissingLineEnds) {
  EXPECT_EQ(Diff("n", "", "a\n"), "--- n\n+++ n\n@@ -0,0 +1 @@\n+a\n");
  EXPECT_EQ(Diff("n", "a\nb\n", ""), "--- n\n+++ n\n@@ -1,2 +0,0 @@\n-a\n-b\n");
  EXPECT_EQ(Diff("n", "a\nb", "a\nB\n"),
            "--- n\n+++ n\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+B\n");
  EXPECT_EQ(Diff("n", "a\r\n", "a\n", 0), "--- n\n+++ n\n@@ -1 +1 @@\n-a\r\n+a\n");
  // Without context the new side is empty, so its range names the line before the deletion: 1,0.
  EXPECT_EQ(Diff("n", "a\nb\nc\n", "a\nc\n", 0), "--- n\n+++ n\n@@ -2 +1,0 @@\n-b\n");
}

// git apply refuses a path with a "." component; patch reads either.
TEST(UnifiedDiff, DotComponentsAndRepeatedSlashesAreLeftOut) {
  // Only a component that is exactly "." goes: ".." and a name that merely starts with a dot stay.
  const struct {
    const char* name;
    const char* label;
  } cases[] = {
      {"./a.pas", "a.pas"},           {"././src//./a.pas", "src/a.pas"},
      {"/abs/./a.pas", "/abs/a.pas"}, {"../up/a.pas", "../up/a.pas"},
      {"src/a.pas", "src/a.pas"},     {".hidden.pas", ".hidden.pas"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Diff(c.name, "a\n", "b\n"), std::string("--- ") + c.label + "\n+++ " +
                                              c.label + "\n@@ -1 +1 @@\n-a\n+b\n")
        << c.name;
  }
}

TEST(UnifiedDiff, ANameWithBlanksEndsInATab) {
  EXPECT_EQ(Diff("my file.pas", "a\n", "b\n"),
            "--- my file.pas\t\n+++ my file.pas\t\n@@ -1 +1 @@\n-a\n+b\n");
}

// A name that would break its header line, or be read as quoted, is quoted
// C-style; bytes above 127 stay as they are.
TEST(UnifiedDiff, ANameWithControlCharactersIsQuoted) {
  // Other control bytes become three octal digits: 0x1b is 27, or 0, 3, 3. A quoted name gets no
  // TAB after it, even when it holds a space.
  const struct {
    std::string name;
    std::string label;
  } cases[] = {
      {"a\nb.pas", "\"a\\nb.pas\""},
      {"tab\tand space.pas", "\"tab\\tand space.pas\""},
      {"c\\d.pas", "\"c\\\\d.pas\""},
      {"\"q\".pas", "\"\\\"q\\\".pas\""},
      {std::string("e\x1b\x7f\r.pas"), "\"e\\033\\177\\r.pas\""},
      {"caf\xc3\xa9.pas", "caf\xc3\xa9.pas"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Diff(c.name, "a\n", "b\n"),
              "--- " + c.label + "\n+++ " + c.label + "\n@@ -1 +1 @@\n-a\n+b\n");
  }
}

}  // namespace
}  // namespace zol::frontend
