/*
 * Describes the formatting settings in one constant table and looks up, checks, words, merges and
 * applies values by it. A value goes from text (ParseSettingText, or the TOML reader) through
 * CheckSetting into a slot of FormatSettings, and ApplySettings then writes the filled slots to an
 * Options. ApplySettings checks nothing, so the checks have to come first. Once the last layer is
 * applied and the style is settled, OtherLayoutSettingInUse looks for a value that the chosen
 * layout would not read, and the message functions word the refusal.
 */
#include "frontend/setting_table.h"

#include <cassert>
#include <charconv>

namespace zol::frontend {

namespace {

using Id = SettingId;
using Kind = SettingKind;
using Layout = SettingLayout;

// Fills Choices in the rows that take no word; its four entries are null.
constexpr std::array<const char*, 4> kNoChoices{};

}  // namespace

// Row order is a rule: SettingOf indexes by the enum value, so Indent, the third enumerator, has
// to be the third row. A new setting needs an enumerator, a row at the same position, a larger
// kSettingCount and a case in ApplySettings. A count larger than the number of rows still compiles
// and leaves rows with a null Name, which FindSetting would then compare with. In a Choice row the
// first word has to be the default, since OtherLayoutSettingInUse relies on it.
const std::array<Setting, kSettingCount> kSettingTable{{
    {Id::Style,
     "style",
     0,
     Kind::Choice,
     Layout::Both,
     {"object-pascal", "classic", nullptr, nullptr},
     0,
     0,
     0,
     "STYLE",
     "the layout: object-pascal (the default) or classic"},
    {Id::KeywordCase,
     "keyword-case",
     0,
     Kind::Choice,
     Layout::ObjectPascal,
     {"lower", "upper", "keep", nullptr},
     0,
     0,
     0,
     "CASE",
     "object-pascal: reserved words in lower (the default) or upper case, or kept"},
    {Id::Indent, "indent", 0, Kind::Number, Layout::ObjectPascal, kNoChoices, 1, 8, 2,
     "N", "object-pascal: spaces a level, 1 to 8 (default 2)"},
    {Id::Continuation,
     "continuation",
     0,
     Kind::Choice,
     Layout::ObjectPascal,
     {"keep", "fixed", nullptr, nullptr},
     0,
     0,
     0,
     "WHERE",
     "object-pascal: continuation lines keep the author's offset (keep, the default) or "
     "stand two levels in (fixed)"},
    {Id::MaxLineLength, "max-line-length", 0, Kind::Number, Layout::ObjectPascal,
     kNoChoices, 40, 1000, 0, "N",
     "object-pascal: break lines longer than N columns, 40 to 1000, or 0 (the default) "
     "to break none",
     true},
    {Id::LineEnds,
     "line-ends",
     0,
     Kind::Choice,
     Layout::Both,
     {"auto", "crlf", "lf", nullptr},
     0,
     0,
     0,
     "ENDS",
     "auto (each file keeps its own, the default), crlf or lf"},
    {Id::MixedCase, "mixed-case", 'm', Kind::Flag, Layout::Classic, kNoChoices, 0, 0, 0,
     "", "classic: standard identifiers in mixed case"},
    {Id::DropBraceComments, "drop-brace-comments", 'b', Kind::Flag, Layout::Classic,
     kNoChoices, 0, 0, 0, "", "classic: drop { } comments"},
    {Id::DropParenComments, "drop-paren-comments", 'p', Kind::Flag, Layout::Classic,
     kNoChoices, 0, 0, 0, "", "classic: drop (* *) comments"},
    {Id::Substitute, "substitute", 's', Kind::Pair, Layout::Classic, kNoChoices, 0, 0, 0,
     "FROM TO", "classic: replace the identifier FROM by TO"},
    {Id::Dialect,
     "dialect",
     0,
     Kind::Choice,
     Layout::ClassicIgnored,
     {"fpc", "tp", nullptr, nullptr},
     0,
     0,
     0,
     "DIALECT",
     "classic: the language, fpc (Free Pascal, the default) or tp"},
}};

const Setting& SettingOf(SettingId id) {
  const Setting& setting = kSettingTable[static_cast<size_t>(id)];
  // Catches a row out of enum order, but only in builds that keep asserts; with NDEBUG the wrong
  // row would come back silently.
  assert(setting.Id == id);
  return setting;
}

// The match is exact and case-sensitive, so "Indent" finds nothing. The pointer leads into the
// constant table, so the caller never frees it.
const Setting* FindSetting(std::string_view name) {
  for (const Setting& setting : kSettingTable) {
    if (name == setting.Name) return &setting;
  }
  return nullptr;
}

std::string SettingRule(const Setting& setting) {
  const std::string name = setting.Name;
  switch (setting.Kind) {
    case Kind::Flag:
      return name + " must be true or false";
    case Kind::Pair:
      return name + " must be a list of two strings, [\"FROM\", \"TO\"]";
    case Kind::Number:
      return name + " must be " + (setting.ZeroIsOff ? "0 (off) or " : "") +
             "a whole number from " + std::to_string(setting.Low) + " to " +
             std::to_string(setting.High);
    // A choice leaves the switch because its list of words is built by the loop below.
    case Kind::Choice:
      break;
  }
  std::string allowed;
  for (const char* word : setting.Choices) {
    if (word == nullptr) break;
    // The empty test tells the first word from later ones, which get a comma in front: for dialect
    // the list grows from "fpc" to "fpc", "tp".
    allowed += (allowed.empty() ? "\"" : ", \"") + std::string(word) + "\"";
  }
  return name + " must be one of " + allowed;
}

// Flags and pairs have no range or word list to break, so they pass here whatever they hold.
std::string CheckSetting(const Setting& setting, const SettingValue& value) {
  if (setting.Kind == Kind::Number) {
    // Zero outside the range passes only through ZeroIsOff: max-line-length takes 0 and 40 but not
    // 39, while indent refuses 0.
    if ((value.Number < setting.Low || value.Number > setting.High) &&
        !(setting.ZeroIsOff && value.Number == 0))
      return SettingRule(setting);
  }
  if (setting.Kind == Kind::Choice) {
    for (const char* word : setting.Choices) {
      // The null test has to come first, as a std::string must not be compared with a null
      // pointer.
      if (word != nullptr && value.Text == word) return "";
    }
    return SettingRule(setting);
  }
  return "";
}

// Converts without judging: a number outside the range or an unknown word still gives true, so
// CheckSetting has to follow.
bool ParseSettingText(const Setting& setting, std::string_view text,
                      SettingValue* value) {
  if (setting.Kind == Kind::Number) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value->Number);
    // Both tests are needed: "4x" converts to 4 but stops before the end, while an empty text or a
    // number too big for int sets the error.
    return error == std::errc() && at == end;
  }
  value->Text = std::string(text);
  // False for a flag or a pair, although Text has been written by then.
  return setting.Kind == Kind::Choice;
}

