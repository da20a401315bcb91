#include "frontend/settings.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "support/pipe_wait_breaker.h"
#include "support/scratch_dir.h"

namespace zol::frontend {
namespace {

SettingValue Flag(bool flag) {
  SettingValue value;
  value.Flag = flag;
  return value;
}

SettingValue Word(const std::string& word) {
  SettingValue value;
  value.Text = word;
  return value;
}

TEST(ParseSettings, EveryKeySetsItsOption) {
  const SettingsFile file = ParseSettings(
      "mixed-case = true\n"
      "drop-brace-comments = true\n"
      "drop-paren-comments = false\n"
      "substitute = [\"cnt\", \"Count\"]\n"
      "dialect = \"tp\"\n"
      "line-ends = \"lf\"\n"
      "style = \"object-pascal\"\n"
      "keyword-case = \"upper\"\n"
      "indent = 3\n",
      "p/.zolfmt.toml");
  ASSERT_EQ(file.Error, "");
  Options options = DefaultFormatOptions();
  ApplySettings(file.Settings, &options);
  EXPECT_FALSE(options.UpperCaseKeywords);
  EXPECT_FALSE(options.EmitBraceComments);
  EXPECT_TRUE(options.EmitParenComments);
  EXPECT_EQ(options.SubstituteFrom, "cnt");
  EXPECT_EQ(options.SubstituteToAsWritten, "Count");
  EXPECT_EQ(options.Dialect, PascalDialect::TurboPascal);
  EXPECT_EQ(options.LineEnds, LineEndStyle::Lf);
  EXPECT_EQ(options.Style, LayoutStyle::ObjectPascal);
  EXPECT_EQ(options.Keywords, KeywordCase::Upper);
  EXPECT_EQ(options.IndentWidth, 3);
}

TEST(ParseSettings, AnEmptyFileKeepsTheDefaults) {
  const SettingsFile file = ParseSettings("# nothing set\n", "x.toml");
  ASSERT_EQ(file.Error, "");
  Options options = DefaultFormatOptions();
  ApplySettings(file.Settings, &options);
  EXPECT_EQ(options.Style, LayoutStyle::ObjectPascal);
  EXPECT_EQ(options.Keywords, KeywordCase::Lower);
  EXPECT_EQ(options.IndentWidth, 2);
  EXPECT_TRUE(options.UpperCaseKeywords);
  EXPECT_TRUE(options.EmitBraceComments);
  EXPECT_EQ(options.Dialect, PascalDialect::FreePascal);
  EXPECT_EQ(options.LineEnds, LineEndStyle::Auto);
}

TEST(ParseSettings, ErrorsNameTheFileAndLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"mixed-case = true\ntabs = 2\n", "s.toml:2: unknown key \"tabs\""},
      {"style = \"modern\"\n",
       "s.toml:1: style must be one of \"object-pascal\", \"classic\""},
      {"keyword-case = \"title\"\n",
       "s.toml:1: keyword-case must be one of \"lower\", \"upper\", \"keep\""},
      {"indent = 9\n", "s.toml:1: indent must be a whole number from 1 to 8"},
      {"indent = 0\n", "s.toml:1: indent must be a whole number from 1 to 8"},
      {"indent = \"2\"\n", "s.toml:1: indent must be a whole number from 1 to 8"},
      {"indent = 2.5\n", "s.toml:1: indent must be a whole number from 1 to 8"},
      {"mixed-case = \"yes\"\n", "s.toml:1: mixed-case must be true or false"},
      {"\n\ndrop-brace-comments = 1\n",
       "s.toml:3: drop-brace-comments must be true or false"},
      {"substitute = [\"a\"]\n",
       "s.toml:1: substitute must be a list of two strings, [\"FROM\", \"TO\"]"},
      {"substitute = [\"a\", 2]\n",
       "s.toml:1: substitute must be a list of two strings, [\"FROM\", \"TO\"]"},
      {"dialect = \"delphi\"\n", "s.toml:1: dialect must be one of \"fpc\", \"tp\""},
      {"line-ends = true\n",
       "s.toml:1: line-ends must be one of \"auto\", \"crlf\", \"lf\""},
      {"[format]\nmixed-case = true\n", "s.toml:1: unknown key \"format\""},
      // A key that would break the message's line is shown C-style.
      {"\"mixed\\ncase\" = true\n", "s.toml:1: unknown key \"mixed\\ncase\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSettings(c.text, "s.toml").Error, c.error) << c.text;
  }
}

TEST(ParseSettings, ASyntaxErrorNamesItsLine) {
  const std::string error =
      ParseSettings("mixed-case = true\ndialect = \n", "s.toml").Error;
  // Only the start is compared, because the rest of the message is worded by the TOML library.
  // rfind from position 0 can match nowhere but at the front.
  EXPECT_EQ(error.rfind("s.toml:2: ", 0), 0u) << error;
}

TEST(FindSettingsFile, TheNearestFolderUpwardsWins) {
  zol_test::ScratchDir root;
  root.Write("project/.zolfmt.toml", "mixed-case = true\n");
  root.Write("project/src/deep/a.pas", "");
  root.Write("project/lib/.zolfmt.toml", "dialect = \"tp\"\n");
  EXPECT_EQ(FindSettingsFile(root.At("project/src/deep")),
            root.At("project/.zolfmt.toml"));
  // A folder's own file wins over the one in its parent.
  EXPECT_EQ(FindSettingsFile(root.At("project/lib")),
            root.At("project/lib/.zolfmt.toml"));
  // The two ".." take away deep and src, leaving project/lib, so the answer must be spelled
  // without them.
  EXPECT_EQ(FindSettingsFile(root.At("project/src/deep/../../lib")),
            root.At("project/lib/.zolfmt.toml"));
  // Remembered answers: the second folder of the same project is answered
  // from what the first one found, up to the project.
  std::map<std::string, std::string> known;
  // The trailing "/" must not become part of a key, or the lookup of the folders passed would
  // miss.
  EXPECT_EQ(FindSettingsFile(root.At("project/src/deep/"), &known),
            root.At("project/.zolfmt.toml"));
  // This folder was only passed on the way up, yet it has the answer too. Indexing would add an
  // empty string if it were absent, which fails the comparison.
  EXPECT_EQ(known[root.At("project/src")], root.At("project/.zolfmt.toml"));
  // The new file is nearer, but the map already answers for project/src, so the search with the
  // map keeps the old path and the one without it finds the new file. A map is therefore good only
  // while the tree stays unchanged.
  root.Write("project/src/.zolfmt.toml", "");
  EXPECT_EQ(FindSettingsFile(root.At("project/src"), &known),
            root.At("project/.zolfmt.toml"));
  EXPECT_EQ(FindSettingsFile(root.At("project/src")),
            root.At("project/src/.zolfmt.toml"));
}

TEST(LoadSettingsFor, DefaultsThenTheFileThenTheOverrides) {
  zol_test::ScratchDir root;
  root.Write("p/.zolfmt.toml",
             "style = \"classic\"\nmixed-case = true\ndialect = \"tp\"\n");
  root.Write("p/src/a.pas", "");
  FormatSettings command_line;
  command_line[SettingId::Dialect] = Word("fpc");
  command_line[SettingId::DropBraceComments] = Flag(true);
  const LoadedSettings loaded = LoadSettingsFor(root.At("p/src/a.pas"), command_line);
  ASSERT_EQ(loaded.Error, "");
  EXPECT_EQ(loaded.SettingsPath, root.At("p/.zolfmt.toml"));
  EXPECT_EQ(loaded.Format.Style, LayoutStyle::Classic);         // from the file
  EXPECT_FALSE(loaded.Format.UpperCaseKeywords);                // from the file
  EXPECT_EQ(loaded.Format.Dialect, PascalDialect::FreePascal);  // the override wins
  EXPECT_FALSE(loaded.Format.EmitBraceComments);
  EXPECT_EQ(loaded.Format.LineEnds, LineEndStyle::Auto);  // the default
}

TEST(LoadSettingsFor, ABadFileIsAnErrorWithTheOverridesStillApplied) {
  zol_test::ScratchDir root;
  root.Write(".zolfmt.toml", "tabs = 4\n");
  FormatSettings command_line;
  command_line[SettingId::MixedCase] = Flag(true);
  const LoadedSettings loaded = LoadSettingsFor(root.At("a.pas"), command_line);
  EXPECT_EQ(loaded.Error, root.At(".zolfmt.toml") + ":1: unknown key \"tabs\"");
  EXPECT_FALSE(loaded.Format.UpperCaseKeywords);
}

// With one layout chosen (by default, by the file or over it), a setting of
// the other is an error where it would change the output; at its default
// value, or with its own layout, it is taken. dialect and line-ends are
// taken with either.
TEST(LoadSettingsFor, SettingsOfTheOtherLayout) {
  const struct {
    const char* text;
    const char* style;  // the command line's, or null
    const char* error;  // after the file's name
  } cases[] = {
      {"mixed-case = true\n", nullptr,
       ":1: mixed-case is a setting of the classic layout; add style = \"classic\" to "
       "use it"},
      {"style = \"object-pascal\"\nmixed-case = true\n", nullptr,
       ":2: mixed-case is a setting of the classic layout; add style = \"classic\" to "
       "use it"},
      {"style = \"object-pascal\"\nsubstitute = [\"a\", \"b\"]\n", nullptr,
       ":2: substitute is a setting of the classic layout; add style = \"classic\" to "
       "use it"},
      {"drop-paren-comments = true\n", "object-pascal",
       ":1: drop-paren-comments is a setting of the classic layout; add style = "
       "\"classic\" to use it"},
      {"style = \"object-pascal\"\nmixed-case = false\ndrop-brace-comments = false\n"
       "substitute = [\"\", \"x\"]\ndialect = \"tp\"\n",
       nullptr, ""},
      {"style = \"object-pascal\"\nmixed-case = true\n", "classic", ""},
      {"style = \"classic\"\nkeyword-case = \"upper\"\nindent = 4\n", nullptr,
       ":2: keyword-case is a setting of the Object Pascal layout; add style = "
       "\"object-pascal\" to use it"},
      {"style = \"classic\"\nindent = 4\n", nullptr,
       ":2: indent is a setting of the Object Pascal layout; add style = "
       "\"object-pascal\" to use it"},
      {"indent = 1\n", "classic",
       ":1: indent is a setting of the Object Pascal layout; add style = "
       "\"object-pascal\" to use it"},
      {"style = \"classic\"\nkeyword-case = \"lower\"\nindent = 2\nline-ends = \"lf\"\n"
       "dialect = \"tp\"\n",
       nullptr, ""},
      {"style = \"classic\"\nkeyword-case = \"keep\"\nindent = 4\n", "object-pascal", ""},
  };
  for (const auto& c : cases) {
    zol_test::ScratchDir root;
    root.Write(".zolfmt.toml", c.text);
    FormatSettings command_line;
    if (c.style != nullptr) command_line[SettingId::Style] = Word(c.style);
    const LoadedSettings loaded = LoadSettingsFor(root.At("a.pas"), command_line);
    EXPECT_EQ(loaded.Error, *c.error ? root.At(".zolfmt.toml") + c.error : "") << c.text;
  }
}

// A settings file that is a folder is an error, never read as empty (which
// ended the program with an exception from the stream), and a path with a
// line end is shown C-style.
TEST(ReadSettingsFile, AFolderIsAnError) {
  zol_test::ScratchDir root;
  // Writing a file below .zolfmt.toml makes that name a folder.
  root.Write("a\nb/.zolfmt.toml/x", "");
  const SettingsFile file = ReadSettingsFile(root.At("a\nb/.zolfmt.toml"));
  // The message has no line number, since reading failed before there was any text to parse.
  EXPECT_EQ(file.Error, root.At("a\\nb/.zolfmt.toml") + ": Is a directory");
  // The search accepts whatever has the right name, so loading meets the same folder and must
  // report the same error.
  const LoadedSettings loaded = LoadSettingsFor(root.At("a\nb/x.pas"));
  EXPECT_EQ(loaded.Error, file.Error);
  EXPECT_EQ(ReadSettingsFile(root.At("none.toml")).Error,
            root.At("none.toml") + ": No such file or directory");
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Runs `work` on a thread of its own with a stack of 1 MiB, less than any
// program's main thread has, so that a parse that overflows it fails here.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 1 << 20), 0);
  pthread_t thread;
  auto run = [](void* task) -> void* {
    (*static_cast<const std::function<void()>*>(task))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run,
                           const_cast<std::function<void()>*>(&work)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// Files within the size limit whose shapes the parser would recurse into
// once per part or bracket, read as zolfmt reads them.
TEST(ReadSettingsFile, HostileShapesAreRefusedBeforeTheParserRecurses) {
  zol_test::ScratchDir root;
  const struct {
    std::string text;
    std::string error;  // after the file's name
  } cases[] = {
      {std::string("a") + Repeat(".a", 30000) + " = 1\n",
       ":1: a key of more than 64 dotted parts"},
      {std::string("[a") + Repeat(".a", 30000) + "]\n",
       ":1: a key of more than 64 dotted parts"},
      {std::string("x = ") + Repeat("[", 60000) + "\n", ":1: nested more than 64 deep"},
      {std::string("x = ") + Repeat("{a=", 20000) + "\n", ":1: nested more than 64 deep"},
      {std::string("x = ") + Repeat("[{a.a.a=", 6000) + "\n",
       ":1: nested more than 64 deep"},
      {std::string("mixed-case = true\n") + Repeat("#", 64 * 1024),
       ": larger than 64 KiB"},
  };
  for (const auto& c : cases) {
    root.Write(".zolfmt.toml", c.text);
    SettingsFile file;
    OnSmallStack([&] { file = ReadSettingsFile(root.At(".zolfmt.toml")); });
    EXPECT_EQ(file.Error, root.At(".zolfmt.toml") + c.error) << c.text.substr(0, 40);
  }
  // At the limit a file is parsed as usual.
  root.Write(".zolfmt.toml",
             std::string("mixed-case = true\n") + Repeat("#", 64 * 1024 - 19) + "\n");
  EXPECT_EQ(ReadSettingsFile(root.At(".zolfmt.toml")).Error, "");
}

// A name that is no regular file is refused without waiting on it or
// reading it: a named pipe without a writer would wait for ever, and
// /dev/zero would grow memory until the process died.
TEST(ReadSettingsFile, OnlyARegularFileIsRead) {
  zol_test::ScratchDir root;
  ASSERT_EQ(::mkfifo(root.At("fifo/.zolfmt.toml").c_str(), 0600), -1);  // no folder yet
  root.Write("fifo/a.pas", "");
  ASSERT_EQ(::mkfifo(root.At("fifo/.zolfmt.toml").c_str(), 0600), 0);
  root.Write("zero/a.pas", "");
  ASSERT_EQ(::symlink("/dev/zero", root.At("zero/.zolfmt.toml").c_str()), 0);
  for (const char* folder : {"fifo", "zero"}) {
    const std::string name = root.At(std::string(folder) + "/.zolfmt.toml");
    zol_test::PipeWaitBreaker breaker(name);
    EXPECT_EQ(ReadSettingsFile(name).Error, name + ": not a regular file");
    EXPECT_EQ(LoadSettingsFor(root.At(std::string(folder) + "/a.pas")).Error,
              name + ": not a regular file");
    EXPECT_FALSE(breaker.Stop()) << "waited on " << folder;
  }
  // A link to a regular file is read.
  root.Write("shared.toml", "style = \"classic\"\nmixed-case = true\n");
  root.Write("linked/a.pas", "");
  ASSERT_EQ(::symlink("../shared.toml", root.At("linked/.zolfmt.toml").c_str()), 0);
  const LoadedSettings loaded = LoadSettingsFor(root.At("linked/a.pas"));
  EXPECT_EQ(loaded.Error, "");
  EXPECT_FALSE(loaded.Format.UpperCaseKeywords);
}

}  // namespace
}  // namespace zol::frontend
