#include "dictionary/dictionaries.h"

#include <cstring>
#include <new>

#include "dictionary/standard_identifiers.h"
#include "driver/stop.h"

namespace zol {

namespace {

[[noreturn]] void OutOfMemory() { ThrowFailure("zol:  out of memory"); }

bool StartsInUse(int c) { return (c >= 'A' && c <= 'Z') || c == '_'; }

template <typename Node>
Node* NewNode(Dictionaries& dict, uint8_t letter) {
  void* block = dict.Memory->Take(sizeof(Node));
  if (block == nullptr) OutOfMemory();
  Node* node = new (block) Node{};
  node->Letter = letter;
  return node;
}

// The node at which the upper-case form of `word` ends in the tree with
// root entries `roots`, adding the missing ones; `word` is not empty.
template <typename Node>
Node* AddPath(Dictionaries& dict, Node* roots, std::string_view word, size_t* added) {
  const uint8_t c = UpperCase(static_cast<uint8_t>(word[0]));
  Node* p = &roots[c];
  p->Letter = c;
  for (size_t k = 1; k < word.size(); ++k) {
    const uint8_t letter = UpperCase(static_cast<uint8_t>(word[k]));
    Node** link = &p->Child;
    while (*link != nullptr && (*link)->Letter != letter) link = &(*link)->Sibling;
    if (*link == nullptr) {
      *link = NewNode<Node>(dict, letter);
      ++*added;
    }
    p = *link;
  }
  return p;
}

// The node at which the upper-case word `word` ends, or null; `word` is not
// empty and is compared exactly.
template <typename Node>
const Node* FindPath(const Node* roots, std::string_view word) {
  const uint8_t c = static_cast<uint8_t>(word[0]);
  const Node* p = &roots[c];
  if (p->Letter != c) return nullptr;
  for (size_t k = 1; k < word.size(); ++k) {
    const uint8_t letter = static_cast<uint8_t>(word[k]);
    p = p->Child;
    while (p != nullptr && p->Letter != letter) p = p->Sibling;
    if (p == nullptr) return nullptr;
  }
  return p;
}

}  // namespace

void InitDictionaries(Dictionaries& dict, RunMemory& memory) {
  dict.Memory = &memory;
  dict.StandardNodes = 0;
  for (int c = 0; c < 256; ++c) {
    const uint8_t letter = StartsInUse(c) ? static_cast<uint8_t>(c) : ' ';
    dict.StandardTree[c] = StandardNode{letter, 0, nullptr, nullptr};
    dict.SpellingTree[c] = SpellingNode{letter, nullptr, nullptr, nullptr};
  }
}

void InsertStandard(Dictionaries& dict, std::string_view word, uint16_t number) {
  if (word.empty()) return;
  StandardNode* end = AddPath(dict, dict.StandardTree, word, &dict.StandardNodes);
  if (end->Index == 0) end->Index = number;
}

void BuildDictionaries(Dictionaries& dict, RunMemory& memory) {
  InitDictionaries(dict, memory);
  for (uint16_t i = 1; i <= kStandardIdentifierCount; ++i) {
    InsertStandard(dict, StandardIdentifiers[i], i);
  }
}

uint16_t LookupStandard(const Dictionaries& dict, std::string_view word) {
  if (word.empty()) return 0;
  const StandardNode* end = FindPath(dict.StandardTree, word);
  return end != nullptr ? end->Index : 0;
}

const SpellingNode* FindSpelling(const Dictionaries& dict, std::string_view word) {
  if (word.empty()) return nullptr;
  const SpellingNode* end = FindPath(dict.SpellingTree, word);
  return end != nullptr && end->Spelling != nullptr ? end : nullptr;
}

void RememberSpelling(Dictionaries& dict, std::string_view word) {
  if (word.empty()) return;
  size_t added = 0;
  SpellingNode* end = AddPath(dict, dict.SpellingTree, word, &added);
  if (end->Spelling != nullptr) return;
  void* block = dict.Memory->Take(offsetof(StoredSpelling, Text) + word.size());
  if (block == nullptr) OutOfMemory();
  auto* copy = static_cast<StoredSpelling*>(block);
  copy->Length = static_cast<uint32_t>(word.size());
  std::memcpy(copy->Text, word.data(), word.size());
  end->Spelling = copy;
}

size_t LongestStandardChain(const Dictionaries& dict) {
  size_t longest = 0;
  // Every chain is headed by the Child of a root entry or of a node; walk
  // them all, depth first, with an explicit stack of chain heads.
  const StandardNode* heads[4096];
  size_t depth = 0;
  for (const StandardNode& root : dict.StandardTree) {
    if (root.Child != nullptr) heads[depth++] = root.Child;
  }
  while (depth > 0) {
    size_t length = 0;
    for (const StandardNode* p = heads[--depth]; p != nullptr; p = p->Sibling) {
      ++length;
      if (p->Child != nullptr && depth < 4096) heads[depth++] = p->Child;
    }
    if (length > longest) longest = length;
  }
  return longest;
}

}  // namespace zol