Options DefaultFormatOptions() {
  Options options;
  options.Style = LayoutStyle::ObjectPascal;
  options.Dialect = PascalDialect::FreePascal;
  options.LineEnds = LineEndStyle::Auto;
  return options;
}

// Expects checked values: a word that no branch names falls to the default one instead of being
// reported. Layers are applied from the lowest to the highest, each call overwriting only what its
// layer sets.
void ApplySettings(const FormatSettings& layer, Options* options) {
  for (const Setting& setting : kSettingTable) {
    const std::optional<SettingValue>& slot = layer[setting.Id];
    if (!slot) continue;
    const SettingValue& value = *slot;
    const std::string& word = value.Text;
    switch (setting.Id) {
      case Id::Style:
        options->Style =
            word == "classic" ? LayoutStyle::Classic : LayoutStyle::ObjectPascal;
        break;
      case Id::KeywordCase:
        options->Keywords = word == "upper"  ? KeywordCase::Upper
                            : word == "keep" ? KeywordCase::Keep
                                             : KeywordCase::Lower;
        break;
      case Id::Indent:
        options->IndentWidth = value.Number;
        break;
      case Id::Continuation:
        options->Continuation =
            word == "fixed" ? ContinuationStyle::Fixed : ContinuationStyle::Keep;
        break;
      case Id::MaxLineLength:
        options->MaxLineLength = value.Number;
        break;
      case Id::MixedCase:
        // The option has the opposite sense, so mixed-case = true clears it. The two drop settings
        // below are inverted in the same way.
        options->UpperCaseKeywords = !value.Flag;
        break;
      case Id::DropBraceComments:
        options->EmitBraceComments = !value.Flag;
        break;
      case Id::DropParenComments:
        options->EmitParenComments = !value.Flag;
        break;
      case Id::Substitute:
        options->SubstituteFrom = value.Text;
        options->SubstituteToAsWritten = value.Second;
        break;
      case Id::Dialect:
        options->Dialect =
            word == "tp" ? PascalDialect::TurboPascal : PascalDialect::FreePascal;
        break;
      case Id::LineEnds:
        options->LineEnds = word == "crlf" ? LineEndStyle::CrLf
                            : word == "lf" ? LineEndStyle::Lf
                                           : LineEndStyle::Auto;
        break;
    }
  }
}

