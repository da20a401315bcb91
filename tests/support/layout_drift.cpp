/*
 * Finds final "end." and routine headings that left column 0. The structure is read from the
 * input's tokens alone; `matches` then leads from each input index to the output token whose
 * position is judged. LayoutDrift decides from the first word whether the text is a unit, checks
 * the last "end", and takes the headings from OwnLevelHeadings, a single pass that keeps a stack
 * of open blocks and a stack of open routines.
 */
#include "support/layout_drift.h"

#include <string_view>

namespace zol_test {

namespace {

// `lower` must be given in lower case, as only the token's letters are folded. An escaped name
// such as "&end" keeps its "&" in the text and so does not match "end".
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
  // These stay valid when `state` is assigned as a whole, since that replaces the contents of its
  // vectors and not the vectors themselves.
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
  // `previous` is updated in the loop header so that each `continue` below still records the token
  // it leaves.
  for (size_t k = 0; k < a.size(); previous = IsCode(a[k]) ? &a[k] : previous, ++k) {
    const PascalToken& t = a[k];
    if (t.Kind == TokenKind::Directive) {
      const std::string name = DirectiveName(t.Text);
      if (name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT") {
        conditionals.push_back({state, {}, true});
      } else if ((name == "ELSE" || name == "ELSEIF") && !conditionals.empty()) {
        if (conditionals.back().in_first) conditionals.back().after_first = state;
        conditionals.back().in_first = false;
        // With "{$ifdef A} procedure P; begin {$else} procedure P; begin {$endif} end;" the second
        // heading is again read with no routine open, so both are found. {$ENDIF} brings back one
        // open routine and one block, which the single "end" closes.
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
    // Interface headings were pushed as routines whose bodies never come there; without this reset
    // every later heading would count as nested. Dropping the conditionals keeps a later {$ENDIF}
    // from bringing that state back.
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
      // The routine closes only once its body has begun: the "end" of a record declared before the
      // "begin" also empties `blocks`, but must leave the routine open.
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
    // A "case" inside a record is its variant part and shares the record's "end", so it opens no
    // block.
    if (IsWord(t, "try") || IsWord(t, "repeat") || IsWord(t, "record") ||
        (IsWord(t, "case") && !in_record)) {
      blocks.push_back(IsWord(t, "repeat")   ? "repeat"
                       : IsWord(t, "record") ? "record"
                                             : "");
      continue;
    }
    // "T = class;" and "T = class of U" have no "end" and open nothing. The section word
    // "interface" and the "class" of "class procedure" are ruled out by the token before them.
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
    // Rejects procedural types, as in "T = procedure", and the routine word after a "class" or
    // "generic" already handled. A null `previous` is accepted, as a fragment may start with a
    // heading.
    if (previous != nullptr && previous->Text != ";" &&
        !IsWord(*previous, "implementation"))
      continue;
    if (checking && body_begun.empty()) headings.push_back(k);
    // The heading runs to its ";" outside parentheses; the directives after
    // it to the last ";" of theirs.
    size_t m = word;
    int depth = 0;
    // `m` only looks ahead; the main loop still reads these tokens itself. In "procedure S(a: T;
    // b: U);" the first ";" is at depth 1 and is passed over.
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
    // A forward or external heading has no body whose "end" could remove the entry, so none is
    // pushed.
    if (body) body_begun.push_back(false);
  }
  return headings;
}

}  // namespace

// `matches` needs an entry for each input token, since it is indexed unchecked; that holds when
// FirstTokenDifference found no difference.
std::vector<DriftPlace> LayoutDrift(const PascalTokens& in, const PascalTokens& out,
                                    const std::vector<size_t>& matches) {
  std::vector<DriftPlace> places;
  const std::vector<PascalToken>& a = in.List;
  auto b = [&](size_t k) -> const PascalToken& { return out.List[matches[k]]; };
  size_t first_word = 0;
  while (first_word < a.size() && a[first_word].Kind != TokenKind::Word) ++first_word;
  const bool has_heading = first_word < a.size() && (IsWord(a[first_word], "unit") ||
                                                     IsWord(a[first_word], "program") ||
                                                     IsWord(a[first_word], "library"));
  const bool unit = has_heading && IsWord(a[first_word], "unit");
  if (has_heading) {
    // Goes backwards to the last "end" directly followed by "."; k stays at 1 or more, so k - 1 is
    // valid.
    for (size_t k = a.size(); k-- > 1;) {
      if (a[k].Kind == TokenKind::Symbol && a[k].Text == "." && IsWord(a[k - 1], "end")) {
        if (!AtMargin(b(k - 1)))
          places.push_back({"end", b(k - 1).Line, b(k - 1).Column});
        break;
      }
    }
  }
  auto line_at_margin = [&](size_t k) {
    // The walk back ends at the latest at token 0, which starts its line. For " {$ifdef
    // fpc}generic" the heading is at column 13 but its line starts at 1, so it is reported, with
    // column 13.
    size_t first = matches[k];
    while (!out.List[first].FirstOnLine) --first;
    return out.List[first].Column == 0;
  };
  for (size_t k : OwnLevelHeadings(a, unit)) {
    if (!line_at_margin(k)) places.push_back({"heading", b(k).Line, b(k).Column});
  }
  return places;
}

}  // namespace zol_test
