#include "engine/token_pairs.h"

#include <gtest/gtest.h>

namespace zol {
namespace {

TEST(TokenPairs, Placeholder) {}

}  // namespace
}  // namespace zol
