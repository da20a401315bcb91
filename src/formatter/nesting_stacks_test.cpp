#include "formatter/nesting_stacks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/input_window.h"
#include "io/output_buffer.h"
#include "support/formatting.h"
#include "zol/zol.h"

namespace zol {
namespace {

using zol_test::Formatted;
using zol_test::Lines;

std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line + "\r\n";
  return text;
}

TEST(NestingStacks, PushOntoAFullStackIsIgnored) {
  NestingStacks s;
  for (int i = 1; i <= 257; ++i) s.PushIndent(1);
  EXPECT_EQ(s.IndentDepth, 256);
  EXPECT_EQ(s.Indentation(), 256);

  for (int i = 1; i <= 257; ++i) s.PushContext(static_cast<uint16_t>(i));
  EXPECT_EQ(s.ContextDepth, 256);
  EXPECT_EQ(s.ContextTop(), 256);

  // The ignored push left the entries below intact.
  s.PopIndent();
  EXPECT_EQ(s.Indentation(), 255);
  s.PopContext();
  EXPECT_EQ(s.ContextTop(), 255);
}

TEST(NestingStacks, PopFromAnEmptyStackIsIgnored) {
  NestingStacks s;
  s.PopIndent();
  s.PopContext();
  EXPECT_EQ(s.IndentDepth, 0);
  EXPECT_EQ(s.ContextDepth, 0);
  EXPECT_EQ(s.Indentation(), 0);
  EXPECT_EQ(s.ContextTop(), 0);

  s.PushIndent(4);
  s.PushContext(7);
  s.CloseLevel();
  s.CloseLevel();
  EXPECT_EQ(s.IndentDepth, 0);
  EXPECT_EQ(s.ContextDepth, 0);
  // A push after the ignored pops starts from the base entry again.
  s.PushIndent(3);
  EXPECT_EQ(s.IndentDepth, 1);
  EXPECT_EQ(s.Indentation(), 3);
}

TEST(NestingStacks, IndentAmountsAreCumulativeModulo65536) {
  NestingStacks s;
  s.PushIndent(10);
  s.PushIndent(5);
  EXPECT_EQ(s.Indentation(), 15);
  s.PushIndent(static_cast<uint16_t>(-4));  // a negative amount lowers it
  EXPECT_EQ(s.Indentation(), 11);
  s.PushIndent(static_cast<uint16_t>(-11));
  EXPECT_EQ(s.Indentation(), 0);
  s.PushIndent(65535);
  EXPECT_EQ(s.Indentation(), 65535);
  s.PushIndent(3);
  EXPECT_EQ(s.Indentation(), 2);
  s.PopIndent();
  s.PopIndent();
  EXPECT_EQ(s.Indentation(), 0);
  EXPECT_EQ(s.IndentDepth, 4);
  // A popped slot is rewritten from the entry below it.
  s.PopIndent();
  s.PushIndent(1);
  EXPECT_EQ(s.Indentation(), 12);
}

TEST(NestingStacks, EmitIndentation) {
  std::vector<uint8_t> storage(kBlockSize);
  std::string text;
  OutputBuffer out;
  out.WriteTo(&text, storage.data());
  out.LastEmitted = 10;
  NestingStacks s;

  // Indentation 0 changes nothing, LastEmitted stays LF.
  EmitIndentation(s, out);
  out.Flush();
  EXPECT_EQ(text, "");
  EXPECT_EQ(out.Column(), 0);
  EXPECT_EQ(out.LastEmitted, 10);

  s.PushIndent(3);
  EmitIndentation(s, out);
  out.Flush();
  EXPECT_EQ(text, "   ");
  EXPECT_EQ(out.Column(), 3);
  EXPECT_EQ(out.LastEmitted, ' ');
}

// 257 BEGINs: the 257th push is ignored on both stacks, so its END is one
// of the ENDs with nothing open. ENDs beyond that change nothing.
TEST(NestingStacks, DeepBeginNestingAndSurplusEnds) {
  const std::string input = Repeated("begin", 257) + "x;\r\n" + Repeated("end", 257) +
                            "y;\r\n" + Repeated("end", 300) + "z := 1;\r\n" +
                            Lines({"begin", "w", "end."});
  const std::string expected = Lines({"BEGIN"}) + Repeated("  BEGIN", 256) +
                               Lines({"  x;"}) + Repeated("  END", 255) +
                               Repeated("END", 2) + Lines({"y;"}) + Repeated("END", 300) +
                               Lines({"z := 1;", "BEGIN", "  w", "END."});
  EXPECT_EQ(Formatted(input), expected);
}

// 257 IFs: each IF indents 3 more, up to the full IndentStack; the THEN
// contexts fill ContextStack (PROGRAM holds its first slot) one IF earlier.
// The statement closes only the THEN levels that were recorded, so the
// next line stays one IF deep.
TEST(NestingStacks, DeepIfNesting) {
  std::string input = Repeated("if a then", 257) + Lines({"x := 1;", "y := 2;"});
  std::string expected;
  for (int i = 0; i < 257; ++i) expected += std::string(3 * i, ' ') + "IF a THEN\r\n";
  expected += std::string(768, ' ') + "x := 1;\r\n";
  expected += "   y := 2;\r\n";
  EXPECT_EQ(Formatted(input), expected);
}

// A run of ENDs with nothing open leaves the PROGRAM context in place: the
// main BEGIN still closes the VAR section.
TEST(NestingStacks, EndsWithNothingOpenKeepTheProgramContext) {
  const std::string input =
      Repeated("end;", 20) + Lines({"var", "a;", "begin", "x", "end."});
  const std::string expected =
      Repeated("END;", 20) + Lines({"VAR", "  a;", "BEGIN", "  x", "END."});
  EXPECT_EQ(Formatted(input), expected);
}

}  // namespace
}  // namespace zol
