#include "dictionary/dictionaries.h"

#include <cstring>
#include <new>
#include <string>

#include "dictionary/standard_identifiers.h"
#include "dictionary/standard_keys.h"
#include "driver/stop.h"

namespace zol {

namespace {

[[noreturn]] void OutOfMemory() {
  ThrowFailure("zol:  out of memory");
}

bool StartsInUse(int c) {
  return (c >= 'A' && c <= 'Z') || c == '_';
}

StandardNode* NewStandardNode(Dictionaries& dict, uint8_t letter) {
  void* block = dict.Memory->Take(sizeof(StandardNode));
  if (block == nullptr) OutOfMemory();
  ++dict.StandardNodes;
  return new (block) StandardNode{letter, 0, nullptr, nullptr};
}

// The node at which the upper-case form of `word` ends, adding the missing
// ones; `word` is not empty.
StandardNode* AddPath(Dictionaries& dict, std::string_view word) {
  const uint8_t c = UpperCase(static_cast<uint8_t>(word[0]));
  StandardNode* p = &dict.StandardTree[c];
  p->Letter = c;
  for (size_t k = 1; k < word.size(); ++k) {
    const uint8_t letter = UpperCase(static_cast<uint8_t>(word[k]));
    StandardNode** link = &p->Child;
    while (*link != nullptr && (*link)->Letter != letter) link = &(*link)->Sibling;
    if (*link == nullptr) *link = NewStandardNode(dict, letter);
    p = *link;
  }
  return p;
}

}  // namespace

void InitDictionaries(Dictionaries& dict, RunMemory& memory) {
  dict.Memory = &memory;
  dict.Words.Use(memory);
  dict.StandardNodes = 0;
  for (int c = 0; c < 256; ++c) {
    const uint8_t letter = StartsInUse(c) ? static_cast<uint8_t>(c) : ' ';
    dict.StandardTree[c] = StandardNode{letter, 0, nullptr, nullptr};
  }
}

void InsertStandard(Dictionaries& dict, std::string_view word, uint16_t number) {
  if (word.empty()) return;
  StandardNode* end = AddPath(dict, word);
  if (end->Index == 0) end->Index = number;
  dict.Words.AddStandard(word, number);
}

void BuildDictionaries(Dictionaries& dict, RunMemory& memory) {
  InitDictionaries(dict, memory);
  // What the 258 InsertStandard calls do, with their results worked out
  // by the compiler: the tree's nodes, counted as one allocation each, are
  // linked as the insertions would link them; the word table starts from
  // its ready-made entries.
  const StandardTreeImage& image = kStandardTreeImage;
  void* block = dict.Memory->TakeMany(sizeof(StandardNode), image.Count);
  if (block == nullptr) OutOfMemory();
  auto* nodes = static_cast<StandardNode*>(block);
  auto node = [nodes](int16_t i) { return i >= 0 ? nodes + i : nullptr; };
  for (uint16_t i = 0; i < image.Count; ++i) {
    const StandardTreeImage::Node& from = image.Nodes[i];
    new (nodes + i)
        StandardNode{from.Letter, from.Index, node(from.Sibling), node(from.Child)};
  }
  dict.StandardNodes += image.Count;
  for (int c = 0; c < 256; ++c) {
    dict.StandardTree[c].Index = image.RootIndex[c];
    dict.StandardTree[c].Child = node(image.RootChild[c]);
  }
  dict.Words.Start(kStandardSlots.data(), kStandardIdentifierCount);
}

uint16_t LookupStandard(const Dictionaries& dict, std::string_view word) {
  if (word.empty()) return 0;
  const uint8_t c = static_cast<uint8_t>(word[0]);
  const StandardNode* p = &dict.StandardTree[c];
  if (p->Letter != c) return 0;
  for (size_t k = 1; k < word.size(); ++k) {
    const uint8_t letter = static_cast<uint8_t>(word[k]);
    p = p->Child;
    while (p != nullptr && p->Letter != letter) p = p->Sibling;
    if (p == nullptr) return 0;
  }
  return p->Index;
}

const WordEntry* FindSpelling(const Dictionaries& dict, std::string_view word) {
  if (word.empty()) return nullptr;
  const WordEntry* entry = dict.Words.Find(word, WordHash(word));
  return entry != nullptr && entry->Number == 0 ? entry : nullptr;
}

void RememberSpelling(Dictionaries& dict, std::string_view word) {
  if (word.empty()) return;
  std::string upper(word);
  for (char& c : upper) c = static_cast<char>(UpperCase(static_cast<uint8_t>(c)));
  const uint32_t hash = WordHash(upper);
  if (dict.Words.Find(upper, hash) != nullptr) return;
  dict.Words.Remember(word, hash);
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
