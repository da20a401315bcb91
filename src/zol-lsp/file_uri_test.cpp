/*
 * Runs a table of URIs through the path conversion, where an empty optional marks a URI that must
 * be refused.
 */
#include "zol-lsp/file_uri.h"

#include <gtest/gtest.h>

namespace zol::lsp {
namespace {

TEST(FilePathOf, DecodesFileUrisAndRefusesOthers) {
  struct Case {
    const char* Uri;
    std::optional<std::string> Path;
  };
  // Decoding is a single pass: "%25" becomes "%", which is not read again as the start of another
  // escape.
  const Case cases[] = {
      {"file:///home/ann/src/main.pas", "/home/ann/src/main.pas"},
      {"file:///home/ann/My%20Project/unit%C3%A9.pas",
       "/home/ann/My Project/unit\xC3\xA9.pas"},
      {"file://localhost/tmp/a.pas", "/tmp/a.pas"},
      {"file:///tmp/100%25.pas", "/tmp/100%.pas"},
      {"file:///tmp/bad%zz.pas", "/tmp/bad%zz.pas"},  // not an escape: kept
      {"file:///tmp/a.pas#L3", "/tmp/a.pas"},
      {"file://server/share/a.pas", std::nullopt},
      {"untitled:Untitled-1", std::nullopt},
      {"file:", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FilePathOf(c.Uri), c.Path) << c.Uri;
}

}  // namespace
}  // namespace zol::lsp
