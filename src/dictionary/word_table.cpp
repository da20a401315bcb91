#include "dictionary/word_table.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/ascii.h"
#include "base/port.h"
#include "base/stop.h"

namespace zol {

namespace {

[[noreturn]] void OutOfMemory() {
  ThrowFailure("zol:  out of memory");
}

// `count` slots: a copy of the `count` slots at `copy`, or all empty when
// `copy` is null; null when the memory cannot be had.
WordSlot* NewSlots(size_t count, const WordSlot* copy) {
  const size_t bytes = count * sizeof(WordSlot);
  void* slots;
  // A slot array this large is random-accessed across more pages than the
  // processor keeps translations for; it is asked for in huge pages.
  if (bytes >= kHugePage && bytes % kHugePage == 0) {
    slots = AllocateForHugePages(bytes);
    if (slots != nullptr && copy == nullptr) std::memset(slots, 0, bytes);
  } else {
    slots = copy != nullptr ? std::malloc(bytes) : std::calloc(count, sizeof(WordSlot));
  }
  if (slots != nullptr && copy != nullptr) std::memcpy(slots, copy, bytes);
  return static_cast<WordSlot*>(slots);
}

// Stores a short word's text, zero-padded to kShortText characters, and
// then its key, zero-padded the same way. The text is read in two pieces
// that may overlap (its first and last eight, or four, characters), never
// beyond its end: it may lie at the very end of the input.
void StoreShortText(char* to, std::string_view text) {
  static_assert(kShortText == 16);
  const char* from = text.data();
  const size_t n = text.size();
  char padded[kShortText] = {};
  if (n >= 8) {
    std::memcpy(padded, from, 8);
    std::memcpy(padded + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(padded, from, 4);
    std::memcpy(padded + n - 4, from + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) padded[i] = from[i];
  }
  std::memcpy(to, padded, kShortText);
#if ZOL_SSE2
  // The bytes a to z, compared as signed bytes: no byte of code 128 or more
  // lies between them.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded));
  const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                      _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + kShortText),
                   _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A'))));
#else
  const uint64_t first = LoadEight(padded);
  const uint64_t second = LoadEight(padded + 8);
  if (((first | second) & 0x8080808080808080ull) == 0) {
    StoreEight(to + kShortText, UpperCaseEight(first));
    StoreEight(to + kShortText + 8, UpperCaseEight(second));
    return;
  }
  for (size_t i = 0; i < kShortText; ++i) to[kShortText + i] = UpperCase(padded[i]);
#endif
}

}  // namespace

WordTable::~WordTable() {
  std::free(own_);
}

WordEntry* WordTable::NewEntry(std::string_view text) {
  // A short word's text is zero-padded to kShortText characters and followed
  // by its key.
  const bool short_word = text.size() <= kShortText;
  const size_t room = short_word ? 2 * kShortText : text.size();
  const size_t bytes = sizeof(WordEntry) + room;
  if (text.size() > UINT32_MAX || bytes < room) OutOfMemory();
  void* block = memory_->Take(bytes, alignof(WordEntry));
  if (block == nullptr) OutOfMemory();
  auto* entry = static_cast<WordEntry*>(block);
  entry->Length = static_cast<uint32_t>(text.size());
  entry->Number = 0;
  auto* to = reinterpret_cast<char*>(entry + 1);
  if (short_word) {
    StoreShortText(to, text);
  } else {
    std::memcpy(to, text.data(), text.size());
  }
  return entry;
}

void WordTable::MakeRoom() {
  const size_t old_count = slots_ == kNoSlots ? 0 : mask_ + 1;
  size_t count = old_count == 0 ? kFirstWordSlots : old_count;
  if ((size_ + 1) * 2 > count) count *= count < kQuadrupleBelow ? 4 : 2;
  if (!memory_->Count()) OutOfMemory();
  // The first addition after Start copies the image; a larger table takes
  // the entries in their new places.
  const bool copy = count == old_count;
  WordSlot* fresh = NewSlots(count, copy ? slots_ : nullptr);
  if (fresh == nullptr) OutOfMemory();
  if (!copy) {
    const size_t mask = count - 1;
    for (size_t i = 0; i < old_count; ++i) {
      if (slots_[i].Entry == nullptr) continue;
      size_t j = slots_[i].Hash & mask;
      while (fresh[j].Entry != nullptr) j = (j + 1) & mask;
      fresh[j] = slots_[i];
    }
  }
  std::free(own_);
  own_ = fresh;
  slots_ = fresh;
  mask_ = count - 1;
}

void WordTable::Start(const WordSlot* image, size_t size) {
  std::free(own_);
  own_ = nullptr;
  slots_ = image;
  mask_ = kFirstWordSlots - 1;
  size_ = size;
}

void WordTable::Insert(const WordEntry* entry, uint32_t hash) {
  assert(own_ != nullptr && ((mask_ + 1) & mask_) == 0 && (size_ + 1) * 2 <= mask_ + 1);
  size_t i = hash & mask_;
  while (own_[i].Entry != nullptr) i = (i + 1) & mask_;
  own_[i] = WordSlot{hash, entry->Number, SlotLength(entry->Length), entry};
  ++size_;
}

const WordEntry* WordTable::Remember(std::string_view written, uint32_t hash) {
  WordEntry* entry = NewEntry(written);
  if (own_ == nullptr || (size_ + 1) * 2 > mask_ + 1) MakeRoom();
  Insert(entry, hash);
  return entry;
}

}  // namespace zol
