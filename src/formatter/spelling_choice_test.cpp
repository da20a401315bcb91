#include "formatter/spelling_choice.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/run_memory.h"
#include "dictionary/dictionaries.h"
#include "dictionary/standard_identifiers.h"
#include "formatter/word_scan.h"
#include "formatter/word_state.h"
#include "support/formatting.h"
#include "support/random_text.h"
#include "zol/zol.h"

namespace zol {
namespace {

using zol_test::Formatted;
using zol_test::RandomText;
using zol_test::TurboPascalPieces;

Options WithOptions(bool mixed_case, std::string from = "", std::string to = "") {
  Options options;
  options.UpperCaseKeywords = !mixed_case;
  options.SubstituteFrom = std::move(from);
  options.SubstituteToAsWritten = std::move(to);
  return options;
}

// The runs of letters, digits and '_' of `text`, in order: the words as
// written, whatever the layout around them.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    const bool word_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_';
    if (word_char) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

struct WordsCase {
  std::string input;
  std::vector<std::string> by_default;
  std::vector<std::string> mixed_case;
};

void CheckWords(const std::vector<WordsCase>& cases, const std::string& from = "",
                const std::string& to = "") {
  for (const WordsCase& c : cases) {
    EXPECT_EQ(Words(Formatted(c.input, WithOptions(false, from, to))), c.by_default)
        << "input '" << c.input << "', -s '" << from << "' '" << to << "'";
    EXPECT_EQ(Words(Formatted(c.input, WithOptions(true, from, to))), c.mixed_case)
        << "input '" << c.input << "' with -m, -s '" << from << "' '" << to << "'";
  }
}

TEST(SpellingChoice, StandardIdentifiersInUpperOrTableCaseOthersAsFirstWritten) {
  const std::string long_word = "q" + std::string(299, 'W');
  const std::string long_upper = "Q" + std::string(299, 'W');
  CheckWords({
      {"writeln WriteLn WRITELN",
       {"WRITELN", "WRITELN", "WRITELN"},
       {"WriteLn", "WriteLn", "WriteLn"}},
      {"begin End", {"BEGIN", "END"}, {"Begin", "End"}},
      {"integer, sizeof, getpallette",
       {"INTEGER", "SIZEOF", "GETPALLETTE"},
       {"Integer", "SizeOf", "GetPallette"}},
      {"myVar, MYVAR, myvar", {"myVar", "myVar", "myVar"}, {"myVar", "myVar", "myVar"}},
      {"Total, total", {"Total", "Total"}, {"Total", "Total"}},
      {"Integer, INTEGER, iNtEgEr",
       {"INTEGER", "INTEGER", "INTEGER"},
       {"Integer", "Integer", "Integer"}},
      // A standard identifier at the start of a word does not make it one.
      {"writeln2, WRITELN2, IntegerList, integerlist",
       {"writeln2", "writeln2", "IntegerList", "IntegerList"},
       {"writeln2", "writeln2", "IntegerList", "IntegerList"}},
      // The table's odd spellings are written as they stand; a near miss is
      // an ordinary word.
      {"chdir getfattr seekeoln setfattr shl shr bar3d getpalette",
       {"CHDIR", "GETFATTR", "SEEKEOLN", "SETFATTR", "SHL", "SHR", "BAR3D", "getpalette"},
       {"Chdir", "GetFattr", "SeekEOLn", "SetFAttr", "ShL", "ShR", "Bar3D",
        "getpalette"}},
      // Comments and string literals record no spelling.
      {"{MyVar} 'Total' myvar MYVAR total",
       {"MyVar", "Total", "myvar", "myvar", "total"},
       {"MyVar", "Total", "myvar", "myvar", "total"}},
      {long_word + " " + long_upper, {long_word, long_word}, {long_word, long_word}},
  });
}

TEST(SpellingChoice, WordsInsideNumbersAreNormalisedLikeIdentifiers) {
  const std::string hex = Formatted("x := $ff + $FF;\r\ny := $Ab + ab;\r\n", {});
  EXPECT_NE(hex.find("$ff + $ff;"), std::string::npos) << hex;
  EXPECT_NE(hex.find("$Ab + Ab;"), std::string::npos) << hex;
  CheckWords({
      {"x := $1F + f", {"x", "1F", "F"}, {"x", "1F", "F"}},
      {"x := 1e10; E10 := 0", {"x", "1e10", "e10", "0"}, {"x", "1e10", "e10", "0"}},
  });
}

TEST(Substitution, ReplacesWholeWordsInAnyCapitalisation) {
  CheckWords(
      {
          {"foo FOO fOo FooBar Foo2 _Foo FOOBAR",
           {"Qux", "Qux", "Qux", "FooBar", "Foo2", "_Foo", "FooBar"},
           {"Qux", "Qux", "Qux", "FooBar", "Foo2", "_Foo", "FooBar"}},
          // The input's own qux comes first, so its spelling is recorded.
          {"fo fooo qux Foo", {"fo", "fooo", "qux", "qux"}, {"fo", "fooo", "qux", "qux"}},
      },
      "Foo", "Qux");
  // The original may be given in any letter case.
  CheckWords({{"Foo foo", {"Qux", "Qux"}, {"Qux", "Qux"}}}, "fOO", "Qux");
}

TEST(Substitution, ReplacementSpellingIsRecordedLikeAnyFirstAppearance) {
  CheckWords({{"old NEWNAME OLD",
               {"newName", "newName", "newName"},
               {"newName", "newName", "newName"}},
              {"NewName old OLD",
               {"NewName", "NewName", "NewName"},
               {"NewName", "NewName", "NewName"}}},
             "Old", "newName");
}

TEST(Substitution, ReplacementThatIsAStandardIdentifierIsTreatedAsOne) {
  CheckWords({{"x X writeln",
               {"WRITELN", "WRITELN", "WRITELN"},
               {"WriteLn", "WriteLn", "WriteLn"}}},
             "x", "writeln");
  // Bar is standard identifier 12.
  CheckWords({{"foo Foo", {"BAR", "BAR"}, {"Bar", "Bar"}}}, "Foo", "Bar");
}

TEST(Substitution, ReplacementThatIsNoWordIsUsedUnchanged) {
  CheckWords({{"a := A + b", {"2b", "2b", "b"}, {"2b", "2b", "b"}}}, "a", "2b");
  // An original that no collected word can equal changes nothing.
  CheckWords({{"a.b a", {"a", "b", "a"}, {"a", "b", "a"}}}, "a.b", "z");
}

// The replacement's first character is spaced by the rules for that
// character, whatever the word it replaces began with: only a space before
// it holds off the space of "-" "(" "+" ":" "<", "=" gets none after ":",
// ")" none after anything but ")". The rest of the replacement is written
// as it stands. Derived from the spacing rules, character by character.
TEST(Substitution, ReplacementsFirstCharacterIsSpacedByItsOwnRule) {
  struct Case {
    std::string From, To;
    std::string Input, Output;
    PascalDialect Dialect = PascalDialect::TurboPascal;
  };
  const std::string long_tail(kShortWord + 6, 'q');  // too long for the cursor
  const Case cases[] = {
      {"a", "-s", "a b\r\n", " -s b\r\n"},  // after the start of the output
      {"a", "-s", "(a)\r\n", " ( -s)\r\n"},
      {"a", "-s", "a\r\na\r\n", " -s\r\n -s\r\n"},  // after an LF
      {"x", "(q", "f[x]\r\n", "f [ (q]\r\n"},
      {"x", "(q", "f x\r\n", "f (q\r\n"},
      {"y", "=q", "a:y\r\n", "a :=q\r\n"},
      {"y", "=q", "1y\r\n", "1 =q\r\n"},
      {"y", "=q", "a y\r\n", "a =q\r\n"},
      {"z", ")q", "a:=z\r\n", "a :=)q\r\n"},
      {"z", ")q", "f(a)z\r\n", "f (a) )q\r\n"},
      {"w", ":q", "p^w\r\n", "p^ :q\r\n"},
      {"v", "<q", "x[v]\r\n", "x [ <q]\r\n"},
      // After the indentation of a line that the word starts.
      {"v", "<q", "begin\r\nv\r\nend.\r\n", "BEGIN\r\n  <q\r\nEND.\r\n"},
      {"u", "+q", "1u\r\n", "1 +q\r\n"},
      {"u", "+q", "a+u\r\n", "a + +q\r\n"},
      {"y", "=" + long_tail, "a:y\r\n", "a :=" + long_tail + "\r\n"},
      // Free Pascal keeps "+=" whole, in a short replacement and a long one.
      {"y", "=q", "a+y\r\n", "a + =q\r\n"},
      {"y", "=q", "a+y\r\n", "a +=q\r\n", PascalDialect::FreePascal},
      {"y", "=" + long_tail, "a+y\r\n", "a +=" + long_tail + "\r\n",
       PascalDialect::FreePascal},
      // A replacement that begins with a letter or digit is spaced as a word.
      {"y", "q=", "a:y\r\n", "a : q=\r\n"},
      {"y", "2q", "f(y\r\n", "f (2q\r\n"},
  };
  for (const Case& c : cases) {
    Options options = WithOptions(false, c.From, c.To);
    options.Dialect = c.Dialect;
    EXPECT_EQ(Formatted(c.Input, options), c.Output)
        << "-s " << c.From << " " << c.To << " on " << testing::PrintToString(c.Input)
        << (c.Dialect == PascalDialect::FreePascal ? " (Free Pascal)" : "");
  }
}

// A replacement of up to kShortWord characters is written at the cursor,
// a longer one through the output buffer by EmitWord: on generated text,
// with replacements that begin with each kind of character, in both
// dialects, the two give the same bytes but for the replacement's tail.
// The generated pieces hold no "q", so every "q" of the output is the tail,
// and no RECORD, whose fields are indented from its column.
TEST(Substitution, ShortAndLongReplacementsAreSpacedAlike) {
  std::mt19937 rng(2313);
  std::vector<std::string> pieces;
  for (const std::string& piece : TurboPascalPieces()) {
    if (piece != "record") pieces.push_back(piece);
  }
  const std::string long_tail(kShortWord + 6, 'q');
  for (const char head : std::string("-(=)+:<>*/[],.;^@'1A")) {
    for (const PascalDialect dialect :
         {PascalDialect::TurboPascal, PascalDialect::FreePascal}) {
      const std::string input = RandomText(rng, 3000, pieces);
      Options short_one = WithOptions(false, "x", std::string(1, head) + "q");
      short_one.Dialect = dialect;
      Options long_one = WithOptions(false, "x", std::string(1, head) + long_tail);
      long_one.Dialect = dialect;
      std::string expected;
      for (const char c : Formatted(input, short_one)) {
        expected += c == 'q' ? long_tail : std::string(1, c);
      }
      ASSERT_EQ(Formatted(input, long_one), expected)
          << "replacement beginning with " << head
          << (dialect == PascalDialect::FreePascal ? " (Free Pascal)" : "");
    }
  }
}

TEST(Substitution, ReplacedKeywordOpensNoBlockAndReplacementKeywordDoes) {
  const std::string with_begin = "begin\r\nx;\r\nBEGIN y;\r\nend;\r\nend";
  const std::string with_start = "start\r\nx;\r\nstart y;\r\nend;\r\nend";
  const std::string plain_start = Formatted(with_start, {});
  const std::string plain_begin = Formatted(with_begin, {});
  ASSERT_NE(plain_start, plain_begin);  // the two inputs do format differently

  EXPECT_EQ(Formatted(with_begin, WithOptions(false, "begin", "start")), plain_start);
  EXPECT_EQ(Formatted(with_start, WithOptions(false, "start", "begin")), plain_begin);
  EXPECT_EQ(Formatted(with_start, WithOptions(true, "start", "begin")),
            Formatted(with_begin, WithOptions(true)));
  EXPECT_EQ(Words(Formatted(with_start, WithOptions(true, "start", "begin")))[0],
            "Begin");
}

TEST(Substitution, CommentsAndStringsAreLeftAlone) {
  const std::string input = "{Foo} x := 'Foo'; (* Foo *) Foo := foo;\r\n";
  const std::string replaced = "{Foo} x := 'Foo'; (* Foo *) Qux := Qux;\r\n";
  const std::string output = Formatted(input, WithOptions(false, "Foo", "Qux"));
  EXPECT_EQ(output, Formatted(replaced, {}));
  for (const char* kept : {"{Foo}", "'Foo'", "(* Foo *)"}) {
    EXPECT_NE(output.find(kept), std::string::npos) << kept << " in " << output;
  }
}

// Words whose hashes collide, found by a search, keep their own spellings:
// a sixteen-character word and a longer one that begins with it, and two
// twenty-character words that differ only in their last four.
TEST(SpellingChoice, WordsWithCollidingHashesKeepTheirOwnSpellings) {
  ASSERT_EQ(WordHash("SIXTEENCHARACTER"), WordHash("SIXTEENCHARACTERAWQRX38A"));
  ASSERT_EQ(WordHash("COLLIDINGPREFIX_AM6O"), WordHash("COLLIDINGPREFIX_A7MJ"));
  const std::vector<std::string> sixteen = {"sixteencharacterawqrx38a",
                                            "SixteenCharacter", "SixteenCharacter",
                                            "sixteencharacterawqrx38a"};
  const std::vector<std::string> twenty = {"collidingprefix_am6o", "CollidingPrefix_A7MJ",
                                           "CollidingPrefix_A7MJ",
                                           "collidingprefix_am6o"};
  CheckWords({
      {"sixteencharacterawqrx38a SixteenCharacter SIXTEENCHARACTER "
       "SIXTEENCHARACTERAWQRX38A",
       sixteen, sixteen},
      {"collidingprefix_am6o CollidingPrefix_A7MJ COLLIDINGPREFIX_A7MJ "
       "COLLIDINGPREFIX_AM6O",
       twenty, twenty},
  });
}

// The spelling memory holds any number of words: more distinct words than
// a 16-bit count can number, short ones and ones longer than sixteen
// characters, keep the spelling of their first appearance.
TEST(SpellingChoice, MoreThan65536DistinctWordsKeepTheirFirstSpellings) {
  constexpr int kWords = 70000;
  std::string first, again;
  for (int i = 0; i < kWords; ++i) {
    const std::string number = std::to_string(i);
    const std::string word = i % 2 == 0 ? "qZ" + number : "a_Longer_Identifier_" + number;
    first += word + ";\r\n";
    std::string upper = word;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    again += upper + ";\r\n";
  }
  EXPECT_TRUE(Formatted(first + again, {}) == first + first);
}

// The parts that the formatter's output cannot show: what the spelling
// memory is given. Each test runs in both casings of the standard
// identifiers (-m and not), each with dictionaries of its own.
class ChooseSpellingTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { BuildDictionaries(*dict_, memory_, MixedCase()); }
  bool MixedCase() const { return GetParam(); }

