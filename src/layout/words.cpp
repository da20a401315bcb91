/*
 * Holds the word list with the contexts each word acts in, and finds a word's number from its
 * bytes in any letter case. A hash table built at compile time from that same list narrows a name
 * to at most two candidates, and a case-folded key of its two ends and its length settles the
 * match. An entry's index is the number returned, so the list must keep the order of the Word
 * enum.
 */
#include "layout/words.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace zol {

namespace {

// Short names for the second column below, where contexts are joined as bits: deprecated has H |
// PT | D | DT, which is 1 + 4 + 512 + 1024 = 1541.
constexpr uint16_t H = kInHeadingTail;
constexpr uint16_t P = kInProperty;
constexpr uint16_t PT = kInPropertyTail;
constexpr uint16_t X = kInExternal;
constexpr uint16_t C = kInClassBody;
constexpr uint16_t D = kInDeclaration;
constexpr uint16_t DT = kInDeclarationTail;

}  // namespace

// In the order of Word.
constexpr WordInfo kWordInfos[kWordCount] = {
    {"", 0},
    {"and", 0},
    {"array", 0},
    {"as", 0},
    {"asm", 0},
    {"begin", 0},
    {"case", 0},
    {"class", 0},
    {"const", 0},
    {"constructor", 0},
    {"destructor", 0},
    {"dispinterface", 0},
    {"div", 0},
    {"do", 0},
    {"downto", 0},
    {"else", 0},
    {"end", 0},
    {"except", 0},
    {"exports", 0},
    {"file", 0},
    {"finalization", 0},
    {"finally", 0},
    {"for", 0},
    {"function", 0},
    {"generic", 0},
    {"goto", 0},
    {"if", 0},
    {"implementation", 0},
    {"in", 0},
    {"inherited", 0},
    {"initialization", 0},
    {"inline", 0},
    {"interface", 0},
    {"is", 0},
    {"label", 0},
    {"library", 0},
    {"mod", 0},
    {"nil", 0},
    {"not", 0},
    {"object", 0},
    {"of", 0},
    {"operator", 0},
    {"or", 0},
    {"packed", 0},
    {"procedure", 0},
    {"program", 0},
    {"property", 0},
    {"raise", 0},
    {"record", 0},
    {"repeat", 0},
    {"resourcestring", 0},
    {"set", 0},
    {"shl", 0},
    {"shr", 0},
    {"specialize", 0},
    {"string", 0},
    {"then", 0},
    {"threadvar", 0},
    {"to", 0},
    {"try", 0},
    {"type", 0},
    {"unit", 0},
    {"until", 0},
    {"uses", 0},
    {"var", 0},
    {"while", 0},
    {"with", 0},
    {"xor", 0},
    {"absolute", D},
    {"abstract", H | kInTypeHead},
    {"assembler", H},
    {"cdecl", H},
    {"default", P | PT},
    {"deprecated", H | PT | D | DT},
    {"dynamic", H},
    {"experimental", H | PT | D | DT},
    {"export", H | DT},
    {"external", H | DT},
    {"final", H | kInTypeHead},
    {"forward", H},
    {"helper", kInTypeHead},
    {"implements", P},
    {"index", P | X},
    {"local", H},
    {"message", H},
    {"name", X},
    {"nodefault", P | PT},
    {"on", kInExcept},
    {"otherwise", kInCase},
    {"out", kInParameters},
    {"overload", H},
    {"override", H},
    {"pascal", H},
    {"platform", H | PT | D | DT},
    {"private", C},
    {"protected", C},
    {"public", C | H | DT},
    {"published", C},
    {"read", P},
    {"readonly", P},
    {"register", H},
    {"reintroduce", H},
    {"safecall", H},
    {"sealed", kInTypeHead},
    {"static", H},
    {"stdcall", H},
    {"stored", P},
    {"strict", C},
    {"unimplemented", H | PT | D | DT},
    {"varargs", H},
    {"virtual", H},
    {"winapi", H},
    {"write", P},
    {"writeonly", P},
    {"bitpacked", 0},
    {"cvar", H | DT},
    {"noreturn", H},
    {"nostackframe", H},
    {"interrupt", H},
    {"far", H},
    {"near", H},
    {"iocheck", H},
    {"delayed", X},
    {"dispid", P | H},
    {"vectorcall", H},
    {"syscall", H},
    {"mwpascal", H},
};

