// The words the Object Pascal layout knows: the reserved words, whose case
// follows the options wherever they stand, and the directive and section
// words, whose case follows the options only where they act as such (the
// structure pass decides), plus a few words the structure pass reads but
// never respells.
//
// LookupWord takes a word in any letter case and gives its number, or kNotAWord.
// Word numbers fit Token::Symbol.
#ifndef ZOL_LAYOUT_WORDS_H_
#define ZOL_LAYOUT_WORDS_H_

#include <cassert>
#include <cstdint>
#include <string_view>

namespace zol {

enum Word : uint8_t {
  kNotAWord,
  // Reserved words.
  kAnd,
  kArray,
  kAs,
  kAsm,
  kBegin,
  kCase,
  kClass,
  kConst,
  kConstructor,
  kDestructor,
  kDispinterface,
  kDiv,
  kDo,
  kDownto,
  kElse,
  kEnd,
  kExcept,
  kExports,
  kFile,
  kFinalization,
  kFinally,
  kFor,
  kFunction,
  kGeneric,
  kGoto,
  kIf,
  kImplementation,
  kIn,
  kInherited,
  kInitialization,
  kInline,
  kInterface,
  kIs,
  kLabel,
  kLibrary,
  kMod,
  kNil,
  kNot,
  kObject,
  kOf,
  kOperator,
  kOr,
  kPacked,
  kProcedure,
  kProgram,
  kProperty,
  kRaise,
  kRecord,
  kRepeat,
  kResourcestring,
  kSet,
  kShl,
  kShr,
  kSpecialize,
  kString,
  kThen,
  kThreadvar,
  kTo,
  kTry,
  kType,
  kUnit,
  kUntil,
  kUses,
  kVar,
  kWhile,
  kWith,
  kXor,
  // Directive and section words: respelled only where they act as such.
  kAbsolute,
  kAbstract,
  kAssembler,
  kCdecl,
  kDefault,
  kDeprecated,
  kDynamic,
  kExperimental,
  kExport,
  kExternal,
  kFinal,
  kForward,
  kHelper,
  kImplements,
  kIndex,
  kLocal,
  kMessage,
  kName,
  kNodefault,
  kOn,
  kOtherwise,
  kOut,
  kOverload,
  kOverride,
  kPascal,
  kPlatform,
  kPrivate,
  kProtected,
  kPublic,
  kPublished,
  kRead,
  kReadonly,
  kRegister,
  kReintroduce,
  kSafecall,
  kSealed,
  kStatic,
  kStdcall,
  kStored,
  kStrict,
  kUnimplemented,
  kVarargs,
  kVirtual,
  kWinapi,
  kWrite,
  kWriteonly,
  // Read by the structure pass, never respelled.
  kBitpacked,
  kCvar,
  kNoreturn,
  kNostackframe,
  kInterrupt,
  kFar,
  kNear,
  kIocheck,
  kDelayed,
  kDispid,
  kVectorcall,
  kSyscall,
  kMwpascal,
  kWordCount,
};

inline constexpr uint8_t kFirstDirectiveWord = kAbsolute;
inline constexpr uint8_t kFirstQuietWord = kBitpacked;

// The contexts where a directive word acts as one (WordInfo::Acts).
inline constexpr uint16_t kInHeadingTail = 1;   // after a routine heading's ";"
inline constexpr uint16_t kInProperty = 2;      // after a property's name
inline constexpr uint16_t kInPropertyTail = 4;  // after a property's ";"
inline constexpr uint16_t kInExternal = 8;      // after external, public or export
inline constexpr uint16_t kInClassBody = 16;    // at a member's start: visibility
inline constexpr uint16_t kInExcept = 32;  // at a statement's start in an except part
inline constexpr uint16_t kInCase = 64;    // at a label's start in a case
inline constexpr uint16_t kInParameters = 128;   // at a parameter's start
inline constexpr uint16_t kInTypeHead = 256;     // after class, record or type in a type
inline constexpr uint16_t kInDeclaration = 512;  // after a declaration's type
inline constexpr uint16_t kInDeclarationTail = 1024;  // after a variable's ";"

struct WordInfo {
  std::string_view Text;  // in lower case
  uint16_t Acts;          // the contexts a directive word acts in; 0 for the others
};

// In the order of Word (words.cpp).
extern const WordInfo kWordInfos[kWordCount];

inline const WordInfo& InfoOf(Word word) {
  assert(word < kWordCount);
  return kWordInfos[word];
}
// Any bytes may be given; only a word of the table, its letters in any
// case, gives other than kNotAWord.
Word LookupWord(const char* text, size_t length);

constexpr bool IsReserved(uint8_t word) {
  return word != kNotAWord && word < kFirstDirectiveWord;
}
constexpr bool IsRespellable(uint8_t word) {
  return word != kNotAWord && word < kFirstQuietWord;
}

}  // namespace zol

#endif  // ZOL_LAYOUT_WORDS_H_
