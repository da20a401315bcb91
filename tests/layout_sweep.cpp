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
//   heading    a routine heading of the unit's own level, at the margin in
//              the input, is indented in the output (default options);
//
// as CHECK TAB PATH TAB LINE-ENDS TAB OPTION-SET TAB WHAT, and at the end
// one line "files N bytes B". A routine heading of the unit's own level is
// one whose line starts with procedure, function, constructor, destructor or
// operator (or class before one of them) at the margin of the input: in a
// unit after "implementation", in any other file anywhere. Exit status 0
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

#include "support/line_end_oracle.h"
#include "support/pascal_tokens.h"
#include "zol/zol.h"

namespace {

using zol_test::PascalToken;
using zol_test::PascalTokens;
using zol_test::TokenKind;

struct OptionSet {
  const char* Name;
  zol::KeywordCase Keywords;
  int IndentWidth;
};

constexpr OptionSet kOptionSets[] = {
    {"default", zol::KeywordCase::Lower, 2},
    {"upper-4", zol::KeywordCase::Upper, 4},
    {"keep", zol::KeywordCase::Keep, 2},
};

zol::Options LayoutOptions(const OptionSet& set) {
  zol::Options options;
  options.Style = zol::LayoutStyle::ObjectPascal;
  options.Dialect = zol::PascalDialect::FreePascal;
  options.LineEnds = zol::LineEndStyle::Auto;
  options.Keywords = set.Keywords;
  options.IndentWidth = set.IndentWidth;
  return options;
}

bool IsWord(const PascalToken& token, std::string_view lower) {
  if (token.Kind != TokenKind::Word || token.Text.size() != lower.size()) return false;
  for (size_t k = 0; k < lower.size(); ++k) {
    char c = token.Text[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[k]) return false;
  }
  return true;
}

bool IsRoutineWord(const PascalToken& token) {
  return IsWord(token, "procedure") || IsWord(token, "function") ||
         IsWord(token, "constructor") || IsWord(token, "destructor") ||
         IsWord(token, "operator");
}

bool AtMargin(const PascalToken& token) {
  return token.FirstOnLine && token.Column == 0;
}

void Report(const char* check, const std::string& path, const char* ends, const char* set,
            const std::string& what) {
  std::printf("%s\t%s\t%s\t%s\t%s\n", check, path.c_str(), ends, set, what.c_str());
}

// The drift checks on one input and its output, whose tokens correspond one
// for one.
void CheckDrift(const PascalTokens& in, const PascalTokens& out, const std::string& path,
                const char* ends) {
  const std::vector<PascalToken>& a = in.List;
  const std::vector<PascalToken>& b = out.List;
  size_t first_word = 0;
  while (first_word < a.size() && a[first_word].Kind != TokenKind::Word) ++first_word;
  const bool has_heading =
      first_word < a.size() && (IsWord(a[first_word], "unit") ||
                                IsWord(a[first_word], "program") ||
                                IsWord(a[first_word], "library"));
  const bool unit = has_heading && IsWord(a[first_word], "unit");
  if (has_heading) {
    for (size_t k = a.size(); k-- > 1;) {
      if (a[k].Kind == TokenKind::Symbol && a[k].Text == "." && IsWord(a[k - 1], "end")) {
        if (!AtMargin(b[k - 1])) {
          Report("end", path, ends, "default",
                 "line " + std::to_string(b[k - 1].Line) + " column " +
                     std::to_string(b[k - 1].Column));
        }
        break;
      }
    }
  }
  bool own_level = !unit;
  for (size_t k = 0; k < a.size(); ++k) {
    if (unit && IsWord(a[k], "implementation") && a[k].FirstOnLine) own_level = true;
    if (!own_level || !AtMargin(a[k])) continue;
    const bool heading =
        IsRoutineWord(a[k]) || (IsWord(a[k], "class") && k + 1 < a.size() &&
                                IsRoutineWord(a[k + 1]));
    if (heading && !AtMargin(b[k])) {
      Report("heading", path, ends, "default",
             "line " + std::to_string(b[k].Line) + " column " + std::to_string(b[k].Column));
    }
  }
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
    for (const OptionSet& set : kOptionSets) {
      const zol::Options options = LayoutOptions(set);
      std::string out;
      const zol::Outcome outcome = zol::Format(variant.text, options, &out);
      if (outcome.Status != 0) {
        Report("run", path, variant.name, set.Name, outcome.Message);
        continue;
      }
      const PascalTokens tokens = zol_test::Tokenize(out);
      const std::string difference = zol_test::FirstTokenDifference(in, tokens, set.Keywords);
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
          set.IndentWidth == 2) {
        CheckDrift(in, tokens, path, variant.name);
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
