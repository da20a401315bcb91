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
// one line "files N bytes B" (OwnLevelHeadings says which headings are of
// the unit's own level). Exit status 0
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

bool IsCode(const PascalToken& token) {
  return token.Kind != TokenKind::Comment && token.Kind != TokenKind::Directive;
}

// The input tokens that start a routine heading of the unit's own level: in
// a unit from "implementation" on, in any other file from the start. A rough
// reading of the structure: the blocks that close
// with "end" (begin, asm, try, case outside a record, record, object, class
// and interface bodies, Objective-C and C++ classes) and repeat ... until
// are counted, and each branch of a conditional read from the state at its
// {$IF...}, the reading after {$ENDIF} going on from the end of the first
// branch; a heading is a
// routine word ("class" or "generic" before one) outside any block after a
// ";" or "implementation"; it opens a routine unless "forward" or "external"
// follows it, and the routine closes with the end of its body. A heading with
// no routine open is of the unit's own level.
// The directive's name in upper case: "IFDEF" for "{$ifdef X}".
std::string DirectiveName(std::string_view text) {
  size_t k = text[0] == '{' ? 2 : 3;
  std::string name;
  while (k < text.size() &&
         ((text[k] >= 'a' && text[k] <= 'z') || (text[k] >= 'A' && text[k] <= 'Z'))) {
    name += static_cast<char>(text[k] >= 'a' ? text[k] - 'a' + 'A' : text[k]);
    ++k;
  }
  return name;
}

std::vector<size_t> OwnLevelHeadings(const std::vector<PascalToken>& a, bool unit) {
  std::vector<size_t> headings;
  struct State {
    std::vector<std::string_view> blocks;  // the words that opened them
    std::vector<bool> body_begun;          // of each open routine
  } state;
  // Each conditional's state at its {$IF...} and at the end of its first
  // branch; each branch starts from the first, and after {$ENDIF} the
  // reading goes on from the second, as the layout does.
  struct Conditional {
    State at_if, after_first;
    bool in_first = true;
  };
  std::vector<Conditional> conditionals;
  std::vector<std::string_view>& blocks = state.blocks;
  std::vector<bool>& body_begun = state.body_begun;
  bool checking = !unit;
  const PascalToken* previous = nullptr;  // the last code token
  int parens = 0;
  auto next_code = [&](size_t k) {
    while (++k < a.size() && !IsCode(a[k])) {
    }
    return k;
  };
  for (size_t k = 0; k < a.size(); previous = IsCode(a[k]) ? &a[k] : previous, ++k) {
    const PascalToken& t = a[k];
    if (t.Kind == TokenKind::Directive) {
      const std::string name = DirectiveName(t.Text);
      if (name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT") {
        conditionals.push_back({state, {}, true});
      } else if ((name == "ELSE" || name == "ELSEIF") && !conditionals.empty()) {
        if (conditionals.back().in_first) conditionals.back().after_first = state;
        conditionals.back().in_first = false;
        state = conditionals.back().at_if;
      } else if ((name == "ENDIF" || name == "IFEND") && !conditionals.empty()) {
        if (!conditionals.back().in_first) state = conditionals.back().after_first;
        conditionals.pop_back();
      }
      continue;
    }
    if (!IsCode(t)) continue;
    if (t.Text == "(" || t.Text == "[") ++parens;
    if ((t.Text == ")" || t.Text == "]") && parens > 0) --parens;
    if (t.Kind != TokenKind::Word || parens > 0) continue;
    if (unit && IsWord(t, "implementation")) {
      checking = true;
      state = State{};
      conditionals.clear();
      continue;
    }
    const size_t after = next_code(k);
    const bool before_semicolon = after < a.size() && a[after].Text == ";";
    const bool in_record = !blocks.empty() && blocks.back() == "record";
    if (IsWord(t, "end")) {
      if (!blocks.empty() && blocks.back() != "repeat") blocks.pop_back();
      if (blocks.empty() && !body_begun.empty() && body_begun.back())
        body_begun.pop_back();
      continue;
    }
    if (IsWord(t, "until")) {
      if (!blocks.empty() && blocks.back() == "repeat") blocks.pop_back();
      continue;
    }
    if (IsWord(t, "begin") || IsWord(t, "asm")) {
      if (blocks.empty() && !body_begun.empty()) body_begun.back() = true;
      blocks.push_back("begin");
      continue;
    }
    if (IsWord(t, "try") || IsWord(t, "repeat") || IsWord(t, "record") ||
        (IsWord(t, "case") && !in_record)) {
      blocks.push_back(IsWord(t, "repeat")   ? "repeat"
                       : IsWord(t, "record") ? "record"
                                             : "");
      continue;
    }
    const bool type_body =
        (IsWord(t, "class") || IsWord(t, "object") || IsWord(t, "interface") ||
         IsWord(t, "dispinterface") || IsWord(t, "objcclass") ||
         IsWord(t, "objcprotocol") || IsWord(t, "objccategory") ||
         IsWord(t, "cppclass")) &&
        previous != nullptr && (previous->Text == "=" || IsWord(*previous, "packed")) &&
        !before_semicolon && !(after < a.size() && IsWord(a[after], "of"));
    // "type helper for T" (a record helper of a simple type).
    const bool helper_body =
        IsWord(t, "helper") && previous != nullptr && IsWord(*previous, "type");
    if (type_body || helper_body) {
      blocks.push_back("");
      continue;
    }
    const bool prefix = IsWord(t, "class") || IsWord(t, "generic");
    const size_t word = prefix ? after : k;
    if (word >= a.size() || !IsRoutineWord(a[word]) || !blocks.empty()) continue;
    if (previous != nullptr && previous->Text != ";" &&
        !IsWord(*previous, "implementation"))
      continue;
    if (checking && body_begun.empty()) headings.push_back(k);
    // The heading runs to its ";" outside parentheses; the directives after
    // it to the last ";" of theirs.
    size_t m = word;
    int depth = 0;
    while (++m < a.size() && !(depth == 0 && a[m].Text == ";")) {
      if (a[m].Text == "(") ++depth;
      if (a[m].Text == ")") --depth;
    }
    bool body = true;
    for (size_t d = next_code(m);
         d < a.size() && a[d].Kind == TokenKind::Word &&
         zol_test::IsLayoutKeyword(a[d].Text) && !IsRoutineWord(a[d]) &&
         !IsWord(a[d], "begin") && !IsWord(a[d], "var") && !IsWord(a[d], "const") &&
         !IsWord(a[d], "type") && !IsWord(a[d], "label") && !IsWord(a[d], "class") &&
         !IsWord(a[d], "asm");
         d = next_code(m)) {
      if (IsWord(a[d], "forward") || IsWord(a[d], "external")) body = false;
      while (++m < a.size() && a[m].Text != ";") {
      }
    }
    if (body) body_begun.push_back(false);
  }
  return headings;
}

