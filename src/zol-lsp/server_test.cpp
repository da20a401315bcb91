/*
 * Drives the language server in-process by passing JSON-RPC message bodies to Server and comparing
 * the replies, the stored documents, the log and the exit state with expected values. Small
 * builders produce the bodies, and a Session feeds them through Handle in order, keeps the parsed
 * replies and sums them up as a short string such as "1:ok 2:-32602". Tests that check formatting
 * apply the returned edits to the text they sent and compare the outcome with a literal or with
 * the formatter called directly. Sessions share no state, so the order of messages within one
 * script is what decides a result: initialize comes first, and a document is opened before it is
 * formatted.
 */
#include "zol-lsp/server.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/scratch_dir.h"
#include "zol-lsp/document_store.h"

namespace zol::lsp {
namespace {

using nlohmann::json;

// The body is built as a JSON value and then dumped, so the library does the escaping. It also
// means the strings must be valid UTF-8, because dump throws on other bytes; the tests that need
// such bytes write their messages out as text instead. A null `params` is sent as an explicit
// null, not left out.
std::string Request(int id, const std::string& method, const json& params) {
  return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}
      .dump();
}
// Differs from Request only in having no id, which is what makes a message a notification in
// JSON-RPC. An accepted one therefore adds nothing to the reply string of a script.
std::string Notification(const std::string& method, const json& params) {
  return json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump();
}

// The id is fixed at 1, so a successful initialisation shows as "1:ok" in the expected strings,
// and requests that follow in a script use other ids. The default argument is the smallest set of
// params: no encodings offered and no settings.
std::string Initialize(const json& params = {{"capabilities", json::object()}}) {
  return Request(1, "initialize", params);
}
// The classic layout, which the tests of the server's own work name in the
// client's settings, so that their texts hold whatever the default layout.
const json kClassic = {{"style", "classic"}};
// Expected texts with upper-case keywords and a blank before a parenthesis, such as WRITELN (x),
// hold only in sessions started with this style.
std::string InitializeClassic() {
  return Initialize(
      {{"capabilities", json::object()}, {"initializationOptions", kClassic}});
}
// The version is fixed at 1, so a test can tell from a stored version of 1 that no later change
// was taken.
std::string Open(const std::string& uri, const std::string& text) {
  return Notification(
      "textDocument/didOpen",
      {{"textDocument",
        {{"uri", uri}, {"languageId", "pascal"}, {"version", 1}, {"text", text}}}});
}
std::string Formatting(int id, const std::string& uri) {
  return Request(id, "textDocument/formatting",
                 {{"textDocument", {{"uri", uri}}},
                  {"options", {{"tabSize", 2}, {"insertSpaces", true}}}});
}
std::string RangeFormatting(int id, const std::string& uri, int first, int last) {
  return Request(id, "textDocument/rangeFormatting",
                 {{"textDocument", {{"uri", uri}}},
                  {"range",
                   {{"start", {{"line", first}, {"character", 0}}},
                    {"end", {{"line", last + 1}, {"character", 0}}}}},
                  {"options", {{"tabSize", 2}, {"insertSpaces", true}}}});
}
const std::string kInitialized = Notification("initialized", json::object());
// Id 90 keeps the shutdown reply apart from the low ids of the other requests, so "90:ok" can be
// recognised wherever it stands in an expected string.
const std::string kShutdown = Request(90, "shutdown", nullptr);
const std::string kExit = Notification("exit", nullptr);
const std::string kUri = "untitled:one";

// A session's replies in short: "ID:ok" for a result, "ID:CODE" for an error.
struct Session {
  // Must stay declared above Serving: members are initialised in declaration order, and the server
  // keeps a reference to this stream for its whole life.
  std::ostringstream Log;
  Server Serving{Log};
  // Collects over the whole session, not per call of Run. Messages without an answer take no
  // place, so after initialize, didOpen and a formatting request the formatting reply is at index
  // 1.
  std::vector<json> Replies;

