#include "zol-lsp/server.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>

#include "frontend/pascal_text.h"
#include "zol-lsp/file_uri.h"
#include "zol-lsp/formatting_edits.h"
#include "zol-lsp/json_nesting.h"
#include "zol-lsp/line_ends.h"
#include "zol-lsp/range_edits.h"
#include "zol-lsp/settings.h"

#ifndef ZOL_LSP_VERSION
#define ZOL_LSP_VERSION "0"
#endif

namespace zol::lsp {

namespace {

using nlohmann::json;

// A parameter that is there and of its type but has a value the protocol
// does not allow: InvalidParams for a request, a log line for a
// notification.
struct BadParams : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `value` as an integer from `low` to `high`; a number written with a
// fraction or an exponent counts when it is a whole number. Anything else
// is BadParams, naming `what`. The range is checked before any conversion,
// so no number is ever wrapped round or converted out of range.
int64_t IntegerFrom(const json& value, int64_t low, int64_t high, const char* what) {
  // Both bounds are exact as doubles.
  assert(low >= -(int64_t{1} << 53) && high <= int64_t{1} << 53 && low <= high);
  std::optional<int64_t> integer;
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() <= static_cast<uint64_t>(high))
      integer = value.get<int64_t>();
  } else if (value.is_number_integer()) {
    integer = value.get<int64_t>();
  } else if (value.is_number_float()) {
    const double number = value.get<double>();
    if (number >= static_cast<double>(low) && number <= static_cast<double>(high) &&
        number == std::floor(number))
      integer = static_cast<int64_t>(number);
  }
  if (!integer || *integer < low || *integer > high)
    throw BadParams(std::string(what) + " must be an integer from " +
                    std::to_string(low) + " to " + std::to_string(high) + ", not " +
                    (value.is_number()
                         ? value.dump()
                         : "a value of type " + std::string(value.type_name())));
  return *integer;
}

// A line or a character: the protocol's unsigned integers, as far as a
// signed 32-bit count reaches.
constexpr int64_t kMaxPosition = INT32_MAX;

json PositionJson(Position position) {
  return {{"line", position.Line}, {"character", position.Character}};
}

Position PositionFrom(const json& position) {
  return Position{IntegerFrom(position.at("line"), 0, kMaxPosition, "a line"),
                  IntegerFrom(position.at("character"), 0, kMaxPosition, "a character")};
}

lsp::Range RangeFrom(const json& range) {
  const lsp::Range read{PositionFrom(range.at("start")), PositionFrom(range.at("end"))};
  if (read.End.Line < read.Start.Line ||
      (read.End.Line == read.Start.Line && read.End.Character < read.Start.Character))
    throw BadParams("a range must not end before its start");
  return read;
}

// A document's version: the protocol's integer; 0 when there is none.
int64_t VersionFrom(const json& document) {
  const auto version = document.find("version");
  return version == document.end()
             ? 0
             : IntegerFrom(*version, INT32_MIN, INT32_MAX, "a version");
}

// The member `key` of the object `message`, or null; not a copy, so that a
// document's text is not copied on its way in.
const json& MemberOrNull(const json& message, const char* key) {
  static const json kNull;
  const auto member = message.find(key);
  return member == message.end() ? kNull : *member;
}

// Text that the JSON library can carry: the document's bytes are sent as
// they are, and a byte that is not UTF-8 is replaced rather than refused.
std::string Dump(const json& message) {
  // The library's default handler throws on invalid UTF-8, and Handle calls this outside any try
  // block. An indent of -1 gives compact output.
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ErrorBody(const json& id, int code, const std::string& message) {
  return Dump({{"jsonrpc", "2.0"},
               {"id", id},
               {"error", {{"code", code}, {"message", message}}}});
}

// The lines a range covers: a range that ends at the very start of a line
// (a selection of whole lines) does not take that line in.
LineSpan LinesOf(const lsp::Range& range) {
  const auto first = static_cast<size_t>(range.Start.Line);
  auto last = static_cast<size_t>(range.End.Line);
  if (range.End.Character == 0 && last > first) --last;
  return LineSpan{first, last};
}

}  // namespace

void Server::Preview(std::string_view body) {
  constexpr std::string_view kCancel = "$/cancelRequest";
  if (body.find(kCancel) == std::string_view::npos ||
      NestsDeeperThan(body, kMaxJsonNesting))
    return;
  const json message = json::parse(body, nullptr, false);
  if (!message.is_object() || message.contains("id") ||
      message.value("method", "") != kCancel)
    return;
  const json& params = MemberOrNull(message, "params");
  if (!params.is_object()) return;
  const auto id = params.find("id");
  if (id != params.end() && (id->is_number_integer() || id->is_string()))
    cancelled_.insert(id->dump());
}

