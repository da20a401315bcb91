#include "zol-lsp/positions.h"

#include <gtest/gtest.h>

#include <string>

namespace zol::lsp {
namespace {

constexpr auto kUtf16 = PositionEncoding::Utf16;
constexpr auto kUtf8 = PositionEncoding::Utf8;

TEST(LineIndex, CountsLinesAtLfCrLfAndLoneCr) {
  struct Case {
    std::string Text;
    size_t Lines;
  };
  for (const Case& c : {Case{"", 1}, Case{"a", 1}, Case{"a\n", 2}, Case{"a\r\nb", 2},
                        Case{"a\rb\r", 3}, Case{"\r\n\r\n", 3}, Case{"a\n\rb", 3}}) {
    EXPECT_EQ(LineIndex(c.Text).LineCount(), c.Lines) << c.Text;
  }
  const LineIndex index("ab\r\ncd\r\n");
  EXPECT_EQ(index.LineContentEnd(0), 2u);  // before the CR
  EXPECT_EQ(index.LineStart(1), 4u);
  EXPECT_EQ(index.LineContentEnd(2), 8u);
  EXPECT_EQ(index.LineStart(9), 8u);  // past the last line: the end
}

struct PositionCase {
  std::string Text;
  Position At;
  PositionEncoding Encoding;
  size_t Offset;
};

// "é" is two bytes and one UTF-16 unit, "€" three bytes and one unit, "𝄞"
// four bytes and two units (a surrogate pair); 0xFF is no UTF-8 at all.
const PositionCase kPositions[] = {
    {"abc\ndef", {1, 2}, kUtf16, 6},
    {"abc\ndef", {1, 2}, kUtf8, 6},
    {"x\xC3\xA9y", {0, 2}, kUtf16, 3},         // after é
    {"x\xC3\xA9y", {0, 3}, kUtf8, 3},          // after é, counted in bytes
    {"\xE2\x82\xAC=1;\n", {0, 1}, kUtf16, 3},  // after €
    {"\xF0\x9D\x84\x9E;", {0, 2}, kUtf16, 4},  // after the pair
    {"\xF0\x9D\x84\x9E;", {0, 3}, kUtf16, 5},
    {"\xF0\x9D\x84\x9E;", {0, 4}, kUtf8, 4},
    {"a\xFF"
     "b",
     {0, 2},
     kUtf16,
     2},  // a stray byte is one character
    {"a\xC3"
     "b",
     {0, 2},
     kUtf16,
     2},                                   // so is a sequence cut short
    {"\xED\xA0\x80z", {0, 1}, kUtf16, 1},  // an encoded surrogate is three bytes
    {"ab\r\ncd", {0, 9}, kUtf16, 2},       // past the line's end: before its CR
    {"ab\r\ncd", {7, 0}, kUtf16, 6},       // past the last line: the text's end
    {"ab\rcd", {1, 1}, kUtf16, 4},         // a lone CR ends a line
    {"ab", {-1, 5}, kUtf16, 0},
};

TEST(LineIndex, OffsetOfCountsTheAgreedUnits) {
  for (const PositionCase& c : kPositions) {
    EXPECT_EQ(LineIndex(c.Text).OffsetOf(c.At, c.Encoding), c.Offset)
        << c.Text << " at " << c.At.Line << ":" << c.At.Character;
  }
}

TEST(LineIndex, PositionOfIsTheInverseAtCharacterBoundaries) {
  const std::string text = "a\xC3\xA9\r\n\xF0\x9D\x84\x9E\xFF\rz";
  const LineIndex index(text);
  for (const PositionEncoding encoding : {kUtf16, kUtf8}) {
    for (const size_t offset : {0u, 1u, 3u, 5u, 9u, 10u, 11u, 12u}) {
      const Position position = index.PositionOf(offset, encoding);
      EXPECT_EQ(index.OffsetOf(position, encoding), offset) << offset;
    }
  }
  EXPECT_EQ(index.PositionOf(9, kUtf16), (Position{1, 2}));
  EXPECT_EQ(index.PositionOf(9, kUtf8), (Position{1, 4}));
  EXPECT_EQ(index.PositionOf(4, kUtf16), (Position{0, 2}));  // between CR and LF
}

TEST(LineIndex, AMiddleOfASurrogatePairIsTheStartOfItsCharacter) {
  EXPECT_EQ(LineIndex("\xF0\x9D\x84\x9E").OffsetOf({0, 1}, kUtf16), 0u);
  EXPECT_EQ(LineIndex("x\xC3\xA9").OffsetOf({0, 2}, kUtf8), 1u);
}

}  // namespace
}  // namespace zol::lsp