  // Handles the messages one after the other without calling Preview, so a cancellation in a plain
  // script has no waiting request to act on. The returned string covers this call's replies only.
  std::string Run(const std::vector<std::string>& script) {
    std::string shown;
    for (const std::string& message : script) {
      for (const std::string& reply : Serving.Handle(message)) {
        Replies.push_back(json::parse(reply));
        const json& last = Replies.back();
        if (!shown.empty()) shown += " ";
        // The id is dumped as JSON, so a string id keeps its quotes (\"a\":ok) and an error for a
        // message whose id could not be used shows as null, as in "null:-32700".
        shown += last["id"].dump() + ":" +
                 (last.contains("error") ? last["error"]["code"].dump() : "ok");
        EXPECT_EQ(last["jsonrpc"], "2.0");
      }
    }
    return shown;
  }
};

TEST(Server, AnswersEveryCornerOfTheProtocol) {
  struct Case {
    const char* Name;
    std::vector<std::string> Script;
    std::string Replies;
    int ExitStatus;  // -1: the session goes on
  };
  // The ids tell how far a message was understood: with no method the id 4 is still echoed, while
  // broken JSON or an object as id is answered with null. Where a notification is dropped, the
  // proof is the request after it: formatting kUri gives -32602 because the document was never
  // opened.
  const Case cases[] = {
      {"malformed JSON", {"{\"jsonrpc\": \"2.0\", \"id\": 1,"}, "null:-32700", -1},
      {"not an object", {"[1, 2]", "7"}, "null:-32600 null:-32600", -1},
      {"no method", {R"({"jsonrpc":"2.0","id":4})"}, "4:-32600", -1},
      {"an id of the wrong type",
       {R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})"},
       "null:-32600",
       -1},
      {"a request before initialize",
       {Formatting(2, kUri), kShutdown},
       "2:-32002 90:-32002",
       -1},
      {"a notification before initialize is dropped",
       {Open(kUri, "x"), Initialize(), Formatting(2, kUri)},
       "1:ok 2:-32602",
       -1},
      {"initialize twice", {Initialize(), Initialize()}, "1:ok 1:-32600", -1},
      {"a string id",
       {Request(0, "initialize", {{"capabilities", json::object()}}),
        R"({"jsonrpc":"2.0","id":"a","method":"shutdown"})"},
       "0:ok \"a\":ok",
       -1},
      {"an unknown request and an unknown notification",
       {Initialize(), Request(2, "textDocument/hover", json::object()),
        Notification("textDocument/didSave", json::object()),
        Request(3, "$/ping", nullptr)},
       "1:ok 2:-32601 3:-32601",
       -1},
      {"optional notifications and responses need no answer",
       {Initialize(), Notification("$/cancelRequest", {{"id", 1}}),
        R"({"jsonrpc":"2.0","id":5,"result":null})"},
       "1:ok",
       -1},
      {"formatting an unknown document",
       {Initialize(), Formatting(2, "file:///nowhere.pas")},
       "1:ok 2:-32602",
       -1},
      {"formatting a closed document",
       {Initialize(), Open(kUri, "x"),
        Notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}}),
        Formatting(2, kUri)},
       "1:ok 2:-32602",
       -1},
      {"params missing",
       {Initialize(), Open(kUri, "x"), Request(2, "textDocument/formatting", nullptr),
        Request(3, "textDocument/rangeFormatting", {{"textDocument", {{"uri", kUri}}}})},
       "1:ok 2:-32602 3:-32602",
       -1},
      {"a bad notification is dropped",
       {Initialize(), Notification("textDocument/didOpen", 5), Formatting(2, kUri)},
       "1:ok 2:-32602",
       -1},
      {"a request after shutdown",
       {Initialize(), kShutdown, Formatting(2, kUri)},
       "1:ok 90:ok 2:-32600",
       -1},
      {"exit after shutdown",
       {Initialize(), kInitialized, kShutdown, kExit},
       "1:ok 90:ok",
       0},
      {"exit without shutdown", {Initialize(), kExit}, "1:ok", 1},
      {"exit before initialize", {kExit}, "", 1},
  };
  for (const Case& c : cases) {
    Session session;
    EXPECT_EQ(session.Run(c.Script), c.Replies) << c.Name;
    // The expected status doubles as a flag: 0 and 1 both mean that the session must have ended,
    // and -1 that it must still be open.
    EXPECT_EQ(session.Serving.Exited(), c.ExitStatus >= 0) << c.Name;
    // ExitStatus() has a value even while a session runs (1 until shutdown), so it is compared
    // only once the session has ended.
    if (c.ExitStatus >= 0) {
      EXPECT_EQ(session.Serving.ExitStatus(), c.ExitStatus) << c.Name;
    }
  }
}