void Report(const char* check, const std::string& path, const char* ends, const char* set,
            const std::string& what) {
  std::printf("%s\t%s\t%s\t%s\t%s\n", check, path.c_str(), ends, set, what.c_str());
}

// The drift checks on one input and its output, whose input token k came out
// as output token matches[k].
void CheckDrift(const PascalTokens& in, const PascalTokens& out,
                const std::vector<size_t>& matches, const std::string& path,
                const char* ends) {
  const std::vector<PascalToken>& a = in.List;
  auto b = [&](size_t k) -> const PascalToken& { return out.List[matches[k]]; };
  size_t first_word = 0;
  while (first_word < a.size() && a[first_word].Kind != TokenKind::Word) ++first_word;
  const bool has_heading = first_word < a.size() && (IsWord(a[first_word], "unit") ||
                                                     IsWord(a[first_word], "program") ||
                                                     IsWord(a[first_word], "library"));
  const bool unit = has_heading && IsWord(a[first_word], "unit");
  if (has_heading) {
    for (size_t k = a.size(); k-- > 1;) {
      if (a[k].Kind == TokenKind::Symbol && a[k].Text == "." && IsWord(a[k - 1], "end")) {
        if (!AtMargin(b(k - 1))) {
          Report("end", path, ends, "default",
                 "line " + std::to_string(b(k - 1).Line) + " column " +
                     std::to_string(b(k - 1).Column));
        }
        break;
      }
    }
  }
  // A heading's line may start with a comment or a directive
  // ("{$ifdef fpc}generic{$endif} procedure"): that line's start counts.
  auto line_at_margin = [&](size_t k) {
    size_t first = matches[k];
    while (!out.List[first].FirstOnLine) --first;
    return out.List[first].Column == 0;
  };
  for (size_t k : OwnLevelHeadings(a, unit)) {
    if (!line_at_margin(k)) {
      Report(
          "heading", path, ends, "default",
          "line " + std::to_string(b(k).Line) + " column " + std::to_string(b(k).Column));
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
          set.IndentWidth == 2) {
        CheckDrift(in, tokens, matches, path, variant.name);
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
