/*
 * Checks single changes on plain strings with a table of cases, then takes one store through
 * opening, changing, closing and reopening. The store test is a single sequence, so its later
 * checks depend on the calls before them.
 */
#include "zol-lsp/document_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zol::lsp {
namespace {

ContentChange Replace(Position start, Position end, std::string text) {
  return ContentChange{lsp::Range{start, end}, std::move(text)};
}

TEST(ApplyChange, ReplacesTheRangeInTheAgreedEncoding) {
  struct Case {
    std::string Before;
    ContentChange Change;
    PositionEncoding Encoding;
    std::string After;
  };
  // The same "t" is at column 5 in UTF-16 but 6 in UTF-8, where the é before it takes two bytes.
  // The character after "{" takes two UTF-16 units, which puts "}" at column 3. Lines past the
  // end, as in {5, 0}, resolve to the end of the text.
  const Case cases[] = {
      {"begin\nend.\n", Replace({0, 5}, {0, 5}, " x:=1;"), PositionEncoding::Utf16,
       "begin x:=1;\nend.\n"},
      {"a\r\nb\r\nc", Replace({0, 1}, {2, 0}, ""), PositionEncoding::Utf16, "ac"},
      {"s:='\xC3\xA9t\xC3\xA9';", Replace({0, 5}, {0, 6}, "T"), PositionEncoding::Utf16,
       "s:='\xC3\xA9T\xC3\xA9';"},
      {"s:='\xC3\xA9t\xC3\xA9';", Replace({0, 6}, {0, 7}, "T"), PositionEncoding::Utf8,
       "s:='\xC3\xA9T\xC3\xA9';"},
      {"{\xF0\x9D\x84\x9E}x", Replace({0, 3}, {0, 4}, ""), PositionEncoding::Utf16,
       "{\xF0\x9D\x84\x9E"
       "x"},
      {"ab", Replace({0, 2}, {0, 0}, "-"), PositionEncoding::Utf16, "-"},  // reversed
      {"ab", Replace({5, 0}, {6, 0}, "\ncd"), PositionEncoding::Utf16, "ab\ncd"},
      {"old", ContentChange{std::nullopt, "new\r\n"}, PositionEncoding::Utf16, "new\r\n"},
  };
  for (const Case& c : cases) {
    std::string text = c.Before;
    ApplyChange(c.Change, c.Encoding, &text);
    EXPECT_EQ(text, c.After) << c.Before;
  }
}

TEST(DocumentStore, KeepsEachDocumentUpToDateUntilItIsClosed) {
  DocumentStore store;
  store.Open("file:///a.pas", "begin end.", 1);
  store.Open("file:///b.pas", "x", 1);
  // Changes apply in order, each on the text the one before left.
  ASSERT_TRUE(
      store.Change("file:///a.pas", 2,
                   {Replace({0, 5}, {0, 5}, "\n  x;"), Replace({1, 4}, {1, 4}, "\n")},
                   PositionEncoding::Utf16));
  ASSERT_NE(store.Find("file:///a.pas"), nullptr);
  EXPECT_EQ(store.Find("file:///a.pas")->Text, "begin\n  x;\n end.");
  EXPECT_EQ(store.Find("file:///a.pas")->Version, 2);
  EXPECT_FALSE(store.Change("file:///c.pas", 2, {}, PositionEncoding::Utf16));
  store.Close("file:///a.pas");
  EXPECT_EQ(store.Find("file:///a.pas"), nullptr);
  EXPECT_EQ(store.Find("file:///b.pas")->Text, "x");
  store.Open("file:///b.pas", "y", 7);  // opened again: replaced
  EXPECT_EQ(store.Find("file:///b.pas")->Text, "y");
  // Only b is left: a was closed, and the failed change to c added no entry.
  EXPECT_EQ(store.Size(), 1u);
}

}  // namespace
}  // namespace zol::lsp