// Messages arrive in batches; the server sees each batch (Preview) before it
// handles the first message of it, as Serve does with what it has read. A
// request cancelled in its batch is answered RequestCancelled without being
// run; a cancellation that comes after its request was answered cancels
// nothing, not even a later request that reuses the id.
TEST(Server, RequestsCancelledBeforeTheyRun) {
  const std::string cancel_two = Notification("$/cancelRequest", {{"id", 2}});
  const struct {
    const char* name;
    // Each inner list is one batch. Splitting a script in two decides what the server knows when a
    // cancellation is previewed: in the third case request 2 was answered in the first batch, so
    // the cancellation at the head of the second finds nothing waiting, and the request after it
    // that uses id 2 again is run.
    std::vector<std::vector<std::string>> batches;
    const char* replies;
  } cases[] = {
      {"a waiting request cancelled, the next one answered",
       {{InitializeClassic(), Open(kUri, "begin x:=1 end."), Formatting(2, kUri),
         cancel_two, Formatting(3, kUri)}},
       "1:ok 2:-32800 3:ok"},
      {"a string id",
       {{InitializeClassic(), Request(0, "shutdown", nullptr),
         R"({"jsonrpc":"2.0","id":"a","method":"shutdown"})",
         Notification("$/cancelRequest", {{"id", "a"}})}},
       "1:ok 0:ok \"a\":-32800"},
      {"a cancellation after the answer, then the id used again",
       {{InitializeClassic(), Open(kUri, "begin x:=1 end."), Formatting(2, kUri)},
        {cancel_two, Formatting(2, kUri)}},
       "1:ok 2:ok 2:ok"},
      {"cancellations that name nothing",
       {{InitializeClassic(), Notification("$/cancelRequest", json::object()),
         Notification("$/cancelRequest", {{"id", {{"x", 2}}}}),
         Notification("$/cancelRequest", nullptr), Request(2, "shutdown", nullptr)}},
       "1:ok 2:ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    std::string shown;
    for (const std::vector<std::string>& batch : c.batches) {
      // The whole batch has to be previewed before its first message is handled. Previewing and
      // handling message by message would answer request 2 before its cancellation was seen, and
      // the first case would give "2:ok".
      for (const std::string& message : batch) session.Serving.Preview(message);
      const std::string replies = session.Run(batch);
      // The blank goes in only when there is text on both sides, so a batch without replies leaves
      // no stray separator in the comparison.
      shown += (shown.empty() || replies.empty() ? "" : " ") + replies;
    }
    EXPECT_EQ(shown, c.replies);
  }
}

TEST(Server, AnnouncesItsCapabilitiesAndTheEncoding) {
  struct Case {
    json Offered;
    const char* Chosen;
  };
  // UTF-8 is taken whenever it is offered, even behind another encoding in the client's list. In
  // the other cases the answer is UTF-16, including when the client offers only UTF-32, which is
  // not taken up.
  const Case cases[] = {{nullptr, "utf-16"},
                        {json::array({"utf-16"}), "utf-16"},
                        {json::array({"utf-32", "utf-8", "utf-16"}), "utf-8"},
                        {json::array({"utf-32"}), "utf-16"}};
  for (const Case& c : cases) {
    Session session;
    json capabilities = json::object();
    // A null offer leaves the whole "general" section out, which is what a client that knows
    // nothing of position encodings sends.
    if (!c.Offered.is_null()) capabilities["general"]["positionEncodings"] = c.Offered;
    ASSERT_EQ(session.Run({Initialize({{"capabilities", capabilities}})}), "1:ok");
    const json& announced = session.Replies[0]["result"]["capabilities"];
    EXPECT_EQ(announced["positionEncoding"], c.Chosen) << c.Offered;
    EXPECT_EQ(announced["textDocumentSync"]["change"], 2);  // incremental
    EXPECT_EQ(announced["textDocumentSync"]["openClose"], true);
    EXPECT_EQ(announced["documentFormattingProvider"], true);
    EXPECT_EQ(announced["documentRangeFormattingProvider"], true);
    EXPECT_EQ(session.Replies[0]["result"]["serverInfo"]["name"], "zol-lsp");
  }
}

// `text` with the edits of a formatting result applied, as a client does.
std::string Applied(std::string text, const json& edits, PositionEncoding encoding) {
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    const json& range = (*edit)["range"];
    ContentChange change{lsp::Range{{range["start"]["line"], range["start"]["character"]},
                                    {range["end"]["line"], range["end"]["character"]}},
                         (*edit)["newText"]};
    // `encoding` must be the one the session agreed on, since it decides how the character numbers
    // of the range are counted.
    ApplyChange(change, encoding, &text);
  }
  return text;
}

// The engine-side counterpart of kClassic. The two must choose the same layout, because results
// from a session started with kClassic are compared with text formatted under these options.
Options Classic() {
  Options options = frontend::DefaultFormatOptions();
  options.Style = LayoutStyle::Classic;
  return options;
}

// Gives the expected text by calling the formatter without a server in between. The status is
// checked with EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
// function that returns a string.
std::string Formatted(const std::string& text, Options options = Classic()) {
  std::string formatted;
  EXPECT_EQ(FormatKeepingLineEnds(text, options, &formatted).Status, 0);
  return formatted;
}

// UTF-8 in strings and comments; the first three lines are formatted
// already, and the last line changes and has no line end, so the last edit
// ends at a character counted in the agreed units.
const std::string kProgram =
    "PROGRAM Caf\xC3\xA9;\n"
    "BEGIN\n"
    "  WRITELN ('d\xC3\xA9j\xC3\xA0 \xF0\x9D\x84\x9E');\n"
    "{ \xE2\x82\xAC } x:=1;y:=2;\n"
    "  z := 3\n"
    "end. { \xC3\xA9\xF0\x9D\x84\x9E }";

TEST(Server, FormattingReturnsTheChangedLinesInEitherEncoding) {
  for (const bool utf8 : {false, true}) {
    for (const std::string line_end : {"\n", "\r\n"}) {
      std::string text;
      // Swaps each newline of the sample for the line end under test. With "\r\n" the edits must
      // bring back text with the same line ends, since the comparison is byte for byte.
      for (const char c : kProgram) text += c == '\n' ? line_end : std::string(1, c);
      Session session;
      json capabilities = json::object();
      if (utf8) capabilities["general"]["positionEncodings"] = {"utf-8"};
      ASSERT_EQ(session.Run({Initialize({{"capabilities", capabilities},
                                         {"initializationOptions", kClassic}}),
                             kInitialized, Open(kUri, text), Formatting(2, kUri)}),
                "1:ok 2:ok");
      const json& edits = session.Replies[1]["result"];
      const PositionEncoding encoding =
          utf8 ? PositionEncoding::Utf8 : PositionEncoding::Utf16;
      // Checks the edits by their effect first; the assertions below then pin down how small the
      // edit is.
      EXPECT_EQ(Applied(text, edits, encoding), Formatted(text))
          << utf8 << line_end.size();
      // Only the lines from the first change to the last: the two changes
      // one unchanged line apart come as one edit.
      ASSERT_EQ(edits.size(), 1u) << edits.dump();
      // Lines count from zero: 0 to 2 are formatted already, 3 holds the two assignments that need
      // spacing, 4 is right as it stands, and 5 has the lower-case "end." that the classic layout
      // writes in capitals.
      EXPECT_EQ(edits[0]["range"]["start"]["line"], 3);
      EXPECT_EQ(edits[0]["range"]["end"]["line"], 5);
      // Up to and including the brace and its blank there are 7 characters. In UTF-8 the next two
      // take 2 and 4 bytes and the closing " }" 2 more, giving 15; in UTF-16 they take 1 and 2
      // units, giving 7 + 3 + 2 = 12.
      EXPECT_EQ(edits[0]["range"]["end"]["character"], utf8 ? 15 : 12);  // "end. { é𝄞 }"
    }
  }
}

