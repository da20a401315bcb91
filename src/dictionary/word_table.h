// WordTable: one lookup per word that answers both questions the formatter
// asks of it: is this a standard identifier, and if not, how was it first
// written.
//
// An open-addressing hash table keyed by the upper-case form of a word, with
// linear probing. It starts with the 258 standard identifiers under their
// numbers, from entries and a slot array the compiler made (Start); every
// other word gets an entry, with its spelling as first written, the first
// time it is remembered. An entry never changes or moves once made: pointers
// to it, and to its spelling, stay valid for the whole run. Entries come from
// the run's RunMemory; the slot array is held apart, copied from the image at
// the first addition and grown before it is half full, which keeps probe
// sequences short. When memory cannot be had, the run stops with
// "zol:  out of memory".
//
// Each slot repeats its entry's number, so the formatter's lookups (FindShort,
// FindSlot) answer with the slot, which is valid until the next addition;
// Find answers with the entry.
//
// Calling rules: the lookups take a word already in upper case together
// with its WordHash; Remember is called only for a word that a lookup has
// just failed to find, with the same hash.
#ifndef ZOL_DICTIONARY_WORD_TABLE_H_
#define ZOL_DICTIONARY_WORD_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/ascii.h"
#include "base/port.h"
#include "base/run_memory.h"

namespace zol {

// An entry holds its word's text: the spelling as first written for a
// remembered word, the spelling the run writes for a standard identifier
// (its upper case, or its mixed case under -m). The key is that text
// upper-cased. The text of a word of at most kShortText characters
// is followed by zero bytes up to that many, and then by its key, zero-padded
// the same way, so that FindShort compares the key kShortText bytes at a
// time as it stands; a longer word's key is not stored, its lookups
// upper-case the text.
inline constexpr size_t kShortText = 16;
struct WordEntry {
  uint32_t Length;
  uint16_t Number;  // StandardIdentifiers number; 0 for a remembered word
  // Followed by the Length characters of the word.
  const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view Spelling() const { return {Text(), Length}; }
  // The zero-padded key; only for a Length of at most kShortText.
  const char* ShortKey() const { return Text() + kShortText; }
};

// One slot of the table: an empty slot has no entry. It repeats its entry's
// number and length (up to kSlotLength), so that a lookup decides on them
// without waiting for the entry itself.
inline constexpr uint16_t kSlotLength = 0xFFFF;
struct WordSlot {
  uint32_t Hash;
  uint16_t Number;
  uint16_t Length;  // the entry's Length, or kSlotLength for any longer
  const WordEntry* Entry;
};
// Hash, number and length in 8 bytes, then the pointer: 16 bytes on 64-bit
// targets, so that a slot never straddles a cache line.
static_assert(sizeof(WordSlot) == 8 + sizeof(const WordEntry*));

constexpr uint16_t SlotLength(size_t length) {
  return length < kSlotLength ? static_cast<uint16_t>(length) : kSlotLength;
}

// The table starts with this many slots and grows whenever an addition
// would fill more than half of them: fourfold while it has fewer than
// kQuadrupleBelow slots, twofold after. A file of many words makes fewer
// copies of a small table on its way to a large one; a large table, which
// the memory of a run is mostly made of, still doubles.
inline constexpr size_t kFirstWordSlots = 1024;
inline constexpr size_t kQuadrupleBelow = 16384;

// The hash of an upper-case word, built up sixteen characters at a time so
// that the scanner can hash a word while it reads it: kHashStart, then
// HashPair for each sixteen characters in order, as two pieces of eight (the
// last ones zero-padded), then HashFinish.
// A piece holds its first character in its lowest byte, whatever the byte
// order (LoadEight). A pair is mixed by one wide multiplication: of its first
// piece combined with the hash so far, and of its second piece combined with
// a key whose every byte has bit 7 set. No word character has it, so the
// second factor is never zero, not even for the zero piece of a word of up
// to eight characters; the first factor of a word's first pair is its first
// piece, which holds a character. A word of up to sixteen characters costs
// one multiplication.
inline constexpr uint64_t kHashStart = 0;
constexpr uint64_t HashPair(uint64_t h, uint64_t first, uint64_t second) {
  const WideProduct product = MultiplyWide(first ^ h, second ^ 0xffd1afd7edd58ccdull);
  return product.Low ^ product.High;
}
// The hash is the low half of the last mix: the product's high half brings
// every bit of both pieces into it. The length needs no mixing in, since no
// word character is zero and the zero padding already tells words of
// different lengths apart.
constexpr uint32_t HashFinish(uint64_t h) {
  return static_cast<uint32_t>(h);
}

inline uint32_t WordHash(std::string_view upper) {
  const char* p = upper.data();
  size_t n = upper.size();
  uint64_t h = kHashStart;
  for (; n > 0; p += 16, n -= n < 16 ? n : 16) {
    char piece[16] = {};
    std::memcpy(piece, p, n < 16 ? n : 16);
    h = HashPair(h, LoadEight(piece), LoadEight(piece + 8));
  }
  return HashFinish(h);
}

// Upper-cases the letters a to z among eight characters below code 128 at
// once: bit 7 of each byte of `lower` is set exactly for the bytes a to z,
// and no byte's sum carries into its neighbour.
inline uint64_t UpperCaseEight(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t lower = (x + kOnes * (0x80 - 'a')) & ~(x + kOnes * (0x80 - 'z' - 1));
  return x - ((lower & (kOnes * 0x80)) >> 2);
}

// Whether the `n` characters at `text`, upper-cased, are the `n` at `upper`.
// Eight at a time, the last eight overlapping the ones before, where the
// text is all below code 128, which every word of the input is; one at a
// time otherwise.
inline bool SameUpperCase(const char* text, const char* upper, size_t n) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  if (n >= 8) {
    uint64_t x, y;
    for (size_t i = 0;; i += 8) {
      if (i + 8 > n) i = n - 8;
      std::memcpy(&x, text + i, 8);
      std::memcpy(&y, upper + i, 8);
      if ((x & kHigh) != 0) break;
      if (UpperCaseEight(x) != y) return false;
      if (i + 8 == n) return true;
    }
  } else if (n >= 4) {
    uint32_t a, b, c, d;
    std::memcpy(&a, text, 4);
    std::memcpy(&b, text + n - 4, 4);
    std::memcpy(&c, upper, 4);
    std::memcpy(&d, upper + n - 4, 4);
    const uint64_t x = a | (uint64_t{b} << 32);
    if ((x & kHigh) == 0) return UpperCaseEight(x) == (c | (uint64_t{d} << 32));
  }
  for (; n > 0; ++text, ++upper, --n) {
    if (UpperCase(*text) != *upper) return false;
  }
  return true;
}

