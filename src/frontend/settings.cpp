/*
 * Finds the settings file that applies to a source file, reads it within limits, parses it and
 * lays it over the defaults. LoadSettingsFor runs the whole path: FindSettingsFile climbs the
 * folders, ReadSettingsFile fetches the text, and ParseSettings checks its size and shape before
 * the TOML parser sees it, then stores the values through ReadValue. Failures travel as text in an
 * Error field, where empty means success, so callers test that before they use the settings.
 */
#include "frontend/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

// Has to stand before the include, because toml++ reads the macro while its header is processed.
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

#include "base/stop.h"
#include "frontend/open_regular.h"
#include "frontend/read_all.h"
#include "frontend/settings_shape.h"

namespace zol::frontend {

namespace {

namespace fs = std::filesystem;

std::string Located(const std::string& path, const toml::source_region& where,
                    const std::string& what) {
  return ShownName(path) + ":" + std::to_string(where.begin.line) + ": " + what;
}

// Reads the value of `setting` from `node` into `*settings`; false with
// `*error` set when it is not one the setting takes.
bool ReadValue(const Setting& setting, const toml::node& node, const std::string& path,
               FormatSettings* settings, std::string* error) {
  SettingValue value;
  // Kept with the value so that OtherLayoutSettingError can still name the line after the parsed
  // table is gone.
  value.Line = static_cast<int>(node.source().begin.line);
  bool read = false;
  switch (setting.Kind) {
    case SettingKind::Flag:
      // The type is tested before the value is taken, so mixed-case = 1 is refused rather than
      // converted, and the optional is never dereferenced empty.
      read = node.is_boolean();
      if (read) value.Flag = *node.value<bool>();
      break;
    case SettingKind::Choice:
      read = node.is_string();
      if (read) value.Text = *node.value<std::string>();
      break;
    case SettingKind::Number:
      // The range is checked on the 64-bit value, before the cast: 4294967298 cut down to a 32-bit
      // int would be 2 and pass as a valid indent.
      read = node.is_integer() && ((*node.value<int64_t>() >= setting.Low &&
                                    *node.value<int64_t>() <= setting.High) ||
                                   (setting.ZeroIsOff && *node.value<int64_t>() == 0));
      if (read) value.Number = static_cast<int>(*node.value<int64_t>());
      break;
    case SettingKind::Pair: {
      const toml::array* words = node.as_array();
      // The null and size tests guard the indexing after them, so a list of one or three words
      // fails without touching a missing element.
      read = words != nullptr && words->size() == 2 && (*words)[0].is_string() &&
             (*words)[1].is_string();
      if (read) {
        value.Text = *(*words)[0].value<std::string>();
        value.Second = *(*words)[1].value<std::string>();
      }
      break;
    }
  }
  // CheckSetting adds the test of a choice's word, which the type test above cannot make. The slot
  // is filled only after both succeed.
  if (!read || !CheckSetting(setting, value).empty()) {
    *error = Located(path, node.source(), SettingRule(setting));
    return false;
  }
  (*settings)[setting.Id] = std::move(value);
  return true;
}

// Reads the settings file at `path` into `*text`; empty when it was read,
// else what went wrong. Only a regular file is read, and no more of it than
// a settings file may hold: a named pipe would wait for a writer for ever
// and a device (a link to /dev/zero) would never end.
std::string ReadSettingsText(const std::string& path, std::string* text) {
  const OpenedFile file = OpenRegularFile(path, /*follow_links=*/true);
  if (file.Error != 0) return std::strerror(file.Error);
  if (file.NotRegular) {
    // A folder gets the system's own wording for EISDIR.
    return S_ISDIR(file.Status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
  }
  const ReadResult read =
      ReadAll(file.Fd, kMaxSettingsBytes, static_cast<size_t>(file.Status.st_size), text);
  ::close(file.Fd);
  return read.Error != 0 ? std::strerror(read.Error) : "";
}

}  // namespace

// On an error found in the loop, Settings keeps the values stored before it, so they must not be
// used unless Error is empty.
SettingsFile ParseSettings(std::string_view text, const std::string& path) {
  SettingsFile file;
  file.Path = path;
  if (text.size() > kMaxSettingsBytes) {
    file.Error = ShownName(path) + ": larger than " +
                 std::to_string(kMaxSettingsBytes / 1024) + " KiB";
    return file;
  }
  if (const ShapeTrouble shape = CheckSettingsShape(text); shape.Line != 0) {
    file.Error = ShownName(path) + ":" + std::to_string(shape.Line) + ": " + shape.What;
    return file;
  }
  toml::table table;
  try {
    table = toml::parse(text, path);
  } catch (const toml::parse_error& error) {
    file.Error = Located(path, error.source(), std::string(error.description()));
    return file;
  }
  // Only top-level keys are looked up. A header such as [style] arrives as a table under that
  // name, which ReadValue refuses for its type.
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    const Setting* setting = FindSetting(name);
    if (setting == nullptr) {
      file.Error = Located(path, key.source(), "unknown key \"" + ShownName(name) + "\"");
      return file;
    }
    if (!ReadValue(*setting, node, path, &file.Settings, &file.Error)) return file;
  }
  return file;
}

// The map lives for this one call, so nothing is remembered between calls.
std::string FindSettingsFile(const std::string& folder) {
  std::map<std::string, std::string> known;
  return FindSettingsFile(folder, &known);
}

std::string FindSettingsFile(const std::string& folder,
                             std::map<std::string, std::string>* known) {
  std::error_code error;
  fs::path at = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), error);
  // A folder that cannot be made absolute is answered like one without a settings file.
  if (error) return "";
  at = at.lexically_normal();
  if (at.has_relative_path() && !at.has_filename()) at = at.parent_path();  // "a/b/"
  // Up to the first folder with a settings file or a known answer; every
  // folder passed on the way gets the same answer.
  std::vector<std::string> passed;
  std::string found;
  for (;;) {
    const auto answer = known->find(at.string());
    if (answer != known->end()) {
      found = answer->second;
      break;
    }
    passed.push_back(at.string());
    const fs::path candidate = at / kSettingsFileName;
    // symlink_status does not follow the link, so a dangling one still ends the search and its
    // trouble shows when it is read, instead of a file further up being used silently.
    if (fs::exists(fs::symlink_status(candidate, error))) {
      found = candidate.string();
      break;
    }
    const fs::path parent = at.parent_path();
    // The root is its own parent, which ends the climb with found still empty.
    if (parent == at || parent.empty()) break;
    at = parent;
  }
  // An empty answer is stored too. If /a is known and the search starts at /a/b/c, then /a/b/c and
  // /a/b get the answer of /a.
  for (const std::string& folder_passed : passed) (*known)[folder_passed] = found;
  return found;
}