TEST(Server, AFormattedDocumentGetsNoEdits) {
  Session session;
  // Formatting the sample once and sending the result depends on the formatter leaving its own
  // output alone.
  const std::string text = Formatted(kProgram);
  ASSERT_EQ(session.Run({InitializeClassic(), Open(kUri, text), Formatting(2, kUri)}),
            "1:ok 2:ok");
  // The result has to be an empty array; a null result would fail here.
  EXPECT_EQ(session.Replies[1]["result"], json::array());
}

TEST(Server, FormatsTheTextAsChangedByTheClient) {
  Session session;
  const json change = {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                       {"contentChanges",
                        {{{"range",
                           {{"start", {{"line", 0}, {"character", 5}}},
                            {"end", {{"line", 0}, {"character", 5}}}}},
                          {"text", " a:=1;\nb:=\xC3\xA9"}},
                         {{"range",
                           {{"start", {{"line", 1}, {"character", 4}}},
                            {"end", {{"line", 1}, {"character", 4}}}}},
                          {"text", "2"}}}}};
  // A change without a range replaces the whole document, whatever the earlier changes left in it.
  const json full = {{"textDocument", {{"uri", kUri}, {"version", 3}}},
                     {"contentChanges", {{{"text", "begin c:=3 end.\n"}}}}};
  // Request 2 stands between the two changes, so its edits must fit the text as it was at that
  // moment and not the final one.
  ASSERT_EQ(
      session.Run({InitializeClassic(), Open(kUri, "begin end.\n"),
                   Notification("textDocument/didChange", change), Formatting(2, kUri),
                   Notification("textDocument/didChange", full), Formatting(3, kUri)}),
      "1:ok 2:ok 3:ok");
  EXPECT_EQ(session.Serving.Documents().Find(kUri)->Version, 3);
  // The literal is split before the "2" because a C++ hex escape takes in every hex digit that
  // follows: written together, \xA92 would be read as one escape.
  EXPECT_EQ(Applied("begin a:=1;\nb:=\xC3\xA9"
                    "2 end.\n",
                    session.Replies[1]["result"], PositionEncoding::Utf16),
            Formatted("begin a:=1;\nb:=\xC3\xA9"
                      "2 end.\n"));
  EXPECT_EQ(
      Applied("begin c:=3 end.\n", session.Replies[2]["result"], PositionEncoding::Utf16),
      Formatted("begin c:=3 end.\n"));
}

TEST(Server, RangeFormattingChangesOnlyTheLinesOfTheRange) {
  const std::string text =
      "begin\n"
      "a:=1;\n"  // 1
      "b:=2;\n"  // 2
      "c:=3;\n"  // 3
      "d:=4\n"   // 4
      "end.\n";
  Session session;
  ASSERT_EQ(session.Run(
                {InitializeClassic(), Open(kUri, text), RangeFormatting(2, kUri, 2, 3)}),
            "1:ok 2:ok");
  EXPECT_EQ(Applied(text, session.Replies[1]["result"], PositionEncoding::Utf16),
            "begin\na:=1;\n  b := 2;\n  c := 3;\nd:=4\nend.\n");

  // The same with the default layout, the Object Pascal one: names keep
  // their spelling (the classic layout writes WRITELN (a, b)).
  const std::string calls = "begin\na:=1;\nWriteLn(a,b);\nc:=3;\nd:=4\nend.\n";
  Session laid_out;
  ASSERT_EQ(
      laid_out.Run({Initialize(), Open(kUri, calls), RangeFormatting(2, kUri, 2, 3)}),
      "1:ok 2:ok");
  EXPECT_EQ(Applied(calls, laid_out.Replies[1]["result"], PositionEncoding::Utf16),
            "begin\na:=1;\n  WriteLn(a, b);\n  c := 3;\nd:=4\nend.\n");
}

