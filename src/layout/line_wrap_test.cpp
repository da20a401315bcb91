#include "layout/line_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zol {
namespace {

// A line of tokens each `width` columns with one blank between them; a
// break may go before the tokens of `candidates`, each a continuation (two
// levels in from level 1, indent 2: column 6) unless anchored.
struct Piece {
  int Width;
  bool Candidate = false;
  int Depth = 0;
  WrapClass Class = WrapClass::Comma;
};

WrapLine MakeLine(int limit, const std::vector<Piece>& pieces) {
  WrapLine line;
  line.Limit = limit;
  line.Level = 1;
  int column = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (k > 0) ++column;
    line.Start.push_back(column);
    line.ByteColumn.push_back(column);
    column += pieces[k].Width;
    line.End.push_back(column);
    if (pieces[k].Candidate)
      line.Candidates.push_back({static_cast<uint32_t>(k), kNoAnchor, 3, 0,
                                 pieces[k].Depth, WrapAnchor::Fixed, pieces[k].Class});
  }
  return line;
}

std::string Breaks(const WrapLine& line) {
  LineWrapSearch search;
  std::vector<WrapBreak> breaks;
  search.Choose(line, &breaks);
  std::string out;
  for (const WrapBreak& b : breaks)
    out += std::to_string(b.At) + "@" + std::to_string(b.Level) + "+" +
           std::to_string(b.Offset) + " ";
  return out;
}

TEST(LineWrapSearch, FollowsTheOrderOfItsRules) {
  const WrapClass kOp = WrapClass::Operator, kAndOr = WrapClass::AndOr;
  const struct {
    const char* Name;
    int Limit;
    std::vector<Piece> Pieces;
    const char* Breaks;
  } cases[] = {
      {"a line that fits takes no break", 40, {{10}, {10, true}, {10, true}}, ""},
      {"the fewest lines: the last break that fits",
       24,
       {{8}, {8, true}, {8, true}, {8, true}},
       "2@3+0 "},
      {"the fewest lines still over the limit first, then the fewest lines",
       22,
       {{15}, {15, true}, {15, true}},
       "1@3+0 2@3+0 "},
      {"no break where the rest stays over anyway (one long string)",
       30,
       {{6}, {2, true}, {40, true}},
       ""},
      {"a shallower break before a deeper one, lines being equal",
       26,
       {{6}, {6, true, 1}, {6, true, 0}, {6, true, 1}},
       "2@3+0 "},
      {"after a comma before after an operator, and/or before others",
       26,
       {{6}, {6, true, 0, kOp}, {6, true, 0, WrapClass::Comma}, {6, true, 0, kAndOr}},
       "2@3+0 "},
      {"and/or before another operator",
       26,
       {{6}, {6, true, 0, kOp}, {6, true, 0, kAndOr}, {6, true, 0, kOp}},
       "2@3+0 "},
      {"the earliest differing break between equals",
       26,
       {{6}, {6, true}, {6, true}, {6, true}},
       "1@3+0 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Breaks(MakeLine(c.Limit, c.Pieces)), c.Breaks) << c.Name;
}

// Anchored candidates stand where their anchor's piece puts them.
TEST(LineWrapSearch, PlacesANewLineByItsAnchorsPiece) {
  // X := Foo(Aaaa, Bbbb) + Bar(Cccc, Dddd): a break after "+" puts Bar's
  // ( on a piece at level 3, so its elements' lines stand at level 5.
  WrapLine line = MakeLine(
      28, {{1}, {2}, {3}, {1}, {5}, {5}, {1}, {1}, {3, true}, {1}, {5}, {9, true}, {1}});
  line.Candidates[0] = {8, 0, 3, 0, 0, WrapAnchor::Item, WrapClass::Operator};
  line.Candidates[1] = {11, 9, 3, 0, 1, WrapAnchor::Paren, WrapClass::Comma};
  EXPECT_EQ(Breaks(line), "8@3+0 11@5+0 ");
  // A name of a list stands at the first name's column in its piece.
  WrapLine names = MakeLine(22, {{3}, {5}, {1}, {5}, {1}, {5, true}, {1}, {7}});
  names.Candidates[0] = {5, 1, 1, 4, 0, WrapAnchor::Name, WrapClass::Comma};
  EXPECT_EQ(Breaks(names), "5@1+4 ");
}

}  // namespace
}  // namespace zol
