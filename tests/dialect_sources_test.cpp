// Both dialects over Free Pascal's own sources (Debian's fpc-source, which
// scripts/test installs for the sweep; the test is skipped without it):
// every file in which none of the Free Pascal constructs occurs outside
// comments and string literals comes out the same in both, byte for byte,
// with the default options and with -m.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "zol/zol.h"

namespace {

namespace fs = std::filesystem;

bool IsWordStart(unsigned char c) {
  return std::isalpha(c) || c == '_';
}
bool IsWordChar(unsigned char c) {
  return std::isalnum(c) || c == '_';
}

// Whether `text` holds, outside comments and string literals as Turbo
// Pascal reads them, a "//", one of the operators += -= *= /= ** >< << >>,
// a word right after "&", or one of the words ASM, EXPORTS, EXTERNAL,
// PUBLIC and EXPORT.
bool HoldsFreePascalConstructs(std::string_view text) {
  static const std::vector<std::string> kWords = {"ASM", "EXPORTS", "EXTERNAL", "PUBLIC",
                                                  "EXPORT"};
  static const std::vector<std::string_view> kPairs = {
      "//", "+=", "-=", "*=", "/=", "**", "><", "<<", ">>"};
  size_t i = 0;
  const size_t n = text.size();
  auto skip_to = [&](std::string_view closer, size_t from) {
    const size_t at = text.find(closer, from);
    i = at == std::string_view::npos ? n : at + closer.size();
  };
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\'') {
      skip_to("'", i + 1);
    } else if (c == '{') {
      skip_to("}", i + 1);
    } else if (c == '(' && i + 1 < n && text[i + 1] == '*') {
      skip_to("*)", i + 2);
    } else if (IsWordStart(c)) {
      size_t end = i + 1;
      while (end < n && IsWordChar(static_cast<unsigned char>(text[end]))) ++end;
      std::string word(text.substr(i, end - i));
      for (char& ch : word)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (std::find(kWords.begin(), kWords.end(), word) != kWords.end()) return true;
      i = end;
    } else {
      if (c == '&' && i + 1 < n && IsWordStart(static_cast<unsigned char>(text[i + 1]))) {
        return true;
      }
      for (std::string_view pair : kPairs) {
        if (text.substr(i, 2) == pair) return true;
      }
      ++i;
    }
  }
  return false;
}

std::vector<fs::path> SourceFiles() {
  std::vector<fs::path> files;
  const fs::path root = "/usr/share/fpcsrc";
  std::error_code error;
  if (!fs::is_directory(root, error)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    if (!entry.is_regular_file()) continue;
    std::string extension = entry.path().extension().string();
    for (char& ch : extension)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (extension == ".pas" || extension == ".pp" || extension == ".inc") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(DialectsOnFreePascalSources, IdenticalWhereNoFreePascalConstructOccurs) {
  const std::vector<fs::path> files = SourceFiles();
  if (files.empty()) GTEST_SKIP() << "fpc-source is not installed";
  zol::Options mixed;
  mixed.UpperCaseKeywords = false;
  size_t compared = 0;
  for (const fs::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (HoldsFreePascalConstructs(text)) continue;
    ++compared;
    for (zol::Options options : {zol::Options{}, mixed}) {
      std::string turbo, free;
      ASSERT_EQ(zol::Format(text, options, &turbo).Status, 0) << path;
      options.Dialect = zol::PascalDialect::FreePascal;
      ASSERT_EQ(zol::Format(text, options, &free).Status, 0) << path;
      ASSERT_TRUE(turbo == free) << path << " differs between the dialects";
    }
  }
  // Most of the sources use some Free Pascal construct; enough are left.
  EXPECT_GT(compared, 100u);
  std::printf("%zu of %zu files compared\n", compared, files.size());
}

}  // namespace