TEST(Server, TheSettingsFileOverClientSettings) {
  zol_test::ScratchDir folder;
  // The document at src/main.pas lies one folder below this file, so the search has to go upwards.
  // The "crlf" entry is there to be without effect: the expected texts for this document still end
  // their lines with "\n".
  folder.Write(".zolfmt.toml",
               "style = \"classic\"\nmixed-case = true\ndialect = \"tp\"\n"
               "line-ends = \"crlf\"\n");
  // Lies nearer to bad/main.pas than the valid file above it, and its error is the one reported,
  // so the search stops at the nearest file even when that cannot be used.
  folder.Write("bad/.zolfmt.toml", "mixed-case = 1\n");
  zol_test::ScratchDir loose;  // no settings file in it or above it
  const std::string uri = "file://" + folder.At("src/main.pas");
  const std::string bad_uri = "file://" + folder.At("bad/main.pas");
  const std::string loose_uri = "file://" + loose.At("main.pas");
  const std::string text = "begin writeln(x) end.\n";
  // Conflicts on purpose with the settings file's mixed-case = true: BEGIN in a result means that
  // these values were used, Begin that the file's or a later client layer's were.
  const json classic_upper = {{"style", "classic"}, {"mixed-case", false}};
  struct Case {
    const char* Name;
    json InitializationOptions;
    json Configuration;  // the settings of didChangeConfiguration; null: none sent
    std::string Uri;
    std::string Result;  // the formatted text, or the error's message
  };
  // Where a settings file is found, its values win over both client layers. Without one, the
  // configuration is laid over initializationOptions, and the defaults fill the rest. A setting
  // belonging to the other layout is an error only when no file decides the layout: keyword-case
  // is refused for neither row with a classic file, but indent is for an untitled document set to
  // classic. A value that is wrong in itself is reported even with a good file.
  const Case cases[] = {
      {"the settings file", nullptr, nullptr, uri, "Begin\n  WriteLn (x) End.\n"},
      {"initializationOptions under a settings file",
       {{"mixed-case", false}},
       nullptr,
       uri,
       "Begin\n  WriteLn (x) End.\n"},
      {"a client's style under a settings file",
       {{"style", "object-pascal"}},
       {{"zol", {{"style", "object-pascal"}}}},
       uri,
       "Begin\n  WriteLn (x) End.\n"},
      {"initializationOptions without a settings file", classic_upper, nullptr, loose_uri,
       "BEGIN\n  WRITELN (x) END.\n"},
      {"initializationOptions with a zol section",
       {{"zol", classic_upper}},
       nullptr,
       loose_uri,
       "BEGIN\n  WRITELN (x) END.\n"},
      {"the configuration over initializationOptions",
       classic_upper,
       {{"zol", {{"mixed-case", true}, {"substitute", {"x", "Y"}}}}},
       loose_uri,
       "Begin\n  WriteLn (Y) End.\n"},
      {"a configuration without a zol section",
       classic_upper,
       {{"other", {{"mixed-case", true}}}},
       loose_uri,
       "BEGIN\n  WRITELN (x) END.\n"},
      {"line-ends never applies",
       {{"style", "classic"}, {"line-ends", "crlf"}},
       nullptr,
       loose_uri,
       "BEGIN\n  WRITELN (x) END.\n"},
      {"no file for another scheme: the defaults", nullptr, nullptr, kUri,
       Formatted(text, frontend::DefaultFormatOptions())},
      {"no file for another scheme, the classic layout", kClassic, nullptr, kUri,
       "BEGIN\n  WRITELN (x) END.\n"},
      {"a classic setting without the classic layout",
       {{"mixed-case", true}},
       nullptr,
       kUri,
       "zol-lsp: settings: mixed-case is a setting of the classic layout; add \"style\": "
       "\"classic\" to use it"},
      {"an Object Pascal setting with the classic layout",
       {{"style", "classic"}, {"indent", 4}},
       nullptr,
       kUri,
       "zol-lsp: settings: indent is a setting of the Object Pascal layout; add "
       "\"style\": \"object-pascal\" to use it"},
      {"an Object Pascal setting of the client where the settings file chooses classic",
       {{"keyword-case", "upper"}},
       nullptr,
       uri,
       "Begin\n  WriteLn (x) End.\n"},
      {"Object Pascal settings at their defaults with the classic layout",
       {{"keyword-case", "lower"}, {"indent", 2}},
       nullptr,
       uri,
       "Begin\n  WriteLn (x) End.\n"},
      {"a bad setting",
       {{"mixed-case", 1}},
       nullptr,
       uri,
       "zol-lsp: initializationOptions: mixed-case must be true or false"},
      {"a bad configured setting",
       nullptr,
       {{"zol", {{"dialect", "pas"}}}},
       uri,
       "zol-lsp: settings: dialect must be one of \"fpc\", \"tp\""},
      {"a bad settings file", nullptr, nullptr, bad_uri,
       folder.At("bad/.zolfmt.toml") + ":1:"},
  };
  for (const Case& c : cases) {
    Session session;
    std::vector<std::string> script = {
        Initialize({{"capabilities", json::object()},
                    {"initializationOptions", c.InitializationOptions}}),
        Open(c.Uri, text)};
    // Sent after the document is opened, so the request must use the settings in force when it is
    // handled, not those at opening time.
    if (!c.Configuration.is_null())
      script.push_back(Notification("workspace/didChangeConfiguration",
                                    {{"settings", c.Configuration}}));
    script.push_back(Formatting(2, c.Uri));
    session.Run(script);
    // Two replies also in the rows with bad settings: initialize itself is answered, and the fault
    // appears only in the answer to the formatting request.
    ASSERT_EQ(session.Replies.size(), 2u) << c.Name;
    const json& reply = session.Replies[1];
    if (reply.contains("error")) {
      EXPECT_EQ(reply["error"]["code"], kRequestFailed) << c.Name;
      // Compares only as much of the message as the row gives. The row for the bad settings file
      // uses this to check the path and line number and leave the wording after them open.
      EXPECT_EQ(reply["error"]["message"].get<std::string>().substr(0, c.Result.size()),
                c.Result)
          << c.Name;
    } else {
      EXPECT_EQ(Applied(text, reply["result"], PositionEncoding::Utf16), c.Result)
          << c.Name;
    }
  }
}

