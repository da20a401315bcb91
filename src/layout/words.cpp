#include "layout/words.h"

namespace zol {

namespace {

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

constexpr size_t kLongest = 14;  // "implementation", "initialization", "resourcestring"
constexpr size_t kSlots = 512;   // a power of two, over three times the words

// A hash of the letters that decide most words, in either case: the
// first two, the last and the length.
constexpr uint32_t HashOf(const char* text, size_t length) {
  const uint32_t first = static_cast<uint8_t>(text[0]) | 0x20;
  const uint32_t second = static_cast<uint8_t>(text[1]) | 0x20;
  const uint32_t last = static_cast<uint8_t>(text[length - 1]) | 0x20;
  return (first * 31 + second * 7 + last * 5 + static_cast<uint32_t>(length) * 17) ^
         (first >> 2);
}

// Open addressing over the lower-cased texts; built at compile time.
struct WordSlots {
  uint8_t Slot[kSlots] = {};
  constexpr WordSlots() {
    for (uint8_t w = 1; w < kWordCount; ++w) {
      uint32_t at =
          HashOf(kWordInfos[w].Text.data(), kWordInfos[w].Text.size()) & (kSlots - 1);
      while (Slot[at] != kNotAWord) at = (at + 1) & (kSlots - 1);
      Slot[at] = w;
    }
  }
};

constexpr WordSlots kSlotTable;

constexpr WordShapes MakeShapes() {
  WordShapes shapes{};
  for (uint8_t w = 1; w < kWordCount; ++w) {
    const std::string_view text = kWordInfos[w].Text;
    shapes.Bits[(text[0] - 'a') * 26 + (text[1] - 'a')] |=
        static_cast<uint16_t>(1u << text.size());
  }
  return shapes;
}

}  // namespace

constinit const WordShapes kWordShapes = MakeShapes();

Word LookupWord(const char* text, size_t length) {
  if (length < 2 || length > kLongest) return kNotAWord;
  uint32_t at = HashOf(text, length) & (kSlots - 1);
  for (;;) {
    const uint8_t w = kSlotTable.Slot[at];
    if (w == kNotAWord) return kNotAWord;
    const std::string_view candidate = kWordInfos[w].Text;
    // The texts hold only lower-case letters, which "| 0x20" gives for
    // either case and no other byte matches.
    if (candidate.size() == length) {
      size_t i = 0;
      while (i < length &&
             (static_cast<uint8_t>(text[i]) | 0x20) == uint8_t(candidate[i]))
        ++i;
      if (i == length) return static_cast<Word>(w);
    }
    at = (at + 1) & (kSlots - 1);
  }
}

}  // namespace zol
