#include "frontend/line_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace zol::frontend {
namespace {

std::string Shown(const std::vector<DiffHunk>& hunks) {
  std::string text;
  for (const DiffHunk& h : hunks) {
    text.append("[").append(std::to_string(h.OldStart)).append("+");
    text.append(std::to_string(h.OldCount))
        .append(" ")
        .append(std::to_string(h.NewStart));
    text.append("+").append(std::to_string(h.NewCount)).append("]");
  }
  return text;
}

// Replays the hunks on the old text; must give the new text.
std::string Applied(std::string_view old_text, std::string_view new_text,
                    const std::vector<DiffHunk>& hunks) {
  const std::vector<std::string_view> a = SplitLines(old_text), b = SplitLines(new_text);
  std::string result;
  size_t next = 0;
  for (const DiffHunk& h : hunks) {
    for (; next < h.OldStart; ++next) result += a[next];
    for (size_t j = 0; j < h.NewCount; ++j) result += b[h.NewStart + j];
    next = h.OldStart + h.OldCount;
  }
  for (; next < a.size(); ++next) result += a[next];
  return result;
}

size_t Edits(const std::vector<DiffHunk>& hunks) {
  size_t edits = 0;
  for (const DiffHunk& h : hunks) edits += h.OldCount + h.NewCount;
  return edits;
}

// The fewest deletions plus insertions, by the longest common subsequence.
size_t FewestEdits(const std::vector<std::string_view>& a,
                   const std::vector<std::string_view>& b) {
  std::vector<std::vector<size_t>> lcs(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = a.size(); i-- > 0;) {
    for (size_t j = b.size(); j-- > 0;) {
      lcs[i][j] =
          a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    }
  }
  return a.size() + b.size() - 2 * lcs[0][0];
}

TEST(SplitLines, EachLineKeepsItsEnd) {
  EXPECT_EQ(SplitLines(""), std::vector<std::string_view>{});
  EXPECT_EQ(SplitLines("a\r\nb\nc"),
            (std::vector<std::string_view>{"a\r\n", "b\n", "c"}));
  EXPECT_EQ(SplitLines("\n\n"), (std::vector<std::string_view>{"\n", "\n"}));
}

TEST(DiffLines, Hunks) {
  const struct {
    const char* old_text;
    const char* new_text;
    const char* hunks;
  } cases[] = {
      {"a\nb\n", "a\nb\n", ""},
      {"", "", ""},
      {"", "a\n", "[0+0 0+1]"},
      {"a\n", "", "[0+1 0+0]"},
      {"a\nb\nc\n", "a\nx\nc\n", "[1+1 1+1]"},
      {"a\nb\nc\n", "a\nc\n", "[1+1 1+0]"},
      {"a\nc\n", "a\nb\nc\n", "[1+0 1+1]"},
      {"a\nb\n", "a\nb\nc\n", "[2+0 2+1]"},
      {"a\nb\nc\nd\ne\n", "A\nb\nc\nd\nE\n", "[0+1 0+1][4+1 4+1]"},
      // Only the line ends differ: every line changes.
      {"a\r\nb\r\n", "a\nb\n", "[0+2 0+2]"},
      // A last line without LF differs from the same line with one.
      {"a\nb", "a\nb\n", "[1+1 1+1]"},
      {"x\na\nb\nc\n", "a\nb\nc\nx\n", "[0+1 0+0][4+0 3+1]"},
  };
  for (const auto& c : cases) {
    const std::vector<DiffHunk> hunks = DiffLines(c.old_text, c.new_text);
    EXPECT_EQ(Shown(hunks), c.hunks) << c.old_text << " -> " << c.new_text;
    EXPECT_EQ(Applied(c.old_text, c.new_text, hunks), c.new_text);
  }
}

// Random texts over a small alphabet of lines: the hunks rebuild the new
// text, change no more lines than the fewest possible, and never touch.
TEST(DiffLines, RandomTextsGetAShortestScript) {
  std::mt19937 random(15);
  const char* alphabet[] = {"a\n", "b\n", "c\n", "d\n", "e\r\n"};
  for (int round = 0; round < 400; ++round) {
    std::string texts[2];
    for (std::string& text : texts) {
      const int lines = static_cast<int>(random() % 30);
      for (int i = 0; i < lines; ++i) text += alphabet[random() % (round % 4 + 2)];
    }
    const std::vector<DiffHunk> hunks = DiffLines(texts[0], texts[1]);
    ASSERT_EQ(Applied(texts[0], texts[1], hunks), texts[1])
        << texts[0] << "|" << texts[1];
    ASSERT_EQ(Edits(hunks), FewestEdits(SplitLines(texts[0]), SplitLines(texts[1])));
    for (size_t i = 1; i < hunks.size(); ++i) {
      ASSERT_GT(hunks[i].OldStart, hunks[i - 1].OldStart + hunks[i - 1].OldCount);
      ASSERT_GT(hunks[i].NewStart, hunks[i - 1].NewStart + hunks[i - 1].NewCount);
    }
  }
}

// Two large texts with few lines in common: past the cost bound the script
// may be longer than the shortest, but it still rebuilds the new text.
TEST(DiffLines, VeryDifferentLargeTextsStillRebuild) {
  std::mt19937 random(7);
  std::string texts[2];
  for (std::string& text : texts) {
    for (int i = 0; i < 20000; ++i) text += std::to_string(random() % 5000) + "\n";
  }
  const std::vector<DiffHunk> hunks = DiffLines(texts[0], texts[1]);
  EXPECT_EQ(Applied(texts[0], texts[1], hunks), texts[1]);
}

}  // namespace
}  // namespace zol::frontend
