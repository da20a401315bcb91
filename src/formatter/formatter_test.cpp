#include "formatter/formatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zol/zol.h"

namespace zol {
namespace {

// Joins lines with CR LF after each.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Formatted(const std::string& input, const Options& options = {}) {
  std::string output;
  Outcome outcome = Format(input, options, &output);
  EXPECT_EQ(outcome.Status, 0) << outcome.Message;
  return output;
}

TEST(WorkedExamples, RoutineWithTwoIfStatements) {
  const std::string input = Lines({
      "procedure p;", "begin", "if a then x := 1 else x := 2;", "if a then", "begin",
      "x := 1;", "y := 2", "end", "else", "y := 3;", "end;"});
  EXPECT_EQ(Formatted(input), Lines({
      "PROCEDURE p;",
      "BEGIN",
      "  IF a THEN",
      "     x := 1 ELSE",
      "     x := 2;",
      "  IF a THEN",
      "     BEGIN",
      "     x := 1;",
      "     y := 2",
      "     END",
      "  ELSE",
      "     y := 3;",
      "END;"}));
}

TEST(WorkedExamples, MainProgramWithWhileAroundCase) {
  const std::string input = Lines({
      "begin", "while i < n do", "begin", "case k of", "1: a := 0;",
      "2: begin b := 0; c := 0 end;", "else d := 0;", "end;", "i := i + 1", "end",
      "end."});
  EXPECT_EQ(Formatted(input), Lines({
      "BEGIN",
      "  WHILE i < n DO",
      "        BEGIN",
      "        CASE k OF",
      "             1 : a := 0;",
      "             2 : BEGIN",
      "             b := 0;",
      "             c := 0 END;",
      "        ELSE",
      "             d := 0;",
      "        END;",
      "        i := i + 1",
      "        END",
      "END."}));
}

TEST(WorkedExamples, RecordWithVariantPart) {
  const std::string input = Lines({
      "type", "shape = record", "name: string;", "case kind: byte of", "0: (r: real);",
      "1: (w, h: real);", "end;"});
  EXPECT_EQ(Formatted(input), Lines({
      "TYPE",
      "  shape = RECORD",
      "            name : STRING;",
      "            CASE kind : BYTE OF",
      "                 0 : (r : REAL);",
      "                 1 : (w, h : REAL);",
      "          END;"}));
}

}  // namespace
}  // namespace zol
