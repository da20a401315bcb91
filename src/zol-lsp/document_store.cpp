/*
 * Edits document texts in place, keyed by URI. A batch resolves each range against the text its
 * previous change left, and the new version is stored after the last one.
 */
#include "zol-lsp/document_store.h"

#include <utility>

namespace zol::lsp {

void ApplyChange(const ContentChange& change, PositionEncoding encoding,
                 std::string* text) {
  if (!change.Range) {
    *text = change.Text;
    return;
  }
  // Built anew for every change, because an earlier one may have shifted the line starts.
  const LineIndex index(*text);
  size_t start = index.OffsetOf(change.Range->Start, encoding);
  size_t end = index.OffsetOf(change.Range->End, encoding);
  // A range given backwards, such as offsets 2 and 0, would otherwise make end - start wrap
  // around.
  if (end < start) std::swap(start, end);
  text->replace(start, end - start, change.Text);
}

void DocumentStore::Open(const std::string& uri, std::string text, int64_t version) {
  documents_[uri] = Document{std::move(text), version};
}

bool DocumentStore::Change(const std::string& uri, int64_t version,
                           const std::vector<ContentChange>& changes,
                           PositionEncoding encoding) {
  const auto found = documents_.find(uri);
  if (found == documents_.end()) return false;
  for (const ContentChange& change : changes)
    ApplyChange(change, encoding, &found->second.Text);
  found->second.Version = version;
  return true;
}

const Document* DocumentStore::Find(const std::string& uri) const {
  const auto found = documents_.find(uri);
  return found == documents_.end() ? nullptr : &found->second;
}

}  // namespace zol::lsp
