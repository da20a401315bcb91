// The documents the client has opened: their text as the client holds it,
// kept up to date by its changes.
//
// Calling rules: documents are named by their URI exactly as the client sent
// it. A change is either the whole new text (no range) or a replacement of a
// range, given in the session's position encoding and applied in the order
// received, each on the text the ones before it left.
#ifndef ZOL_LSP_DOCUMENT_STORE_H_
#define ZOL_LSP_DOCUMENT_STORE_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zol-lsp/positions.h"

namespace zol::lsp {

struct Document {
  std::string Text;
  int64_t Version = 0;
};

struct ContentChange {
  std::optional<lsp::Range> Range;  // none: Text is the whole document
  std::string Text;
};

class DocumentStore {
 public:
  // Opening a document that is open already replaces it.
  void Open(const std::string& uri, std::string text, int64_t version);
  // False when the document is not open.
  bool Change(const std::string& uri, int64_t version,
              const std::vector<ContentChange>& changes, PositionEncoding encoding);
  void Close(const std::string& uri) { documents_.erase(uri); }
  // The open document, or null.
  const Document* Find(const std::string& uri) const;
  size_t Size() const { return documents_.size(); }

 private:
  std::map<std::string, Document> documents_;
};

// Applies one change to `*text`.
void ApplyChange(const ContentChange& change, PositionEncoding encoding,
                 std::string* text);

}  // namespace zol::lsp

#endif  // ZOL_LSP_DOCUMENT_STORE_H_
