// The zol-lsp program over its pipes: sessions from start to exit status,
// framing as it arrives from a real pipe, and a standard output that holds
// nothing but protocol.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <string>
#include <vector>

#include "lsp_client.h"
#include "support/scratch_dir.h"
#include "support/slow_reader.h"
#include "zol-lsp/framing.h"

namespace zol_test {
namespace {

using nlohmann::json;
using zol::lsp::Frame;

// The sessions name the classic layout, so that their texts hold whatever
// the default layout; kInitializeDefaults gives no settings.
const std::string kInitialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},)"
    R"("initializationOptions":{"style":"classic"}}})";
const std::string kInitializeDefaults =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})";
const std::string kInitialized =
    R"({"jsonrpc":"2.0","method":"initialized","params":{}})";
// In a raw string the \n stays two characters, a JSON escape that becomes a line feed only when
// the message is parsed. The uri must equal the one in kFormatting.
const std::string kOpen =
    R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
    R"({"uri":"untitled:a","languageId":"pascal","version":1,"text":"begin x:=1 end.\n"}}})";
const std::string kFormatting =
    R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":)"
    R"({"textDocument":{"uri":"untitled:a"},"options":{"tabSize":2,"insertSpaces":true}}})";
const std::string kShutdown = R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})";
const std::string kExit = R"({"jsonrpc":"2.0","method":"exit"})";

// The replies in short: "ID:ok" or "ID:CODE".
std::string Shown(const std::vector<std::string>& replies) {
  std::string shown;
  for (const std::string& reply : replies) {
    // With exceptions off, text that is not JSON gives a discarded value. That is tested before
    // value(), which would throw on it.
    const json message = json::parse(reply, nullptr, false);
    if (!shown.empty()) shown += " ";
    if (message.is_discarded() || message.value("jsonrpc", "") != "2.0") {
      shown += "not-protocol";
      continue;
    }
    // A null id is dumped as "null", so a parse error, which has no id to answer to, shows as
    // "null:-32700".
    shown += message["id"].dump() + ":" +
             (message.contains("error") ? message["error"]["code"].dump() : "ok");
  }
  return shown;
}

TEST(LspProgram, SessionsEndWithTheProtocolsExitStatus) {
  struct Case {
    const char* Name;
    std::string Input;
    std::string Replies;
    int Status;
  };
  const Case cases[] = {
      {"a whole session",
       Frame(kInitialize) + Frame(kInitialized) + Frame(kOpen) + Frame(kFormatting) +
           Frame(kShutdown) + Frame(kExit),
       "1:ok 2:ok 3:ok", 0},
      {"exit without shutdown", Frame(kInitialize) + Frame(kExit), "1:ok", 1},
      {"the input ends without exit", Frame(kInitialize), "1:ok", 1},
      {"the input ends after shutdown", Frame(kInitialize) + Frame(kShutdown),
       "1:ok 3:ok", 0},
      {"nothing read after exit", Frame(kInitialize) + Frame(kExit) + Frame(kShutdown),
       "1:ok", 1},
      {"bad frames and bad JSON do not stop it",
       "Content-Type: x\r\n\r\n" + Frame("{\"id\": 1,") + Frame(kInitialize) +
           Frame(kShutdown) + Frame(kExit),
       "null:-32700 1:ok 3:ok", 0},
      {"a request before initialize", Frame(kFormatting) + Frame(kExit), "2:-32002", 1},
      {"the input ends inside a message",
       Frame(kInitialize) + "Content-Length: 99\r\n\r\n{", "1:ok", 1},
      {"a stray byte and a header line without a colon",
       Frame(kInitialize) + "X" + Frame(kOpen) +
           "Content-Length: 5\r\nno colon\r\n\r\n[1,2]" + Frame(kFormatting) +
           Frame(kShutdown) + Frame(kExit),
       "1:ok 2:ok 3:ok", 0},
      {"a notification nested 150,000 deep",
       Frame(kInitialize) +
           Frame(R"({"jsonrpc":"2.0","method":"x","params":)" + std::string(150000, '[') +
                 std::string(150000, ']') + "}") +
           Frame(kShutdown) + Frame(kExit),
       "1:ok null:-32700 3:ok", 0},
  };
  for (const Case& c : cases) {
    LspServer server(ZOL_LSP_BINARY);
    server.Write(c.Input);
    std::vector<std::string> replies;
    EXPECT_EQ(server.Finish(&replies), c.Status) << c.Name << "\n" << server.Log();
    EXPECT_EQ(Shown(replies), c.Replies) << c.Name;
  }
}