void MergeSettings(const FormatSettings& upper, FormatSettings* lower) {
  for (size_t i = 0; i < kSettingCount; ++i) {
    // Tests whether the slot is filled, not what it holds, so an upper flag of false still
    // replaces a lower true. The whole slot is copied, Line and both words of a pair included.
    if (upper.Values[i]) lower->Values[i] = upper.Values[i];
  }
}

// Null also covers dialect, whose layout is ClassicIgnored. The result must be tested or known to
// be non-null before it goes into a std::string.
const char* StyleOf(const Setting& setting) {
  switch (setting.Layout) {
    case Layout::Classic:
      return "classic";
    case Layout::ObjectPascal:
      return "object-pascal";
    case Layout::Both:
    case Layout::ClassicIgnored:
      break;
  }
  return nullptr;
}

const Setting* OtherLayoutSettingInUse(const FormatSettings& layer,
                                       const Options& options) {
  // Only ever Classic or ObjectPascal, so settings marked Both or ClassicIgnored cannot match
  // below, and StyleOf is non-null for whatever is returned.
  const Layout other =
      options.Style == LayoutStyle::ObjectPascal ? Layout::Classic : Layout::ObjectPascal;
  for (const Setting& setting : kSettingTable) {
    const std::optional<SettingValue>& value = layer[setting.Id];
    if (setting.Layout != other || !value) continue;
    // A value the setting has by default (a flag cleared, a substitution of
    // nothing) leaves the output of its layout as it is.
    bool changes = false;
    switch (setting.Kind) {
      case Kind::Flag:
        changes = value->Flag;
        break;
      case Kind::Pair:
        changes = !value->Text.empty();
        break;
      case Kind::Choice:
        changes = value->Text != setting.Choices[0];
        break;
      case Kind::Number:
        // With the classic layout, indent = 2 equals the default and is let through, while indent
        // = 4 is reported.
        changes = value->Number != setting.Default;
        break;
    }
    // The first hit in table order is returned, which need not be the first one the user wrote.
    if (changes) return &setting;
  }
  return nullptr;
}

namespace {

// Tells only two layouts apart: whatever is not ObjectPascal reads as classic, so it suits just
// the settings that OtherLayoutSettingInUse returns.
const char* LayoutName(const Setting& setting) {
  return setting.Layout == Layout::ObjectPascal ? "Object Pascal" : "classic";
}

}  // namespace

std::string OtherLayoutOptionMessage(const Setting& setting) {
  std::string named = std::string("--") + setting.Name;
  // A setting with a short form is led by it, giving "-s (--substitute)"; one without, such as
  // indent, stays "--indent".
  if (setting.Short != 0) named = std::string("-") + setting.Short + " (" + named + ")";
  return named + " is an option of the " + LayoutName(setting) +
         " layout; add --style=" + StyleOf(setting) + " to use it";
}

std::string OtherLayoutSettingMessage(const Setting& setting, std::string_view add) {
  return std::string(setting.Name) + " is a setting of the " + LayoutName(setting) +
         " layout; add " + std::string(add) + " to use it";
}

}  // namespace zol::frontend
