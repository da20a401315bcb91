/*
 * Compares the start of the bytes with a table of byte-order marks, then looks for the first NUL
 * anywhere.
 */
#include "frontend/pascal_text.h"

#include <cstring>

namespace zol::frontend {

namespace {

struct Mark {
  std::string_view Bytes;
  const char* Name;
};

// Longest first: UTF-32 LE's mark begins with UTF-16 LE's.
constexpr Mark kMarks[] = {
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32 LE"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32 BE"},
    {std::string_view("\xFF\xFE", 2), "UTF-16 LE"},
    {std::string_view("\xFE\xFF", 2), "UTF-16 BE"},
};

}  // namespace

std::string NotPascalText(std::string_view bytes) {
  for (const Mark& mark : kMarks) {
    // substr stops at the end of short input, so FF FE 00 misses both four-byte marks and matches
    // UTF-16 LE.
    if (bytes.substr(0, mark.Bytes.size()) == mark.Bytes)
      return std::string("not Pascal text: ") + mark.Name;
  }
  // An empty view may hold a null pointer, which memchr must not get.
  const void* nul = bytes.empty() ? nullptr : std::memchr(bytes.data(), 0, bytes.size());
  if (nul == nullptr) return "";
  const size_t offset = static_cast<size_t>(static_cast<const char*>(nul) - bytes.data());
  return "not Pascal text: a NUL byte at offset " + std::to_string(offset);
}

}  // namespace zol::frontend
