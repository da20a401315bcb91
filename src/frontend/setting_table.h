// The formatting settings of the programs, each named once: the table that
// the settings file, zolfmt's command line, zol-lsp's client settings and the
// help screens read.
//
// A setting has one name: the settings file's key, the long option of the
// command line (`--NAME`) and the client settings' key. Its value is a flag,
// one of a few words, a whole number in a range, or a pair of words. A layer
// of settings (one file, one command line, one client's settings) holds a
// value for some of them; layers combine by the upper one's values winning,
// and the last layer is applied to an `Options`.
//
// The settings of one layout are not read by the other: the classic layout
// reads neither `keyword-case` nor `indent`, and the Object Pascal layout
// reads none of the classic ones (mixed-case, the comment drops, substitute)
// and ignores `dialect`. A setting of one layout given at a value other than
// its default while the other layout is chosen is refused, either way
// (OtherLayoutSettingInUse).
//
// Nothing here depends on the file format or the command-line library, so
// every program and the browser build share it. The table is constant;
// nothing here keeps state.
#ifndef ZOL_FRONTEND_SETTING_TABLE_H_
#define ZOL_FRONTEND_SETTING_TABLE_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "zol/zol.h"

namespace zol::frontend {

enum class SettingKind { Flag, Choice, Number, Pair };

// Which layout reads a setting. A Classic or ObjectPascal setting is refused
// with the other layout where it would change the output; ClassicIgnored
// ones (the dialect) are taken and ignored by the Object Pascal layout.
enum class SettingLayout { Both, Classic, ClassicIgnored, ObjectPascal };

// The settings, in the order of the table (and of the help screens).
enum class SettingId {
  Style,
  KeywordCase,
  Indent,
  Continuation,
  MaxLineLength,
  LineEnds,
  MixedCase,
  DropBraceComments,
  DropParenComments,
  Substitute,
  Dialect,
};
inline constexpr size_t kSettingCount = 11;

struct Setting {
  SettingId Id;
  const char* Name;  // "mixed-case"
  char Short;        // the command line's one-letter form ('m'), or 0
  SettingKind Kind;
  SettingLayout Layout;
  // Choice: the words it takes, the default first; the rest are null.
  std::array<const char*, 4> Choices;
  int Low, High, Default;  // Number: the range and the default
  const char* ValueName;   // the value's name in the help screen ("N", "FROM TO")
  const char* Help;        // the help screen's line
  bool ZeroIsOff = false;  // Number: 0 is allowed too, and turns the setting off
};

// A setting's value: Flag for a flag, Number for a number, Text the word of a
// choice or the first of a pair, Second the second of a pair.
struct SettingValue {
  int Line = 0;  // the settings file's line it was read from; 0 elsewhere
  bool Flag = false;
  int Number = 0;
  std::string Text;
  std::string Second;
};

// The values one layer sets; an empty slot leaves the layer below alone.
struct FormatSettings {
  std::array<std::optional<SettingValue>, kSettingCount> Values;

  const std::optional<SettingValue>& operator[](SettingId id) const {
    return Values[static_cast<size_t>(id)];
  }
  std::optional<SettingValue>& operator[](SettingId id) {
    return Values[static_cast<size_t>(id)];
  }
};

// The table, in SettingId order. Invariant: kSettingTable[i].Id is SettingId i.
extern const std::array<Setting, kSettingCount> kSettingTable;

const Setting& SettingOf(SettingId id);

// The setting named `name`, or null.
const Setting* FindSetting(std::string_view name);

// What a value of `setting` must be, for messages: "mixed-case must be true
// or false", "dialect must be one of \"fpc\", \"tp\"", "max-line-length must
// be 0 (off) or a whole number from 40 to 1000".
std::string SettingRule(const Setting& setting);

// Checks a value read for `setting` (a choice among its words, a number in
// its range); the rule it breaks, or an empty string.
std::string CheckSetting(const Setting& setting, const SettingValue& value);

// Reads a value of `setting` from its command-line text (a choice's word, a
// number in decimal). False when the text is not one.
bool ParseSettingText(const Setting& setting, std::string_view text, SettingValue* value);

// The options of the programs before any layer: the Object Pascal layout,
// Free Pascal for the classic one, each file's own line ends, everything else
// as zol::Options has it (whose own default stays the classic layout).
Options DefaultFormatOptions();

// Applies the values `layer` sets to `*options`.
void ApplySettings(const FormatSettings& layer, Options* options);

// `upper`'s values over `*lower`'s.
void MergeSettings(const FormatSettings& upper, FormatSettings* lower);

// The style that a setting of one layout needs, as the style setting
// writes it: "classic" or "object-pascal"; null for a setting of both.
const char* StyleOf(const Setting& setting);

// The first setting of the layout that `options` (all layers applied) do not
// choose that `layer` gives at a value other than its default, which would
// change what that layout writes: a classic setting with the Object Pascal
// layout, an Object Pascal one with the classic layout. Null when there is
// none. `dialect` and `line-ends` are never such a setting.
const Setting* OtherLayoutSettingInUse(const FormatSettings& layer,
                                       const Options& options);

// How zolfmt's command line refuses such a setting: "-m (--mixed-case) is an
// option of the classic layout; add --style=classic to use it", "--indent is
// an option of the Object Pascal layout; add --style=object-pascal to use it".
std::string OtherLayoutOptionMessage(const Setting& setting);

// How a settings file or a client's settings refuse one, `add` being how
// they choose the setting's layout (built from StyleOf): "mixed-case is a
// setting of the classic layout; add style = \"classic\" to use it".
std::string OtherLayoutSettingMessage(const Setting& setting, std::string_view add);

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_SETTING_TABLE_H_
