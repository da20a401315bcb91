// StandardIdentifiers: the 258 reserved words and predefined identifiers of
// (Turbo) Pascal, in the mixed-case spelling written under -m.
//
// Entry i (1 to 258) is identifier number i; a word's number is its identity
// everywhere in the system, and 0 means "not a standard identifier". The
// order and the odd capitalisations are part of the table: the numbers are
// what the keyword rules compare, and the spellings are written unchanged.
#ifndef ZOL_DICTIONARY_STANDARD_IDENTIFIERS_H_
#define ZOL_DICTIONARY_STANDARD_IDENTIFIERS_H_

#include <cstdint>
#include <string_view>

namespace zol {

inline constexpr uint16_t kStandardIdentifierCount = 258;

// Index 0 is the empty string and stands for no entry.
extern const std::string_view StandardIdentifiers[kStandardIdentifierCount + 1];

}  // namespace zol

#endif  // ZOL_DICTIONARY_STANDARD_IDENTIFIERS_H_