namespace {

// These bounds must cover the whole list: LookupWord rejects other lengths before it reads a byte,
// and KeyOf needs at least 2 bytes and covers at most 16.
constexpr size_t kShortest = 2;
constexpr size_t kLongest = 14;  // "implementation", "initialization", "resourcestring"

// The `Piece` (uint16_t, uint32_t or uint64_t) at `text`, as the machine
// reads it.
template <typename Piece>
constexpr uint64_t Bytes(const char* text) {
  // memcpy reads from any alignment but cannot run in a constant expression, so the table's keys
  // are built by the loop below.
  if (!std::is_constant_evaluated()) {
    Piece piece;
    std::memcpy(&piece, text, sizeof piece);
    return piece;
  }
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(Piece); ++i) {
    // Follows the machine's byte order, so that keys built at compile time equal those read at run
    // time: "or" gives 0x726f on a little-endian machine and 0x6f72 on a big-endian one.
    const size_t shift =
        std::endian::native == std::endian::little ? i : sizeof(Piece) - 1 - i;
    value |= uint64_t{static_cast<uint8_t>(text[i])} << (8 * shift);
  }
  return value;
}

// A word of 2 to 14 letters as two overlapping pieces, its first and its
// last 2, 4 or 8 bytes, with bit 5 of every byte set: for the bytes of a
// name that folds the letters to lower case and changes no other byte into
// a letter.
struct WordKey {
  uint64_t First = 0, Last = 0;
  // Tells apart names whose pieces agree: eight and nine letters a have the same First and Last.
  uint32_t Length = 0;
  constexpr bool operator==(const WordKey&) const = default;
};

constexpr WordKey KeyOf(const char* text, size_t length) {
  const uint32_t n = static_cast<uint32_t>(length);
  // The pieces overlap rather than read past the name: 14 letters are covered by bytes 0 to 7 and
  // 6 to 13, and 8 letters give the same piece twice.
  if (length >= 8) {
    constexpr uint64_t fold = 0x2020202020202020u;
    return {Bytes<uint64_t>(text) | fold, Bytes<uint64_t>(text + length - 8) | fold, n};
  }
  if (length >= 4) {
    constexpr uint64_t fold = 0x20202020u;
    return {Bytes<uint32_t>(text) | fold, Bytes<uint32_t>(text + length - 4) | fold, n};
  }
  // Only lengths 2 and 3 may get here; a single letter would make both reads leave the text.
  constexpr uint64_t fold = 0x2020u;
  return {Bytes<uint16_t>(text) | fold, Bytes<uint16_t>(text + length - 2) | fold, n};
}

// The bucket of a word: a multiplicative hash of its first and last letters,
// in either case, and its length. No bucket holds more than two words.
constexpr size_t kBucketBits = 9;
constexpr uint32_t BucketOf(const char* text, size_t length) {
  const uint32_t first = static_cast<uint8_t>(text[0]) | 0x20u;
  const uint32_t last = static_cast<uint8_t>(text[length - 1]) | 0x20u;
  const uint32_t key = first | last << 8 | static_cast<uint32_t>(length) << 16;
  // The product wraps at 32 bits and its top 9 bits are kept, so the index stays within 0 to 511,
  // the size of Buckets.
  return (key * 0x1d5b40edu) >> (32 - kBucketBits);
}

// Built at compile time; a third word in a bucket stops the build.
struct WordTable {
  WordKey Keys[kWordCount] = {};
  // Holds word numbers; 0, which is kNotAWord, marks a free slot.
  uint8_t Buckets[1u << kBucketBits][2] = {};
  constexpr WordTable() {
    // Starts at 1 because entry 0 is the empty text, which has no first or last letter to hash.
    for (uint8_t w = 1; w < kWordCount; ++w) {
      const std::string_view text = kWordInfos[w].Text;
      Keys[w] = KeyOf(text.data(), text.size());
      uint8_t* bucket = Buckets[BucketOf(text.data(), text.size())];
      if (bucket[0] == kNotAWord) {
        bucket[0] = w;
      } else if (bucket[1] == kNotAWord) {
        bucket[1] = w;
      } else {
        // Reaching a throw during constant evaluation is a compile error.
        throw "a third word in one bucket: choose another multiplier";
      }
    }
  }
};

// Being constexpr forces the constructor to run in the compiler, so lookups need no set-up at
// start.
constexpr WordTable kWordTable;

}  // namespace

Word LookupWord(const char* text, size_t length) {
  // One unsigned comparison checks both ends: lengths 0 and 1 wrap round to huge values, and 15
  // gives 13 > 12.
  if (length - kShortest > kLongest - kShortest) return kNotAWord;
  const uint8_t* bucket = kWordTable.Buckets[BucketOf(text, length)];
  // Slot 0 is filled first, so when it is free the bucket is empty and no key need be built.
  if (bucket[0] == kNotAWord) return kNotAWord;
  const WordKey key = KeyOf(text, length);
  // Sharing a bucket proves nothing: "than" hashes like "then", with the same ends and length, and
  // only the key tells them apart.
  if (kWordTable.Keys[bucket[0]] == key) return static_cast<Word>(bucket[0]);
  if (bucket[1] != kNotAWord && kWordTable.Keys[bucket[1]] == key)
    return static_cast<Word>(bucket[1]);
  return kNotAWord;
}

}  // namespace zol