// An editor's client shows the server's log: each set of settings the client
// sent is there as it came, so a user can see which of them the server has.
TEST(Server, TheLogShowsTheClientSettingsAsSent) {
  Session session;
  // The logged value is what stands inside the "zol" section, without its wrapper. The last
  // notification has no such section and is logged as null, so each of the three messages can be
  // found by its own line.
  session.Run(
      {Initialize({{"capabilities", json::object()},
                   {"initializationOptions", {{"zol", {{"indent", 4}}}}}}),
       Notification("workspace/didChangeConfiguration",
                    {{"settings", {{"zol", {{"keyword-case", "upper"}}}}}}),
       Notification("workspace/didChangeConfiguration", {{"settings", {{"other", 1}}}})});
  const std::string log = session.Log.str();
  EXPECT_NE(log.find("zol-lsp: client settings: {\"indent\":4}\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("zol-lsp: client settings: {\"keyword-case\":\"upper\"}\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("zol-lsp: client settings: null\n"), std::string::npos) << log;
}

// Has the signature of FormatFunction, so it can be handed to the server in place of zol::Format.
Outcome FormatOutOfMemory(std::string_view input, const Options& options,
                          std::string* output) {
  return FormatWithFailingAllocation(input, options, output, 1);
}

TEST(Server, AnEngineStopAnswersWithItsMessage) {
  std::ostringstream log;
  // Built directly because Session always constructs its server with the default engine.
  Server server(log, FormatOutOfMemory);
  server.Handle(InitializeClassic());
  server.Handle(Open(kUri, "begin end.\n"));
  const std::vector<std::string> replies = server.Handle(Formatting(2, kUri));
  ASSERT_EQ(replies.size(), 1u);
  const json reply = json::parse(replies[0]);
  EXPECT_EQ(reply["error"]["code"], kRequestFailed);
  EXPECT_EQ(reply["error"]["message"],
            "zol: There is not enough free conventional memory for zol to run.");
  // The session goes on.
  EXPECT_FALSE(server.Exited());
  // Shutdown is still answered, so the engine's failure ended one request and not the session.
  EXPECT_EQ(server.Handle(kShutdown).size(), 1u);
}

// A document holding a NUL is not Pascal text: both requests refuse it by
// name, in either layout, and the session goes on.
TEST(Server, ADocumentThatIsNotPascalTextIsRefused) {
  using namespace std::string_literals;
  // A null value gives the default layout and kClassic the classic one. The refusal must read the
  // same in both.
  for (const json& settings : {json(nullptr), kClassic}) {
    Session session;
    // The s suffix matters: a plain literal would be cut at the NUL when turned into a
    // std::string, and the document would arrive without it.
    const std::string shown =
        session.Run({Initialize({{"capabilities", json::object()},
                                 {"initializationOptions", settings}}),
                     Open(kUri, "begin\n  x := 1\0;\nend.\n"s), Formatting(2, kUri),
                     RangeFormatting(3, kUri, 0, 1), kShutdown});
    EXPECT_EQ(shown, "1:ok 2:" + std::to_string(kRequestFailed) +
                         " 3:" + std::to_string(kRequestFailed) + " 90:ok")
        << settings;
    // Replies 1 and 2 answer the whole-document and the range request. The offset counts bytes
    // from zero: "begin" and its newline take 6, "  x := 1" takes 8, so the NUL is at 14.
    for (size_t i : {1, 2}) {
      EXPECT_EQ(session.Replies[i]["error"]["message"],
                "zol-lsp: not Pascal text: a NUL byte at offset 14")
          << settings;
    }
  }
}

// `depth` levels of `open` around `inner`, each closed by `close`.
std::string Nested(size_t depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
  std::string text;
  // Only saves regrowing the string, which matters little at depth 512 but more at 150000.
  text.reserve(depth * (open.size() + close.size()) + inner.size());
  for (size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (size_t i = 0; i < depth; ++i) text += close;
  return text;
}

// Messages nested `depth` levels deep in all, written out as text: the
// library could not build them.
std::string DeepNotification(size_t depth) {
  // The message object is itself one level, so depth - 1 arrays are put inside it. `depth` must be
  // at least 1, since the subtraction is unsigned and would wrap.
  return R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":)" +
         Nested(depth - 1, "[", "", "]") + "}";
}
std::string DeepInitializationOptions(size_t depth) {
  // Three objects enclose the nested value: the message, params and initializationOptions. Hence
  // depth - 3, with 512 giving 509 arrays around `true`. A depth below 3 would wrap.
  return R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},)"
         R"("initializationOptions":{"mixed-case":)" +
         Nested(depth - 3, "[", "true", "]") + "}}}";
}
std::string DeepConfiguration(size_t depth) {
  // Again three levels lie outside the nested part: the message, params and settings. Here the
  // levels are objects, so that both kinds of nesting are counted.
  return R"({"jsonrpc":"2.0","method":"workspace/didChangeConfiguration","params":)"
         R"({"settings":{"zol":)" +
         Nested(depth - 3, R"({"a":)", "1", "}") + "}}}";
}

TEST(Server, RefusesMessagesNestedDeeperThanItsLimit) {
  const std::string text = "begin end.\n";
  struct Case {
    const char* Name;
    std::vector<std::string> Script;
    std::string Replies;
  };
  // A refused message is answered with a null id even when it carries id 1 or is a notification,
  // because it is turned away before its members are used. It also leaves no trace: initialize can
  // be sent again after it, and formatting after a refused configuration still succeeds. At
  // exactly 512 levels the settings are accepted as a message, so initialize succeeds and the
  // later formatting request fails with -32803.
  const Case cases[] = {
      {"a deep notification before initialize",
       {DeepNotification(150000), Initialize(), Open(kUri, text), Formatting(2, kUri)},
       "null:-32700 1:ok 2:ok"},
      {"a deep notification",
       {Initialize(), DeepNotification(150000), Open(kUri, text), Formatting(2, kUri)},
       "1:ok null:-32700 2:ok"},
      {"deep initializationOptions",
       {DeepInitializationOptions(100000), Initialize(), Open(kUri, text),
        Formatting(2, kUri)},
       "null:-32700 1:ok 2:ok"},
      {"a deep configuration before initialize",
       {DeepConfiguration(100000), Initialize(), Open(kUri, text), Formatting(2, kUri)},
       "null:-32700 1:ok 2:ok"},
      {"a deep configuration",
       {Initialize(), Open(kUri, text), DeepConfiguration(100000), Formatting(2, kUri)},
       "1:ok null:-32700 2:ok"},
      // At the limit the settings are read, and refused as settings.
      {"initializationOptions at the limit",
       {DeepInitializationOptions(512), Open(kUri, text), Formatting(2, kUri)},
       "1:ok 2:-32803"},
      {"a configuration at the limit",
       {Initialize(), Open(kUri, text), DeepConfiguration(512), Formatting(2, kUri)},
       "1:ok 2:-32803"},
      {"one past the limit",
       {DeepInitializationOptions(513), Initialize(), Open(kUri, text),
        DeepConfiguration(513), Formatting(2, kUri)},
       "null:-32700 1:ok null:-32700 2:ok"},
  };
  for (const Case& c : cases) {
    Session session;
    EXPECT_EQ(session.Run(c.Script), c.Replies) << c.Name;
    EXPECT_FALSE(session.Serving.Exited()) << c.Name;
    for (const json& reply : session.Replies) {
      // Parse errors are the only replies in these scripts that concern depth; the -32803 ones
      // carry a message about settings and are passed over.
      if (reply.contains("error") && reply["error"]["code"] == kParseError) {
        EXPECT_EQ(reply["error"]["message"],
                  "zol-lsp: the message nests arrays and objects deeper than 512 levels");
      }
    }
  }
}

TEST(Server, RefusesPositionsThatAreNotLinesOrCharacters) {
  const std::string text = "begin\na:=1;\nb:=2;\nc:=3\nend.\n";
  // Takes JSON values and not ints, so that fractions, strings and numbers too large for an int
  // can be sent as positions.
  const auto range_formatting = [](const json& start, const json& end) {
    return Request(2, "textDocument/rangeFormatting",
                   {{"textDocument", {{"uri", kUri}}},
                    {"range", {{"start", start}, {"end", end}}},
                    {"options", {{"tabSize", 2}, {"insertSpaces", true}}}});
  };
  const auto at = [](const json& line, const json& character) {
    return json{{"line", line}, {"character", character}};
  };
  struct Case {
    const char* Name;
    json Start;
    json End;
    std::string Result;  // the text as formatted by the result, or the error code
  };
  // 2^31 - 1, the largest line or character number that is accepted; the second row below is one
  // more.
  const json kLast = 2147483647;
  // The huge numbers catch a conversion made before the check: 2^64 - 1 cut to 32 bits would be
  // -1. What counts is the value and not its spelling, so 3e0 is taken as 3 while 3.5 is refused.
  // A position past the end of the text is allowed and means the end. An empty range formats the
  // line it stands in, and an end at character 0 leaves that line untouched.
  const Case cases[] = {
      {"2^64 - 1 as a line", at(2, 0), at(18446744073709551615u, 0), "-32602"},
      {"2^31 as a line", at(2, 0), at(2147483648u, 0), "-32602"},
      {"1e300 as a line", at(2, 0), at(1e300, 0), "-32602"},
      {"a negative line", at(-1, 0), at(3, 0), "-32602"},
      {"a fraction", at(2, 0), at(3.5, 0), "-32602"},
      {"a string", at(2, 0), at("3", 0), "-32602"},
      {"2^64 - 1 as a character", at(2, 18446744073709551615u), at(3, 0), "-32602"},
      {"a negative character", at(2, 0), at(3, -5), "-32602"},
      {"a reversed range", at(3, 0), at(2, 0), "-32602"},
      {"a reversed range on one line", at(2, 4), at(2, 1), "-32602"},
      {"the last line and character there are", at(2, 0), at(kLast, kLast),
       "begin\na:=1;\n  b := 2;\n  c := 3\nEND.\n"},
      {"an empty range", at(2, 1), at(2, 1), "begin\na:=1;\n  b := 2;\nc:=3\nend.\n"},
      {"whole numbers written as floats", at(2.0, 0), at(3e0, 0),
       "begin\na:=1;\n  b := 2;\nc:=3\nend.\n"},
  };
  for (const Case& c : cases) {
    Session session;
    session.Run(
        {InitializeClassic(), Open(kUri, text), range_formatting(c.Start, c.End)});
    ASSERT_EQ(session.Replies.size(), 2u) << c.Name;
    const json& reply = session.Replies[1];
    // A row's expected value is either an error code or a whole text. The two cannot be confused,
    // as no formatted text here looks like a number.
    EXPECT_EQ(reply.contains("error")
                  ? reply["error"]["code"].dump()
                  : Applied(text, reply["result"], PositionEncoding::Utf16),
              c.Result)
        << c.Name;
  }
}

TEST(Server, AChangeWithABadPositionIsNotApplied) {
  Session session;
  // The first change is valid by itself and would turn the document into "x". Finding the old text
  // afterwards proves that a message is applied as a whole or not at all.
  const auto change = [](const json& line) {
    return Notification(
        "textDocument/didChange",
        {{"textDocument", {{"uri", kUri}, {"version", 2}}},
         {"contentChanges",
          {{{"text", "x"}},  // a whole text, then a change that is refused
           {{"range",
             {{"start", {{"line", 0}, {"character", 0}}},
              {"end", {{"line", line}, {"character", 0}}}}},
            {"text", "y"}}}}});
  };
  session.Run({Initialize(), Open(kUri, "begin end.\n"), change(-1), change(1e300),
               change(18446744073709551615u)});
  EXPECT_EQ(session.Serving.Documents().Find(kUri)->Text, "begin end.\n");
  // The version must stay behind too: a stored 2 beside the old text would claim a state the
  // client never sent.
  EXPECT_EQ(session.Serving.Documents().Find(kUri)->Version, 1);
  // The number is shown as the JSON library writes it, 1e+300, not as the test spelled it.
  EXPECT_NE(session.Log.str().find("textDocument/didChange ignored: a line must be an "
                                   "integer from 0 to 2147483647, not 1e+300"),
            std::string::npos)
      << session.Log.str();
}

// A didOpen or didChange of `uri` written out as text, so that `text` goes
// into the message as it is, whatever its bytes.
std::string RawOpen(const std::string& uri, const std::string& text) {
  return R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
         R"({"uri":")" +
         uri + R"(","languageId":"pascal","version":1,"text":")" + text + R"("}}})";
}
std::string RawChange(const std::string& uri, const std::string& text) {
  return R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)"
         R"({"uri":")" +
         uri +
         R"(","version":2},"contentChanges":[{"range":{"start":{"line":0,)"
         R"("character":5},"end":{"line":0,"character":5}},"text":")" +
         text + R"("}]}})";
}