  // The spelling chosen for the word `upper`, written `as_written`.
  std::string Spelling(std::string upper, std::string as_written) {
    texts_.push_back(std::make_unique<std::string>(std::move(upper)));
    texts_.push_back(std::make_unique<std::string>(std::move(as_written)));
    LookedUpWord word{};
    word.Upper = *texts_[texts_.size() - 2];
    word.Written = *texts_.back();
    word.Hash = WordHash(word.Upper);
    word.Entry = dict_->Words.Find(word.Upper, word.Hash);
    word.Number = word.Entry != nullptr ? word.Entry->Number : 0;
    EXPECT_EQ(word.Number, LookupStandard(*dict_, word.Upper));
    return std::string(ChooseSpelling(dict_->Words, word).Text);
  }

  RunMemory memory_;
  std::unique_ptr<Dictionaries> dict_ = std::make_unique<Dictionaries>();
  std::vector<std::unique_ptr<std::string>> texts_;  // what the words view
};
INSTANTIATE_TEST_SUITE_P(BothCasings, ChooseSpellingTest, testing::Bool());

TEST_P(ChooseSpellingTest, StandardIdentifiersAreNeverRecorded) {
  const uint64_t taken = memory_.Taken;
  EXPECT_EQ(Spelling("WRITELN", "writeln"), MixedCase() ? "WriteLn" : "WRITELN");
  // Longer than an entry's key: found by its text, whatever its case.
  EXPECT_EQ(Spelling("REGISTERBGIDRIVER", "registerbgidriver"),
            MixedCase() ? "RegisterBGIDriver" : "REGISTERBGIDRIVER");
  EXPECT_EQ(memory_.Taken, taken);
  EXPECT_EQ(dict_->Words.Size(), kStandardIdentifierCount);
}

// Only -s with an empty replacement brings an empty word: it is written as
// nothing and never remembered.
TEST_P(ChooseSpellingTest, EmptyWordIsNeverRecorded) {
  const uint64_t taken = memory_.Taken;
  EXPECT_EQ(Spelling("", ""), "");
  EXPECT_EQ(memory_.Taken, taken);
  EXPECT_EQ(dict_->Words.Size(), kStandardIdentifierCount);
}

TEST_P(ChooseSpellingTest, FirstAppearanceIsRecordedOnce) {
  EXPECT_EQ(Spelling("COUNTER", "Counter"), "Counter");
  const uint64_t taken = memory_.Taken;
  EXPECT_EQ(Spelling("COUNTER", "COUNTER"), "Counter");
  EXPECT_EQ(Spelling("COUNTER", "counter"), "Counter");
  EXPECT_EQ(memory_.Taken, taken);
}

// A collected word: upper-case form and the form as written.
LookedUpWord Collected(std::string_view upper, std::string_view written) {
  LookedUpWord word{};
  word.Upper = upper;
  word.Written = written;
  return word;
}

// The run's -s words: both upper-cased (only a to z change), the
// replacement also kept as given, and both hashed as a scanned word is.
TEST(Substitution, IsDerivedFromTheOptions) {
  Options options;
  options.SubstituteFrom = "aZ_9\xe9q";
  options.SubstituteToAsWritten = "new\xe0Name{}";
  const Substitution s = SubstitutionOf(options);
  EXPECT_EQ(s.From, "AZ_9\xe9Q");
  EXPECT_EQ(s.To, "NEW\xe0NAME{}");
  EXPECT_EQ(s.ToAsWritten, "new\xe0Name{}");
  EXPECT_EQ(s.ToAsWritten.data(), options.SubstituteToAsWritten.data());
  EXPECT_EQ(s.FromHash, WordHash("AZ_9\xe9Q"));
  EXPECT_EQ(s.ToHash, WordHash("NEW\xe0NAME{}"));
  EXPECT_EQ(SubstitutionOf(Options{}).From, "");
}

TEST(SubstituteWord, ReplacesBothFormsOnAnExactMatchOnly) {
  Options options;
  options.SubstituteFrom = "foo";
  options.SubstituteToAsWritten = "qUx";
  const Substitution substitution = SubstitutionOf(options);
  LookedUpWord match = Collected("FOO", "fOo");
  SubstituteWord(substitution, match);
  EXPECT_EQ(match.Upper, "QUX");
  EXPECT_EQ(match.Written, "qUx");
  EXPECT_EQ(match.Hash, WordHash("QUX"));
  for (const char* other : {"FO", "FOOO", "_FOO", "FOO2", "foo"}) {
    LookedUpWord word = Collected(other, other);
    SubstituteWord(substitution, word);
    EXPECT_EQ(word.Upper, other);
    EXPECT_EQ(word.Written, other);
  }
}

}  // namespace
}  // namespace zol
