/*
 * Checks that FrameDecoder gives the same messages and drops the same header blocks however a
 * stream is cut up, and that Frame counts bytes. The two tables of streams go through Decoded,
 * which feeds a fresh decoder piece by piece, empties it after each piece and folds the outcome
 * into one string. The error texts and the long session call Next directly, with the whole stream
 * fed beforehand.
 */
#include "zol-lsp/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zol::lsp {
namespace {

// Everything the decoder makes of `stream` fed in pieces of `piece` bytes:
// each message as "<body>", each dropped header as "!", and what is left.
std::string Decoded(const std::string& stream, size_t piece) {
  FrameDecoder decoder;
  std::string seen;
  for (size_t at = 0; at < stream.size(); at += piece) {
    decoder.Feed(std::string_view(stream).substr(at, piece));
    std::string body, error;
    // Only NeedMore ends the loop: one piece can complete several messages, and after a BadHeader
    // the buffer may already hold the next good header.
    for (FrameStatus status;
         (status = decoder.Next(&body, &error)) != FrameStatus::NeedMore;)
      seen += status == FrameStatus::Message ? "<" + body + ">" : "!";
  }
  // A decoder still searching after a bad header reports 0, so leftover garbage adds nothing here.
  // An unfinished message counts with its header, which is not taken before the body is complete:
  // 17 + 4 + 2 = 23 bytes for "Content-Length: 9", two line ends and "{}".
  if (decoder.Pending() > 0) seen += " +" + std::to_string(decoder.Pending());
  return seen;
}

TEST(FrameDecoder, SplitsTheStreamIntoMessagesHoweverItArrives) {
  struct Case {
    std::string Stream;
    std::string Seen;
  };
  const Case cases[] = {
      {Frame("{}") + Frame("[1,2]"), "<{}><[1,2]>"},
      {"Content-Length: 2\r\nContent-Type: application/vscode-jsonrpc; "
       "charset=utf-8\r\n\r\n{}",
       "<{}>"},
      {"content-length:3\r\n\r\nabc", "<abc>"},  // any letter case, no blank
      {"Content-Length: 2\n\n{}", "<{}>"},       // LF-only header lines
      {"\r\n" + Frame("{}"), "<{}>"},            // a stray line end between messages
      {"Content-Length: 0\r\n\r\n", "<>"},
      {"Content-Length: 5\r\n\r\n\xC3\xA9\r\n!",
       "<\xC3\xA9\r\n!>"},                                 // bytes, not characters
      {"Content-Type: x\r\n\r\n" + Frame("{}"), "!<{}>"},  // no length
      {"Content-Length: 2x\r\n\r\n" + Frame("{}"), "!<{}>"},
      {"Content-Length: -1\r\n\r\n" + Frame("{}"), "!<{}>"},
      {"garbage\r\n" + Frame("{}"), "!<{}>"},   // a line before the header
      {"Content-Length: 9\r\n\r\n{}", " +23"},  // the body has not all arrived
  };
  for (const Case& c : cases) {
    // Single bytes split every CR LF and every field name; 1000 bytes deliver the short streams
    // whole.
    for (const size_t piece : {1u, 3u, 1000u}) {
      EXPECT_EQ(Decoded(c.Stream, piece), c.Seen)
          << c.Stream << " in pieces of " << piece;
    }
  }
}

TEST(FrameDecoder, FindsTheNextHeaderAfterADamagedOne) {
  const std::string a = Frame(R"({"a":1})");
  const std::string b = Frame("[2]");
  struct Case {
    const char* Name;
    std::string Stream;
    std::string Seen;
  };
  // Each "!" is one dropped block, however many bytes the search then skips. In the case of the
  // short length, "[" is the body and "2]" sticks to the next name, which costs one "!" before the
  // search finds that name inside the line.
  const Case cases[] = {
      {"a stray byte before the first header", "X" + a + b, R"(!<{"a":1}><[2]>)"},
      {"a stray byte between two messages", a + "X" + b, R"(<{"a":1}>!<[2]>)"},
      {"stray bytes and a line end", a + "xyz\r\n" + b, R"(<{"a":1}>!<[2]>)"},
      {"a header line without a colon", "Content-Length: 3\r\nno colon\r\n\r\n[1]" + b,
       "!<[2]>"},
      {"the name in any letter case", "X" + std::string("content-LENGTH: 3\r\n\r\n[1]"),
       "!<[1]>"},
      {"the name inside a line", "Via: Content-Length: 3\r\n\r\n[1]" + b, "!<[1]><[2]>"},
      {"a length too short for its body", "Content-Length: 1\r\n\r\n[2]" + b,
       "<[>!<[2]>"},
      {"two bad headers in a row",
       "Content-Length: x\r\n\r\nContent-Length: -3\r\n\r\n" + b, "!!<[2]>"},
      {"a long line of garbage", std::string(5000, 'x') + b, "!<[2]>"},
      {"many lines of garbage and no empty line",
       [] {
         std::string lines;
         for (int i = 0; i < 3000; ++i) lines += "a\n";
         return lines;
       }() +
           b,
       "!<[2]>"},
      {"garbage and no header after it", "xyz\r\n\r\nContent-Len", "!"},
  };
  for (const Case& c : cases) {
    for (const size_t piece : {1u, 3u, 1000u}) {
      EXPECT_EQ(Decoded(c.Stream, piece), c.Seen) << c.Name << " in pieces of " << piece;
    }
  }
}

TEST(FrameDecoder, NamesTheDroppedHeaderOnOneLine) {
  struct Case {
    std::string Stream;
    std::string Error;
  };
  // Line ends at the tail of the block are cut off before quoting; only those inside it appear, as
  // the escapes \r and \n.
  const Case cases[] = {
      {"XContent-Length: 2\r\n\r\n{}",
       "a header without a valid Content-Length: XContent-Length: 2"},
      {"Content-Type: x\r\ngarbage\n\r\n",
       "a header without a valid Content-Length: Content-Type: x\\r\\ngarbage"},
      {std::string(5000, 'x'),
       "a header of more than 4096 bytes: " + std::string(100, 'x') + "..."},
  };
  for (const Case& c : cases) {
    FrameDecoder decoder;
    decoder.Feed(c.Stream);
    std::string body, error;
    EXPECT_EQ(decoder.Next(&body, &error), FrameStatus::BadHeader) << c.Stream;
    EXPECT_EQ(error, c.Error);
  }
}

// The stream is 23890 bytes, so the decoder first discards taken bytes when asked for message 503,
// with 11962 taken, just over half. The messages after it must survive that move.
TEST(FrameDecoder, KeepsUpWithALongSession) {
  std::string stream;
  for (int i = 0; i < 1000; ++i) stream += Frame(std::to_string(i));
  FrameDecoder decoder;
  decoder.Feed(stream);
  std::string body, error;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(decoder.Next(&body, &error), FrameStatus::Message);
    EXPECT_EQ(body, std::to_string(i));
  }
  EXPECT_EQ(decoder.Next(&body, &error), FrameStatus::NeedMore);
  EXPECT_EQ(decoder.Pending(), 0u);
}

TEST(Frame, WritesTheByteLength) {
  EXPECT_EQ(Frame("\xC3\xA9"), "Content-Length: 2\r\n\r\n\xC3\xA9");
}

}  // namespace
}  // namespace zol::lsp
