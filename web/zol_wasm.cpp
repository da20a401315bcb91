// The playground's binding: plain C functions over zol::Format, the table of
// settings and the unified diff, called from the page's JavaScript.
//
// Calling rules: a settings object is made with zol_settings_new, given its
// values by zol_settings_read and freed with zol_settings_free; zol_format and
// zol_diff return a result that the caller reads with the zol_result_
// functions and frees with zol_result_free. Nothing is kept between calls,
// so results of different calls never share memory.
//
// The settings come as the text of a .zolfmt.toml and are read by the
// settings files' reader, so zol_format answers as zolfmt does for standard
// input in a folder holding that file, named ".zolfmt.toml" in messages:
// the formatted bytes and status 0, or no output, status 2 and the line
// zolfmt would print on standard error.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "frontend/pascal_text.h"
#include "frontend/setting_table.h"
#include "frontend/settings.h"
#include "frontend/stop_words.h"
#include "frontend/unified_diff.h"
#include "zol/zol.h"

namespace {

using zol::frontend::SettingsFile;

// zolfmt's exit status for trouble, and the lead of its messages.
constexpr int kTroubleStatus = 2;
constexpr char kLead[] = "zolfmt: ";

struct ZolSettings {
  SettingsFile File;  // File.Error: what is wrong with the text; empty when all is well
};

struct ZolResult {
  int Status = 0;
  std::string Output;
  std::string Message;
};

ZolResult* Trouble(ZolResult* result, const std::string& line) {
  result->Status = kTroubleStatus;
  result->Output.clear();
  result->Message = kLead + line;
  return result;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE ZolSettings* zol_settings_new() {
  return new (std::nothrow) ZolSettings;
}

EMSCRIPTEN_KEEPALIVE void zol_settings_free(ZolSettings* settings) {
  delete settings;
}

// Reads the settings from `size` bytes of .zolfmt.toml text. Returns 0 when
// every value was taken, 1 otherwise (the error is then kept for
// zol_settings_error and zol_format); 2 when memory ran out.
EMSCRIPTEN_KEEPALIVE int zol_settings_read(ZolSettings* settings, const char* text,
                                           size_t size) {
  try {
    settings->File = zol::frontend::ParseSettings(std::string_view(text, size),
                                                  zol::frontend::kSettingsFileName);
  } catch (const std::bad_alloc&) {
    settings->File = SettingsFile{};
    settings->File.Error = "-: out of memory";
    return 2;
  }
  return settings->File.Error.empty() ? 0 : 1;
}

// What zol_settings_read found wrong (".zolfmt.toml:LINE: what is wrong"),
// or the empty string.
EMSCRIPTEN_KEEPALIVE const char* zol_settings_error(const ZolSettings* settings) {
  return settings->File.Error.c_str();
}

EMSCRIPTEN_KEEPALIVE ZolResult* zol_format(const ZolSettings* settings,
                                           const uint8_t* input, size_t size) {
  auto* result = new (std::nothrow) ZolResult;
  if (result == nullptr) return nullptr;
  try {
    const SettingsFile& file = settings->File;
    if (!file.Error.empty()) return Trouble(result, file.Error);
    zol::Options options = zol::frontend::DefaultFormatOptions();
    zol::frontend::ApplySettings(file.Settings, &options);
    const std::string other = zol::frontend::OtherLayoutSettingError(file, options);
    if (!other.empty()) return Trouble(result, other);
    const std::string_view text(reinterpret_cast<const char*>(input), size);
    const std::string not_pascal = zol::frontend::NotPascalText(text);
    if (!not_pascal.empty()) return Trouble(result, "-: " + not_pascal);
    result->Output.reserve(size + size / 2);
    const zol::Outcome outcome = zol::Format(text, options, &result->Output);
    if (outcome.Status != 0)
      return Trouble(result, "-: " + zol::frontend::StopWords(outcome.Message));
  } catch (const std::bad_alloc&) {
    return Trouble(result, "-: out of memory");
  }
  return result;
}

// The unified diff that turns `old_text` into `new_text`, as zolfmt -d
// prints it for a file called `name`; empty when they are equal.
EMSCRIPTEN_KEEPALIVE ZolResult* zol_diff(const char* name, const uint8_t* old_text,
                                         size_t old_size, const uint8_t* new_text,
                                         size_t new_size) {
  auto* result = new (std::nothrow) ZolResult;
  if (result == nullptr) return nullptr;
  try {
    zol::frontend::AppendUnifiedDiff(
        name, std::string_view(reinterpret_cast<const char*>(old_text), old_size),
        std::string_view(reinterpret_cast<const char*>(new_text), new_size),
        &result->Output);
  } catch (const std::bad_alloc&) {
    return Trouble(result, "-: out of memory");
  }
  return result;
}

EMSCRIPTEN_KEEPALIVE int zol_result_status(const ZolResult* result) {
  return result->Status;
}

EMSCRIPTEN_KEEPALIVE const char* zol_result_output(const ZolResult* result) {
  return result->Output.data();
}

EMSCRIPTEN_KEEPALIVE size_t zol_result_output_size(const ZolResult* result) {
  return result->Output.size();
}

EMSCRIPTEN_KEEPALIVE const char* zol_result_message(const ZolResult* result) {
  return result->Message.c_str();
}

EMSCRIPTEN_KEEPALIVE void zol_result_free(ZolResult* result) {
  delete result;
}

// The table of settings, for the page's controls.
EMSCRIPTEN_KEEPALIVE int zol_setting_count() {
  return static_cast<int>(zol::frontend::kSettingCount);
}

EMSCRIPTEN_KEEPALIVE const char* zol_setting_name(int i) {
  return zol::frontend::kSettingTable[i].Name;
}

// 0 flag, 1 choice, 2 number, 3 pair.
EMSCRIPTEN_KEEPALIVE int zol_setting_kind(int i) {
  return static_cast<int>(zol::frontend::kSettingTable[i].Kind);
}

// 0 both layouts, 1 classic, 2 classic (ignored by the other), 3 Object Pascal.
EMSCRIPTEN_KEEPALIVE int zol_setting_layout(int i) {
  return static_cast<int>(zol::frontend::kSettingTable[i].Layout);
}

// The choice's word `k`, or null past the last.
EMSCRIPTEN_KEEPALIVE const char* zol_setting_choice(int i, int k) {
  const auto& choices = zol::frontend::kSettingTable[i].Choices;
  return k >= 0 && static_cast<size_t>(k) < choices.size() ? choices[k] : nullptr;
}

// The lowest value the page's input takes: 0 for a setting that 0 turns off.
EMSCRIPTEN_KEEPALIVE int zol_setting_low(int i) {
  const zol::frontend::Setting& setting = zol::frontend::kSettingTable[i];
  return setting.ZeroIsOff ? 0 : setting.Low;
}
EMSCRIPTEN_KEEPALIVE int zol_setting_high(int i) {
  return zol::frontend::kSettingTable[i].High;
}
EMSCRIPTEN_KEEPALIVE int zol_setting_default(int i) {
  return zol::frontend::kSettingTable[i].Default;
}

EMSCRIPTEN_KEEPALIVE const char* zol_setting_help(int i) {
  return zol::frontend::kSettingTable[i].Help;
}

}  // extern "C"