TEST(Server, TextThatIsNotUtf8NeverReachesADocument) {
  // JSON carries only UTF-8: a message with any other byte, or with the
  // escape of a lone surrogate, cannot be read at all.
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  // Each row breaks UTF-8 in a different way, apart from the last, whose bytes are plain ASCII:
  // there it is the escaped value, half of a surrogate pair, that has no UTF-8 form.
  const Case cases[] = {
      {"a Latin-1 byte", "{ caf\xE9 }"},
      {"a stray continuation byte", "\x80"},
      {"a truncated sequence", "\xE2\x82"},
      {"an overlong form", "\xC0\xAF"},
      {"an encoded surrogate", "\xED\xA0\x80"},
      {"the escape of a lone surrogate", "\\udc80"},
  };
  for (const Case& c : cases) {
    Session session;
    // A document opened with such bytes is never open; a change that brings
    // them in is not applied, and the document keeps its earlier text.
    EXPECT_EQ(
        session.Run({Initialize(), RawOpen("untitled:bad", "begin " + c.Bytes + " end."),
                     Formatting(2, "untitled:bad"), RawOpen(kUri, "begin  end."),
                     RawChange(kUri, c.Bytes), Formatting(3, kUri)}),
        "1:ok null:-32700 2:-32602 null:-32700 3:ok")
        << c.Name;
    EXPECT_EQ(session.Serving.Documents().Find(kUri)->Text, "begin  end.") << c.Name;
    // One document is left, kUri; the one with bad bytes has no entry, not even an empty one.
    EXPECT_EQ(session.Serving.Documents().Size(), 1u) << c.Name;
  }
  // The same text as valid UTF-8 opens and changes.
  Session session;
  // The text carries the accented letter once as raw bytes and once as an escape. Both must be
  // stored as the same two bytes, C3 A9.
  EXPECT_EQ(session.Run({Initialize(), RawOpen(kUri, "begin  end."),
                         RawChange(kUri, "{ caf\xC3\xA9 \\u00e9 }")}),
            "1:ok");
  EXPECT_EQ(session.Serving.Documents().Find(kUri)->Text,
            "begin{ caf\xC3\xA9 \xC3\xA9 }  end.");
}