TEST(LspProgram, ReadsMessagesHoweverThePipeDeliversThem) {
  LspServer server(ZOL_LSP_BINARY);
  // One byte at a time, then the rest of the session in a single write.
  for (const char byte : Frame(kInitialize)) server.Write(std::string(1, byte));
  // The first reply is taken before anything more is sent, so it can only come from the message
  // written in single bytes.
  const std::optional<std::string> initialized = server.Receive();
  ASSERT_TRUE(initialized);
  EXPECT_EQ(Shown({*initialized}), "1:ok");
  server.Write(Frame(kOpen) + Frame(kFormatting) + Frame(kShutdown) + Frame(kExit));
  // The reply already received is not among these, so the list starts at id 2.
  std::vector<std::string> replies;
  EXPECT_EQ(server.Finish(&replies), 0);
  // An ASSERT, because replies[0] is indexed next and a missing reply must end the test here.
  ASSERT_EQ(Shown(replies), "2:ok 3:ok");
  const json edits = json::parse(replies[0])["result"];
  ASSERT_EQ(edits.size(), 1u);
  // Keywords go to upper case and the body moves to an indented line, while the line ends stay LF
  // as in the opened text.
  EXPECT_EQ(edits[0]["newText"], "BEGIN\n  x := 1 END.\n");
  // The log goes to standard error.
  EXPECT_NE(server.Log().find("formatted untitled:a"), std::string::npos) << server.Log();
}

// A request cancelled before the server came to it is answered
// RequestCancelled and not run; the request behind it is answered as ever.
// The messages after initialize come in one write smaller than the pipe's
// atomic size, so the server reads them all before it handles the first.
TEST(LspProgram, ARequestCancelledWhileItWaitsIsNotRun) {
  LspServer server(ZOL_LSP_BINARY);
  server.Send(kInitialize);
  const std::optional<std::string> initialized = server.Receive();
  ASSERT_TRUE(initialized);
  const std::string cancel =
      R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":2}})";
  std::string formatting_four = kFormatting;
  formatting_four.replace(formatting_four.find(R"("id":2)"), 6, R"("id":4)");
  const std::string batch = Frame(kOpen) + Frame(kFormatting) + Frame(cancel) +
                            Frame(formatting_four) + Frame(kShutdown) + Frame(kExit);
  ASSERT_LE(batch.size(), size_t{PIPE_BUF});
  server.Write(batch);
  std::vector<std::string> replies;
  EXPECT_EQ(server.Finish(&replies), 0);
  EXPECT_EQ(Shown(replies), "2:-32800 4:ok 3:ok");
  EXPECT_EQ(server.Log().find("formatted untitled:a"),
            server.Log().rfind("formatted untitled:a"))
      << "formatted twice: " << server.Log();
}

// Without client settings or a settings file the server writes the Object
// Pascal layout: only the blanks change, and no line is broken or respelled.
TEST(LspProgram, WithoutSettingsTheObjectPascalLayout) {
  LspServer server(ZOL_LSP_BINARY);
  server.Write(Frame(kInitializeDefaults) + Frame(kOpen) + Frame(kFormatting) +
               Frame(kShutdown) + Frame(kExit));
  std::vector<std::string> replies;
  EXPECT_EQ(server.Finish(&replies), 0);
  ASSERT_EQ(Shown(replies), "1:ok 2:ok 3:ok");
  const json edits = json::parse(replies[1])["result"];
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0]["newText"], "begin x := 1 end.\n");
}

