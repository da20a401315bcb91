// The Object Pascal layout over real code, in-process: the checker behind
// scripts/layout-sweep. It reads file names, one a line, on standard input
// (relative to the folder given as its one argument), formats each file as
// shipped and with every line end CR LF, with each option set of the layout,
// and writes one line for each failed check:
//
//   tokens     the output's tokens differ from the input's (support/
//              pascal_tokens.h: only whitespace and reserved-word case may
//              change);
//   stable     formatting the output again changes it;
//   run        the run did not end normally;
//   end        the last "end." of a unit, program or library is not at the
//              margin (default options);
//   heading    a routine heading of the unit's own level is indented in the
//              output (default options);
//
// as CHECK TAB PATH TAB LINE-ENDS TAB OPTION-SET TAB WHAT, and at the end
// one line "files N bytes B" (support/layout_drift.h says which headings are
// of the unit's own level). Exit status 0
// when it could read every file, whatever the checks found.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/layout_drift.h"
#include "support/line_end_oracle.h"
#include "support/pascal_tokens.h"
#include "zol/zol.h"

namespace {

using zol_test::PascalTokens;

struct OptionSet {
  const char* Name;
  zol::KeywordCase Keywords;
  int IndentWidth;
  zol::ContinuationStyle Continuation = zol::ContinuationStyle::Keep;
  int MaxLineLength = 0;
};

constexpr OptionSet kOptionSets[] = {
    {"default", zol::KeywordCase::Lower, 2},
    {"upper-4", zol::KeywordCase::Upper, 4},
    {"keep", zol::KeywordCase::Keep, 2},
    {"fixed", zol::KeywordCase::Lower, 2, zol::ContinuationStyle::Fixed},
    {"wrap-80", zol::KeywordCase::Lower, 2, zol::ContinuationStyle::Keep, 80},
    {"wrap-120", zol::KeywordCase::Upper, 4, zol::ContinuationStyle::Fixed, 120},
};

zol::Options LayoutOptions(const OptionSet& set) {
  zol::Options options;
  options.Style = zol::LayoutStyle::ObjectPascal;
  options.Dialect = zol::PascalDialect::FreePascal;
  options.LineEnds = zol::LineEndStyle::Auto;
  options.Keywords = set.Keywords;
  options.IndentWidth = set.IndentWidth;
  options.Continuation = set.Continuation;
  options.MaxLineLength = set.MaxLineLength;
  return options;
}

void Report(const char* check, const std::string& path, const char* ends, const char* set,
            const std::string& what) {
  std::printf("%s\t%s\t%s\t%s\t%s\n", check, path.c_str(), ends, set, what.c_str());
}

void CheckFile(const std::string& root, const std::string& path, size_t* bytes) {
  std::ifstream file(root + "/" + path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "layout_sweep: cannot read %s\n", path.c_str());
    std::exit(2);
  }
  const std::string shipped((std::istreambuf_iterator<char>(file)), {});
  *bytes += shipped.size();
  const std::string crlf = zol_test::LoneLfsAsCrLf(shipped);
  const struct {
    const char* name;
    const std::string& text;
  } variants[] = {{"shipped", shipped}, {"crlf", crlf}};
  for (const auto& variant : variants) {
    const PascalTokens in = zol_test::Tokenize(variant.text);
    std::vector<size_t> matches;
    for (const OptionSet& set : kOptionSets) {
      const zol::Options options = LayoutOptions(set);
      std::string out;
      const zol::Outcome outcome = zol::Format(variant.text, options, &out);
      if (outcome.Status != 0) {
        Report("run", path, variant.name, set.Name, outcome.Message);
        continue;
      }
      const PascalTokens tokens = zol_test::Tokenize(out);
      const std::string difference =
          zol_test::FirstTokenDifference(in, tokens, set.Keywords, &matches);
      if (!difference.empty()) Report("tokens", path, variant.name, set.Name, difference);
      std::string again;
      zol::Format(out, options, &again);
      if (again != out) {
        size_t at = 0;
        while (at < out.size() && at < again.size() && out[at] == again[at]) ++at;
        const size_t line = 1 + std::count(out.begin(), out.begin() + at, '\n');
        Report("stable", path, variant.name, set.Name,
               "the second run changes line " + std::to_string(line));
      }
      if (difference.empty() && set.Keywords == zol::KeywordCase::Lower &&
          set.IndentWidth == 2 && set.MaxLineLength == 0) {
        for (const zol_test::DriftPlace& place :
             zol_test::LayoutDrift(in, tokens, matches)) {
          Report(place.Check.c_str(), path, variant.name, "default",
                 "line " + std::to_string(place.Line) + " column " +
                     std::to_string(place.Column));
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: layout_sweep FOLDER < file-names\n");
    return 2;
  }
  size_t files = 0, bytes = 0;
  for (std::string path; std::getline(std::cin, path);) {
    if (path.empty()) continue;
    CheckFile(argv[1], path, &bytes);
    ++files;
  }
  std::printf("files %zu bytes %zu\n", files, bytes);
  return 0;
}