// Rules of the Object Pascal layout that read the input's columns place a
// line by lines outside the range: a continuation line keeps its offset from
// its statement's first line, which a range that starts below it leaves
// where it is. Asked again, such a range gives no edit, and nothing outside
// it moves.
TEST(Server, ARangeAskedAgainGivesNoEdit) {
  const std::string text =
      "begin\n"
      " Register(Anchor, ClassName, cs_SizeRedraw,\n"
      "                              SizeOf(pointer));\n"
      " Frame  :=  Create(hwnd_Desktop, 0,\n"
      "                    'TEST', Client);\n"
      "end.\n";
  Session first;
  ASSERT_EQ(first.Run({Initialize(), Open(kUri, text), RangeFormatting(2, kUri, 2, 3)}),
            "1:ok 2:ok");
  const std::string once =
      Applied(text, first.Replies[1]["result"], PositionEncoding::Utf16);
  // The compared part runs up to the word SizeOf, so it includes the blanks before it: the
  // continuation line keeps its column because the statement's first line is not moved.
  EXPECT_EQ(once.substr(0, text.find("SizeOf")), text.substr(0, text.find("SizeOf")));
  EXPECT_EQ(once.substr(once.find("'TEST'")), text.substr(text.find("'TEST'")));
  // Makes sure the first request changed something; without that, the second half would pass even
  // if range formatting did nothing.
  EXPECT_NE(once, text);
  // A new session opens the once-formatted text, so the second answer rests on that text alone and
  // on nothing the server kept from the first request.
  Session again;
  ASSERT_EQ(again.Run({Initialize(), Open(kUri, once), RangeFormatting(2, kUri, 2, 3)}),
            "1:ok 2:ok");
  EXPECT_EQ(Applied(once, again.Replies[1]["result"], PositionEncoding::Utf16), once);
}

}  // namespace
}  // namespace zol::lsp