SettingsFile ReadSettingsFile(const std::string& path) {
  std::string text;
  // Without text there is no line to point at, so this error carries only the path.
  if (const std::string error = ReadSettingsText(path, &text); !error.empty()) {
    SettingsFile file;
    file.Path = path;
    file.Error = ShownName(path) + ": " + error;
    return file;
  }
  return ParseSettings(text, path);
}

std::string OtherLayoutSettingError(const SettingsFile& file, const Options& options) {
  const Setting* other = OtherLayoutSettingInUse(file.Settings, options);
  if (other == nullptr) return "";
  // The slot is filled for certain, as OtherLayoutSettingInUse passes over settings without a
  // value.
  return ShownName(file.Path) + ":" + std::to_string(file.Settings[other->Id]->Line) +
         ": " +
         OtherLayoutSettingMessage(*other,
                                   "style = \"" + std::string(StyleOf(*other)) + "\"");
}

LoadedSettings LoadSettingsFor(const std::string& source_path,
                               const FormatSettings& overrides) {
  LoadedSettings loaded;
  loaded.Format = DefaultFormatOptions();
  // A bare "main.pas" has an empty parent path, which FindSettingsFile takes as the current
  // folder.
  const std::string found =
      FindSettingsFile(fs::path(source_path).parent_path().string());
  if (!found.empty()) {
    const SettingsFile file = ReadSettingsFile(found);
    loaded.SettingsPath = found;
    loaded.Error = file.Error;
    // A file with an error is left out as a whole, so the values read before the bad key do not
    // reach the options.
    if (file.Error.empty()) ApplySettings(file.Settings, &loaded.Format);
    ApplySettings(overrides, &loaded.Format);
    // Comes after the overrides because they may change the style: a file with only indent = 4 is
    // fine by default but refused once the command line chooses classic. An earlier error is kept.
    if (loaded.Error.empty()) loaded.Error = OtherLayoutSettingError(file, loaded.Format);
    return loaded;
  }
  ApplySettings(overrides, &loaded.Format);
  return loaded;
}

}  // namespace zol::frontend