std::vector<std::string> Server::Handle(std::string_view body) {
  // Refused before parsing: every value the server holds nests at most
  // kMaxJsonNesting deep, so the library's recursive copies, comparisons and
  // dumps stay within as many calls.
  if (NestsDeeperThan(body, kMaxJsonNesting)) {
    log_ << "zol-lsp: a message nested deeper than " << kMaxJsonNesting << " levels\n";
    return {ErrorBody(nullptr, kParseError,
                      "zol-lsp: the message nests arrays and objects deeper than " +
                          std::to_string(kMaxJsonNesting) + " levels")};
  }
  const json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    log_ << "zol-lsp: a message that is not JSON\n";
    return {ErrorBody(nullptr, kParseError, "zol-lsp: the message is not valid JSON")};
  }
  if (!message.is_object())
    return {
        ErrorBody(nullptr, kInvalidRequest, "zol-lsp: a message must be a JSON object")};
  const auto id = message.find("id");
  const auto method = message.find("method");
  if (method == message.end() && id != message.end() &&
      (message.contains("result") || message.contains("error"))) {
    log_ << "zol-lsp: a response to a request this server never sent\n";
    return {};
  }
  if (id != message.end() && !id->is_number_integer() && !id->is_string())
    return {ErrorBody(nullptr, kInvalidRequest,
                      "zol-lsp: an id must be a number or a string")};
  const json reply_id = id != message.end() ? *id : json(nullptr);
  if (method == message.end() || !method->is_string())
    return {ErrorBody(reply_id, kInvalidRequest, "zol-lsp: a message without a method")};
  const json& params = MemberOrNull(message, "params");
  if (id == message.end()) {
    // A cancellation is done with once its turn comes: what it named came before it.
    if (*method == "$/cancelRequest" && params.is_object() && params.contains("id"))
      cancelled_.erase(params["id"].dump());
    Notify(method->get<std::string>(), params);
    return {};
  }
  if (cancelled_.erase(id->dump()) > 0)
    return {
        ErrorBody(reply_id, kRequestCancelled,
                  "zol-lsp: " + method->get<std::string>() + " cancelled before it ran")};
  const Reply reply = Request(method->get<std::string>(), params);
  if (reply.Code != 0) return {ErrorBody(reply_id, reply.Code, reply.Message)};
  return {Dump({{"jsonrpc", "2.0"}, {"id", reply_id}, {"result", reply.Result}})};
}

Server::Reply Server::Request(const std::string& method, const json& params) {
  if (state_ == State::Uninitialized && method != "initialize")
    return Reply{nullptr, kServerNotInitialized,
                 "zol-lsp: " + method + " before initialize"};
  if (state_ == State::ShutDown)
    return Reply{nullptr, kInvalidRequest, "zol-lsp: " + method + " after shutdown"};
  try {
    if (method == "initialize") return Initialize(params);
    if (method == "shutdown") {
      state_ = State::ShutDown;
      return Reply{nullptr, 0, ""};
    }
    if (method == "textDocument/formatting") return Formatting(params, false);
    if (method == "textDocument/rangeFormatting") return Formatting(params, true);
    return Reply{nullptr, kMethodNotFound, "zol-lsp: unknown method " + method};
  } catch (const json::exception& error) {
    return Reply{nullptr, kInvalidParams, "zol-lsp: " + method + ": " + error.what()};
  } catch (const BadParams& error) {
    return Reply{nullptr, kInvalidParams, "zol-lsp: " + method + ": " + error.what()};
  } catch (const std::exception& error) {
    return Reply{nullptr, kInternalError, "zol-lsp: " + method + ": " + error.what()};
  }
}