// A standard output made non-blocking by another program sharing the pipe,
// read slowly: a reply far larger than the pipe holds arrives whole.
TEST(LspProgram, ANonBlockingStandardOutputIsWaitedFor) {
  std::string text;
  while (text.size() < 400'000) text += "begin x:=1 end.\n";
  const json open = {{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params",
                      {{"textDocument",
                        {{"uri", "untitled:a"},
                         {"languageId", "pascal"},
                         {"version", 1},
                         {"text", text}}}}}};
  const SlowReadResult result = RunReadSlowly(
      {ZOL_LSP_BINARY}, Frame(kInitialize) + Frame(open.dump()) + Frame(kFormatting) +
                            Frame(kShutdown) + Frame(kExit));
  EXPECT_EQ(result.Status, 0);
  zol::lsp::FrameDecoder decoder;
  decoder.Feed(result.Stdout);
  std::vector<std::string> replies;
  std::string body, error;
  while (decoder.Next(&body, &error) == zol::lsp::FrameStatus::Message) {
    replies.push_back(body);
  }
  ASSERT_EQ(Shown(replies), "1:ok 2:ok 3:ok");
  EXPECT_FALSE(json::parse(replies[1])["result"].empty());
}

TEST(LspProgram, TakesOnlyItsOwnArguments) {
  struct Case {
    std::vector<std::string> Args;
    int Status;
    // A part of the output, so the version number after "zol-lsp " is left open.
    const char* Says;
  };
  const Case cases[] = {{{"--version"}, 0, "zol-lsp "},
                        {{"--help"}, 0, "Usage: zol-lsp"},
                        {{"--frobnicate"}, 2, "unknown argument --frobnicate"}};
  for (const Case& c : cases) {
    std::vector<std::string> argv = {ZOL_LSP_BINARY};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    std::string output;
    EXPECT_EQ(RunProgram(argv, {}, std::chrono::seconds(30), &output), c.Status)
        << c.Args[0];
    EXPECT_NE(output.find(c.Says), std::string::npos) << output;
  }
  // --stdio, which clients pass by habit, starts the server as usual.
  std::string output;
  // Status 1 is that of a session without a shutdown; a refused argument would give 2.
  EXPECT_EQ(
      RunProgram({ZOL_LSP_BINARY, "--stdio"}, {}, std::chrono::seconds(30), &output), 1);
  EXPECT_EQ(output, "");
}

// A hostile settings file fails the formatting request with its name and
// what is wrong, at once, and the server goes on: no wait on a named pipe,
// no endless read of a device, no stack overflow in the parser.
TEST(LspProgram, AHostileSettingsFileFailsTheRequestAlone) {
  ScratchDir folder;
  std::string deep_key = "a";
  for (int i = 0; i < 30000; ++i) deep_key += ".a";
  std::string too_large = deep_key;
  while (too_large.size() < 500000) too_large += ".a";
  folder.Write("deep/.zolfmt.toml", deep_key + " = 1\n");
  folder.Write("large/.zolfmt.toml", too_large + " = 1\n");
  folder.Write("fifo/a.pas", "");
  folder.Write("zero/a.pas", "");
  ASSERT_EQ(::mkfifo(folder.At("fifo/.zolfmt.toml").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", folder.At("zero/.zolfmt.toml").c_str()), 0);
  const struct {
    const char* name;
    std::string says;  // the error's message, or the edit's new text
  } cases[] = {
      {"deep", folder.At("deep/.zolfmt.toml") + ":1: a key of more than 64 dotted parts"},
      {"large", folder.At("large/.zolfmt.toml") + ": larger than 64 KiB"},
      {"fifo", folder.At("fifo/.zolfmt.toml") + ": not a regular file"},
      {"zero", folder.At("zero/.zolfmt.toml") + ": not a regular file"},
      {"good", "BEGIN\n  x := 1 END.\n"},
  };
  LspServer server(ZOL_LSP_BINARY);
  server.Send(kInitialize);
  ASSERT_TRUE(server.Receive());
  int id = 10;
  for (const auto& c : cases) {
    const std::string uri = "file://" + folder.At(std::string(c.name) + "/a.pas");
    server.Send(json({{"jsonrpc", "2.0"},
                      {"method", "textDocument/didOpen"},
                      {"params",
                       {{"textDocument",
                         {{"uri", uri},
                          {"languageId", "pascal"},
                          {"version", 1},
                          {"text", "begin x:=1 end.\n"}}}}}})
                    .dump());
    server.Send(json({{"jsonrpc", "2.0"},
                      {"id", ++id},
                      {"method", "textDocument/formatting"},
                      {"params",
                       {{"textDocument", {{"uri", uri}}},
                        {"options", {{"tabSize", 2}, {"insertSpaces", true}}}}}})
                    .dump());
    const std::optional<std::string> reply = server.Receive();
    ASSERT_TRUE(reply) << c.name << "\n" << server.Log();
    const json message = json::parse(*reply);
    EXPECT_EQ(message["id"], id) << c.name;
    const std::string says = message.contains("error")
                                 ? message["error"]["message"].get<std::string>()
                                 : message["result"][0]["newText"].get<std::string>();
    EXPECT_NE(says.find(c.says), std::string::npos) << c.name << ": " << says;
  }
  server.Send(kShutdown);
  server.Send(kExit);
  std::vector<std::string> rest;
  EXPECT_EQ(server.Finish(&rest), 0);
}

}  // namespace
}  // namespace zol_test
