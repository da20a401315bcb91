#include "base/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace zol {
namespace {

// Upper-casing touches the 26 letters a to z and nothing else, not the
// codes next to them nor any code from 128 up.
TEST(Ascii, UpperCaseMapsOnlyTheLettersAToZ) {
  for (int c = 0; c < 256; ++c) {
    const uint8_t byte = static_cast<uint8_t>(c);
    const bool lower = c >= 'a' && c <= 'z';
    EXPECT_EQ(UpperCase(byte), lower ? c - 32 : c) << c;
    EXPECT_EQ(UpperCase(static_cast<char>(byte)), static_cast<char>(UpperCase(byte)))
        << c;
  }
  EXPECT_EQ(UpperCased("aZ_9\xe9q`{@["), "AZ_9\xe9Q`{@[");
  EXPECT_EQ(UpperCased(""), "");
}

TEST(Ascii, BlanksAreTheCodesUpTo32AndLineBlanksLeaveOutCrAndLf) {
  for (int c = 0; c < 256; ++c) {
    const uint8_t byte = static_cast<uint8_t>(c);
    EXPECT_EQ(IsBlank(byte), c <= 32) << c;
    EXPECT_EQ(IsLineBlank(byte), c <= 32 && c != '\r' && c != '\n') << c;
  }
}

}  // namespace
}  // namespace zol