Server::Reply Server::Initialize(const json& params) {
  if (state_ != State::Uninitialized)
    return Reply{nullptr, kInvalidRequest, "zol-lsp: initialize a second time"};
  if (!params.is_object())
    return Reply{nullptr, kInvalidParams, "zol-lsp: initialize: no params"};
  // UTF-8 when the client offers it: no conversion of positions at all.
  encoding_ = PositionEncoding::Utf16;
  const json offered =
      params.value("/capabilities/general/positionEncodings"_json_pointer, json::array());
  for (const json& name : offered) {
    if (name == "utf-8") encoding_ = PositionEncoding::Utf8;
  }
  json settings = params.value("initializationOptions", json(nullptr));
  if (settings.is_object() && settings.contains("zol")) settings = settings["zol"];
  initial_settings_ = {};
  if (!settings.is_null())
    log_ << "zol-lsp: client settings: " << settings.dump() << '\n';
  initial_error_ = ReadClientSettings(settings, &initial_settings_);
  if (!initial_error_.empty())
    log_ << "zol-lsp: initializationOptions: " << initial_error_ << '\n';
  state_ = State::Running;
  const json capabilities = {
      {"positionEncoding", encoding_ == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
      {"documentFormattingProvider", true},
      {"documentRangeFormattingProvider", true},
  };
  return Reply{{{"capabilities", capabilities},
                {"serverInfo", {{"name", "zol-lsp"}, {"version", ZOL_LSP_VERSION}}}},
               0,
               ""};
}

void Server::Notify(const std::string& method, const json& params) {
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (method.rfind("$/", 0) == 0) return;  // optional notifications: cancel, trace
  if (state_ != State::Running) {
    log_ << "zol-lsp: " << method << " ignored: the server is "
         << (state_ == State::ShutDown ? "shut down" : "not initialized") << '\n';
    return;
  }
  try {
    if (method == "initialized") return;
    if (method == "textDocument/didOpen") {
      const json& document = params.at("textDocument");
      documents_.Open(document.at("uri").get<std::string>(),
                      document.at("text").get<std::string>(), VersionFrom(document));
      return;
    }
    if (method == "textDocument/didChange") {
      const json& document = params.at("textDocument");
      std::vector<ContentChange> changes;
      for (const json& change : params.at("contentChanges")) {
        changes.push_back({});
        if (change.contains("range")) changes.back().Range = RangeFrom(change["range"]);
        changes.back().Text = change.at("text").get<std::string>();
      }
      const std::string uri = document.at("uri").get<std::string>();
      if (!documents_.Change(uri, VersionFrom(document), changes, encoding_))
        log_ << "zol-lsp: didChange of a document that is not open: " << uri << '\n';
      return;
    }
    if (method == "textDocument/didClose") {
      documents_.Close(params.at("textDocument").at("uri").get<std::string>());
      return;
    }
    if (method == "workspace/didChangeConfiguration") {
      // The client's latest settings; without a "zol" section it has none.
      const json settings = params.value("settings", json(nullptr));
      const json section =
          settings.is_object() ? settings.value("zol", json(nullptr)) : json(nullptr);
      log_ << "zol-lsp: client settings: " << section.dump() << '\n';
      configured_settings_ = {};
      configured_error_ = ReadClientSettings(section, &configured_settings_);
      if (!configured_error_.empty())
        log_ << "zol-lsp: settings: " << configured_error_ << '\n';
      return;
    }
    log_ << "zol-lsp: notification " << method << " ignored\n";
  } catch (const json::exception& error) {
    log_ << "zol-lsp: " << method << " ignored: " << error.what() << '\n';
  } catch (const BadParams& error) {
    log_ << "zol-lsp: " << method << " ignored: " << error.what() << '\n';
  }
}

namespace {

// `now` with the gaps between tokens that one more round changes (to give
// `next`) as `text` has them: the lines placed by a rule that reads an
// unmoved line outside the range (a continuation line under its statement's
// first line) have no text that formatting leaves as it is, and stay as
// written. All three texts hold the same tokens (the Object Pascal layout
// changes only whitespace and letter case); where a pairing is not complete
// `now` is returned as it is.
std::string UnsettledAsWritten(const std::string& text, const std::string& now,
                               const std::string& next, const Options& options) {
  const TokenPairing from = PairTokens(text, now, options);
  const TokenPairing to = PairTokens(now, next, options);
  if (!from.Complete || !to.Complete || from.Pairs.size() != to.Pairs.size()) return now;
  std::string kept;
  kept.reserve(now.size());
  size_t text_at = 0, now_at = 0, next_at = 0;
  const auto gap = [&](size_t text_end, size_t now_end, size_t next_end) {
    const std::string_view in_now(now.data() + now_at, now_end - now_at);
    const std::string_view in_next(next.data() + next_at, next_end - next_at);
    kept.append(in_now == in_next
                    ? in_now
                    : std::string_view(text.data() + text_at, text_end - text_at));
  };
  for (size_t i = 0; i < from.Pairs.size(); ++i) {
    const TokenPair& f = from.Pairs[i];
    const TokenPair& t = to.Pairs[i];
    gap(f.OldStart, f.NewStart, t.NewStart);
    kept.append(now, f.NewStart, f.NewEnd - f.NewStart);
    text_at = f.OldEnd;
    now_at = f.NewEnd;
    next_at = t.NewEnd;
  }
  gap(text.size(), now.size(), next.size());
  return kept;
}

}  // namespace

// Replaces `*formatted`, the whole formatted text, by a text that differs
// from `text` only in the range's lines and that a range request asked of it
// again leaves as it is: the range is taken, the result formatted and the
// range taken again, a few rounds at most, the range's last line moving with
// the lines the edits add or remove. Gaps still changing after the last
// round stay as `text` has them.
Server::Reply Server::SettleRange(const std::string& text, const Options& options,
                                  LineSpan lines, std::string* formatted) {
  constexpr int kRounds = 4;
  const auto breaks = [](const std::string& t) {
    return static_cast<long>(std::count(t.begin(), t.end(), '\n'));
  };
  std::string now = text;
  for (int round = 0;; ++round) {
    std::string next =
        RangeFormatted(now, *formatted, PairTokens(now, *formatted, options), lines);
    if (next == now) break;
    if (round == kRounds) {
      now = UnsettledAsWritten(text, now, next, options);
      break;
    }
    const long last = static_cast<long>(lines.Last) + breaks(next) - breaks(now);
    lines.Last = static_cast<size_t>(std::max(last, static_cast<long>(lines.First)));
    now = std::move(next);
    formatted->clear();
    const Outcome outcome = FormatKeepingLineEnds(now, options, formatted, format_);
    if (outcome.Status != 0) return Reply{nullptr, kRequestFailed, outcome.Message};
  }
  *formatted = std::move(now);
  return Reply{nullptr, 0, ""};
}

Server::Reply Server::Formatting(const json& params, bool range) {
  const auto started = std::chrono::steady_clock::now();
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const Document* document = documents_.Find(uri);
  if (document == nullptr)
    return Reply{nullptr, kInvalidParams, "zol-lsp: no open document " + uri};
  if (const std::string not_text = frontend::NotPascalText(document->Text);
      !not_text.empty())
    return Reply{nullptr, kRequestFailed, "zol-lsp: " + not_text};
  if (!initial_error_.empty())
    return Reply{nullptr, kRequestFailed,
                 "zol-lsp: initializationOptions: " + initial_error_};
  if (!configured_error_.empty())
    return Reply{nullptr, kRequestFailed, "zol-lsp: settings: " + configured_error_};
  std::optional<LineSpan> within;
  if (range) within = LinesOf(RangeFrom(params.at("range")));

  frontend::FormatSettings overrides = initial_settings_;
  frontend::MergeSettings(configured_settings_, &overrides);
  // A project's settings file decides for the documents below it, so that the
  // editor writes what the project's own runs of zolfmt write; the client's
  // settings apply where no settings file is found.
  Options options = frontend::DefaultFormatOptions();
  if (const std::optional<std::string> path = FilePathOf(uri)) {
    const frontend::LoadedSettings loaded = frontend::LoadSettingsFor(*path);
    if (!loaded.Error.empty()) return Reply{nullptr, kRequestFailed, loaded.Error};
    options = loaded.Format;
    if (!loaded.SettingsPath.empty()) overrides = {};
  }
  frontend::ApplySettings(overrides, &options);
  if (const frontend::Setting* other =
          frontend::OtherLayoutSettingInUse(overrides, options))
    return Reply{
        nullptr, kRequestFailed,
        "zol-lsp: settings: " +
            frontend::OtherLayoutSettingMessage(
                *other, "\"style\": \"" + std::string(frontend::StyleOf(*other)) + "\"")};
  std::string formatted;
  const Outcome outcome =
      FormatKeepingLineEnds(document->Text, options, &formatted, format_);
  if (outcome.Status != 0) return Reply{nullptr, kRequestFailed, outcome.Message};

  if (within && options.Style == LayoutStyle::ObjectPascal) {
    const Reply settled = SettleRange(document->Text, options, *within, &formatted);
    if (settled.Code != 0) return settled;
  }
  const std::vector<TextEdit> changes =
      within ? RangeFormattingEdits(document->Text, formatted,
                                    PairTokens(document->Text, formatted, options),
                                    *within, encoding_)
             : FormattingEdits(document->Text, formatted, encoding_);
  json edits = json::array();
  for (const TextEdit& edit : changes) {
    edits.push_back({{"range",
                      {{"start", PositionJson(edit.Range.Start)},
                       {"end", PositionJson(edit.Range.End)}}},
                     {"newText", edit.NewText}});
  }
  const auto took = std::chrono::duration<double, std::milli>(
      std::chrono::steady_clock::now() - started);
  log_ << "zol-lsp: " << (range ? "range-formatted " : "formatted ") << uri << ": "
       << edits.size() << " edits, " << took.count() << " ms\n";
  return Reply{std::move(edits), 0, ""};
}

}  // namespace zol::lsp