class WordTable {
 public:
  WordTable() = default;
  WordTable(const WordTable&) = delete;
  WordTable& operator=(const WordTable&) = delete;
  ~WordTable();

  // Entries come from `memory` from now on.
  void Use(RunMemory& memory) { memory_ = &memory; }

  // Find for a word of at most kShortText characters, whose upper-case form
  // is at `key16` followed by zero bytes up to kShortText. The zero-padded
  // key of each candidate entry is compared sixteen bytes at once. Returns
  // the word's slot, or null; a slot stays valid until the next addition.
  const WordSlot* FindShort(const char* key16, size_t n, uint32_t hash) const {
#if ZOL_SSE2
    static_assert(kShortText == 16);
    const __m128i key = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key16));
    // Most words are found in their first slot, so a match is tested before
    // the end of the probe sequence. An empty slot's length is 0, which no
    // word has, so it never matches; a matching length is at most
    // kShortText, so the entry has a key.
    const WordSlot* slot = slots_ + (hash & mask_);
    for (;;) {
      if (slot->Hash == hash && slot->Length == n && SameKey(slot->Entry, key))
        return slot;
      if (slot->Entry == nullptr) return nullptr;
      slot = slots_ + ((slot - slots_ + 1) & mask_);
    }
#else
    return FindSlot(std::string_view(key16, n), hash);
#endif
  }

  // The slot of the word `upper`, or null; valid until the next addition.
  const WordSlot* FindSlot(std::string_view upper, uint32_t hash) const {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const WordSlot& slot = slots_[i];
      if (slot.Entry == nullptr) return nullptr;
      if (slot.Hash == hash && slot.Length == SlotLength(upper.size()) &&
          slot.Entry->Length == upper.size() &&
          SameUpperCase(slot.Entry->Text(), upper.data(), upper.size())) {
        return &slot;
      }
    }
  }
  const WordEntry* Find(std::string_view upper, uint32_t hash) const {
    const WordSlot* slot = FindSlot(upper, hash);
    return slot != nullptr ? slot->Entry : nullptr;
  }
  // Starts an empty table from the kFirstWordSlots slots of `image`, whose
  // `size` entries, and the image itself, outlive the table. Nothing is
  // allocated until the first addition copies the image.
  void Start(const WordSlot* image, size_t size);
  // Adds the word `written`, whose upper-case form has the hash `hash`, and
  // returns its entry.
  const WordEntry* Remember(std::string_view written, uint32_t hash);

  size_t Size() const {
    return size_;
  }

 private:
  // A remembered word's entry, holding `text`.
  WordEntry* NewEntry(std::string_view text);
  void Insert(const WordEntry* entry, uint32_t hash);
  // Before an addition: gives the table a slot array of its own, a copy of
  // the image it started from, or a larger one (kQuadrupleBelow) when the
  // addition would fill half of the slots. Counts as one allocation.
  void MakeRoom();

#if ZOL_SSE2
  // Whether the zero-padded key of `entry`, one of at most kShortText
  // characters, is `key`.
  static bool SameKey(const WordEntry* entry, __m128i key) {
    const __m128i stored =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(entry->ShortKey()));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(stored, key)) == 0xFFFF;
  }
#endif

  // The one empty slot a table reads before Start: its lookups need no test
  // for a missing array.
  static constexpr WordSlot kNoSlots[1] = {};

  RunMemory* memory_ = nullptr;
  // Invariant: the slot count mask_ + 1 is a power of two and at least twice
  // size_, so every probe sequence reaches an empty slot and ends.
  const WordSlot* slots_ = kNoSlots;  // what lookups read
  WordSlot* own_ = nullptr;           // slots_ once the table has its own array
  size_t mask_ = 0;                   // slot count - 1, the slot count a power of two
  size_t size_ = 0;
};

}  // namespace zol

#endif  // ZOL_DICTIONARY_WORD_TABLE_H_
