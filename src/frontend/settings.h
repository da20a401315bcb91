// Formatting settings of a project: the .zolfmt.toml files and how they
// combine with the defaults and a command line.
//
// A settings file is a TOML table whose keys are the names of the settings
// of setting_table.h:
//   style = "classic" | "object-pascal"   keyword-case = "lower" | "upper" | "keep"
//   indent = 2                            line-ends = "auto" | "crlf" | "lf"
//   mixed-case = true                     drop-brace-comments = false
//   drop-paren-comments = true            substitute = ["cnt", "Count"]
//   dialect = "fpc" | "tp"
// Any other key, a value of the wrong type and a value outside its choices
// is an error naming the file and line ("PATH:LINE: what is wrong"), and so
// is a setting of one layout that would change its output when the other
// layout is the one chosen.
//
// A settings file is small and flat, and one that is not is refused before
// it is parsed, so that no file can exhaust the parser's stack or the
// memory: more than kMaxSettingsBytes, a key of more than 64 dotted parts,
// values nested more than 64 deep (settings_shape.h). Only a regular file
// (or a link to one) is read; a named pipe, a device or a folder under the
// name is an error, found without waiting.
//
// The file that applies to a source file is the nearest .zolfmt.toml in the
// source's folder or one of its parents; the search stops at the first one
// found, readable or not. Nothing here keeps state between calls, so every
// function may be called from any thread.
#ifndef ZOL_FRONTEND_SETTINGS_H_
#define ZOL_FRONTEND_SETTINGS_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/setting_table.h"
#include "zol/zol.h"

namespace zol::frontend {

inline constexpr char kSettingsFileName[] = ".zolfmt.toml";
inline constexpr size_t kMaxSettingsBytes = 64 * 1024;

// A settings file as read, or what went wrong with it.
struct SettingsFile {
  std::string Path;  // empty when no file applies
  FormatSettings Settings;
  std::string Error;  // "PATH:LINE: what is wrong"; empty when all is well
};

// Parses the text of a settings file; `path` names it in errors.
SettingsFile ParseSettings(std::string_view text, const std::string& path);

// The path of the nearest settings file for a source file in `folder`
// (relative to the current folder, or absolute; empty means the current
// folder), searched upwards to the root; empty when there is none. The path
// is absolute.
std::string FindSettingsFile(const std::string& folder);

// The same, remembering in `*known` the answer for every absolute folder it
// looks at, so that a walk over many folders looks at each folder once.
// `*known` belongs to one caller (one thread) at a time.
std::string FindSettingsFile(const std::string& folder,
                             std::map<std::string, std::string>* known);

// Reads and parses the settings file at `path`.
SettingsFile ReadSettingsFile(const std::string& path);

// The error of a settings file that gives a setting of one layout at a value
// that would change the output while `options` (every layer applied) choose
// the other (OtherLayoutSettingInUse): "PATH:LINE: mixed-case is a setting of
// the classic layout; add style = "classic" to use it", "PATH:LINE: indent is
// a setting of the Object Pascal layout; add style = "object-pascal" to use
// it"; empty when there is none.
std::string OtherLayoutSettingError(const SettingsFile& file, const Options& options);

// The options for the source file at `source_path`: the defaults, then the
// nearest settings file, then `overrides` (the command line). On a bad
// settings file (OtherLayoutSettingError included) Error is set and the options are the
// defaults with the overrides.
struct LoadedSettings {
  Options Format;
  std::string SettingsPath;  // the file that applied; empty when none
  std::string Error;
};
LoadedSettings LoadSettingsFor(const std::string& source_path,
                               const FormatSettings& overrides = {});

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_SETTINGS_H_
