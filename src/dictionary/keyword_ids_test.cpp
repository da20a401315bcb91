/*
 * Checks that each keyword resolves to its fixed number and that the identifier table holds the
 * expected spelling there. The dictionary is built first, because the lookups read from it.
 */
#include "dictionary/keyword_ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "base/run_memory.h"
#include "dictionary/dictionaries.h"
#include "dictionary/standard_identifiers.h"

namespace zol {
namespace {

TEST(KeywordIds, ResolveToTheNumbersOfTheirTableEntries) {
  RunMemory memory;
  auto dict = std::make_unique<Dictionaries>();
  BuildDictionaries(*dict, memory);
  // Taken also counts failed requests, so an equal count afterwards shows that resolving asked
  // this RunMemory for nothing.
  const uint64_t taken = memory.Taken;
  const KeywordIds ids = ResolveKeywordIds(*dict);
  EXPECT_EQ(memory.Taken, taken);

  struct Case {
    uint16_t resolved;
    uint16_t number;
    std::string_view spelling;
  };
  const Case cases[] = {
      {ids.Begin, 11, "Begin"},
      {ids.Case, 18, "Case"},
      {ids.Const, 31, "Const"},
      {ids.Do, 44, "Do"},
      {ids.End, 52, "End"},
      {ids.For, 71, "For"},
      {ids.Function, 75, "Function"},
      {ids.If, 110, "If"},
      {ids.Then, 237, "Then"},
      {ids.Else, 51, "Else"},
      {ids.Label, 127, "Label"},
      {ids.Of, 151, "Of"},
      {ids.Procedure, 166, "Procedure"},
      {ids.Program, 167, "Program"},
      {ids.Record, 177, "Record"},
      {ids.Repeat, 184, "Repeat"},
      {ids.Type, 242, "Type"},
      {ids.Until, 245, "Until"},
      {ids.Var, 249, "Var"},
      {ids.While, 252, "While"},
      {ids.With, 254, "With"},
  };
  for (const Case& c : cases) {
    // The two checks fail for different reasons: the first when a field was resolved from the
    // wrong word, the second when the table's order or capitalisation changed. For Begin they
    // compare 11 with 11, then entry 11 with "Begin".
    EXPECT_EQ(c.resolved, c.number) << c.spelling;
    EXPECT_EQ(StandardIdentifiers[c.number], c.spelling);
  }
}

}  // namespace
}  // namespace zol
