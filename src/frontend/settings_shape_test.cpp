#include "frontend/settings_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace zol::frontend {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A key of `parts` dotted parts.
std::string Key(int parts) {
  std::string key = "a";
  return key + Repeat(".a", parts - 1);
}

TEST(CheckSettingsShape, FlatFilesPassWhateverTheirValuesHold) {
  const std::string cases[] = {
      "",
      "mixed-case = true\nsubstitute = [\"cnt\", \"Count\"]\n",
      // Dots and brackets in values, strings and comments are not keys or nesting.
      "x = 1.5\ny = 1979-05-27T07:32:00.999Z\nz = [1.0, 2.0, 3.0] # a.b.c [[[[\n",
      std::string("s = \"") + Repeat("[{.", 100) + std::string("\"\nt = '") +
          Repeat("[{.", 100) + "'\n",
      std::string("m = \"\"\"\n") + Repeat("[[[.\n", 100) +
          std::string("\"\"\"\nn = '''\n") + Repeat("{{.\n", 100) + "'''\n",
      // A closing triple may follow quotes of the text; an escaped quote
      // does not end a string.
      "m = \"\"\"a\"\"\"\"\" \nk = \"a\\\"[[[\"\n",
      "\"quoted.key\".b = 1\n[\"a.b.c\".d]\n",
      // At the bounds.
      Key(64) + " = 1\n",
      std::string("[") + Key(64) + std::string("]\n[[") + Key(64) + "]]\n",
      std::string("x = ") + Repeat("[", 63) + std::string("1") + Repeat("]", 63) + "\n",
      std::string("x = ") + Repeat("{a = ", 63) + std::string("1") + Repeat("}", 63) +
          "\n",
      // Many arrays side by side are no deeper than one.
      std::string("x = [") + Repeat("[[1], [2]], ", 200) + "]\n",
  };
  for (const std::string& text : cases) {
    const ShapeTrouble trouble = CheckSettingsShape(text);
    EXPECT_EQ(trouble.Line, 0) << text;
    EXPECT_EQ(trouble.What, "") << text;
  }
}

TEST(CheckSettingsShape, DeepKeysAndNestingAreRefusedAtTheirLine) {
  const char* kKey = "a key of more than 64 dotted parts";
  const char* kDeep = "nested more than 64 deep";
  const struct {
    std::string text;
    int line;
    const char* what;
  } cases[] = {
      {Key(65) + " = 1\n", 1, kKey},
      {std::string("x = 1\n") + Key(65) + " = 1\n", 2, kKey},
      {std::string("[") + Key(65) + "]\n", 1, kKey},
      {std::string("[[") + Key(65) + "]]\n", 1, kKey},
      {std::string("x = {") + Key(65) + " = 1}\n", 1, kKey},
      {std::string("x = [{b = 1}, {") + Key(65) + " = 1}]\n", 1, kKey},
      // Spaces around the dots and quoted parts count the same.
      {std::string("a") + Repeat(" . \"b\"", 64) + " = 1\n", 1, kKey},
      {std::string("x = ") + Repeat("[", 65) + "\n", 1, kDeep},
      {std::string("x = ") + Repeat("{a = ", 65) + std::string("1") + Repeat("}", 65) +
           "\n",
       1, kDeep},
      {std::string("x = [\n") + Repeat("[\n", 70), 64, kDeep},
      // The levels of keys and brackets add up.
      {std::string("[") + Key(40) + std::string("]\n") + Key(30) + " = 1\n", 2, kDeep},
      {Key(40) + std::string(" = ") + Repeat("[", 30) + "\n", 1, kDeep},
      {std::string("x = ") + Repeat(std::string("{") + Key(10) + " = ", 7) + "1\n", 1,
       kDeep},
      // Lines are counted inside multi-line strings and after escaped line ends.
      {std::string("m = \"\"\"\n\n\\\n\"\"\"\n") + Key(65) + " = 1\n", 5, kKey},
      {std::string("m = '''\n\n'''\nx = ") + Repeat("[", 65) + "\n", 4, kDeep},
  };
  for (const auto& c : cases) {
    const ShapeTrouble trouble = CheckSettingsShape(c.text);
    EXPECT_EQ(trouble.Line, c.line) << c.text.substr(0, 200);
    EXPECT_EQ(trouble.What, c.what) << c.text.substr(0, 200);
  }
}

}  // namespace
}  // namespace zol::frontend
