#include "formatter/buffer_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "io/input_window.h"
#include "io/output_buffer.h"

namespace zol {
namespace {

// An input window over bytes in memory and an output buffer collecting into
// a string, with the room beyond its block that a cursor may use.
class BufferCursorTest : public testing::Test {
 protected:
  void SetUp() override {
    in_.ReadFrom(input_);
    in_.Refill();
    out_.WriteTo(&written_, storage_.data());
  }
  const std::string input_ = "abcdefgh";
  std::vector<uint8_t> storage_ = std::vector<uint8_t>(kBlockSize + kOutputSlack);
  std::string written_;
  InputWindow in_;
  OutputBuffer out_;
};

// What the cursor moved over, stored and emitted last is in the buffers once
// it is stored; Column counts what it stored since the line's start.
TEST_F(BufferCursorTest, StoringPutsBackWhatTheCursorDid) {
  out_.EmitRaw('x');
  BufferCursor c = LoadCursor(in_, out_);
  EXPECT_EQ(*c.In, 'a');
  c.In += 3;
  for (uint8_t b : {'1', '2'}) *c.Out++ = b;
  c.Last = '2';
  StoreCursor(c, in_, out_);
  EXPECT_EQ(in_.Current(), 'd');
  EXPECT_EQ(out_.Fill, 3u);
  EXPECT_EQ(out_.LastEmitted, '2');
  EXPECT_EQ(out_.Column(), 3);

  c = LoadCursor(in_, out_);
  *c.Out++ = '3';
  StartLineAt(out_, c);
  *c.Out++ = '4';
  SyncCursor(c, in_, out_);
  EXPECT_EQ(out_.Column(), 1);
  out_.Flush();
  EXPECT_EQ(written_, "x1234");
}

// A cursor that went beyond the output block leaves, once stored, the block
// written out and what lies beyond it at the buffer's front.
TEST_F(BufferCursorTest, StoringBeyondTheBlockWritesItOut) {
  BufferCursor c = LoadCursor(in_, out_);
  while (c.Out < c.OutEnd + 10) *c.Out++ = 'z';
  *c.Out++ = 'y';
  c.Last = 'y';
  StoreCursor(c, in_, out_);
  EXPECT_EQ(written_, std::string(kBlockSize, 'z'));
  EXPECT_EQ(out_.Fill, 11u);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(out_.Data), 11),
            std::string(10, 'z') + "y");
  EXPECT_EQ(out_.Column(), static_cast<uint16_t>(kBlockSize + 11));
}

}  // namespace
}  // namespace zol
