// Texts read in place: every length around the eight-byte steps, with the 0 byte at the
// very end of the data or missing, reads back exactly and never past the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vm/image/text_view.h"

namespace {

// The bytes in a block of exactly their size, so that a read past them is caught.
std::unique_ptr<uint8_t[]> Exact(const std::vector<uint8_t>& bytes)
{
  auto copy = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return copy;
}

}  // namespace

TEST(TextView, EveryLengthEndsAtItsFirstZero)
{
  for (size_t length = 0; length <= 40; ++length) {
    std::string text(length, 0);
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(0x80 + i);  // high bits set, never 0
    for (size_t after : {0u, 1u, 9u}) {
      std::vector<uint8_t> bytes(text.begin(), text.end());
      bytes.push_back(0);
      bytes.insert(bytes.end(), after, 0x01);
      const auto block = Exact(bytes);
      fileimage::CByteReader in(block.get(), bytes.size());
      std::string_view got;
      ASSERT_TRUE(korv43vm::ReadTextView(in, got, "name")) << length << " " << after;
      EXPECT_EQ(got, text) << length << " " << after;
      EXPECT_EQ(in.Position(), length + 1);
    }
    const std::vector<uint8_t> unended(text.begin(), text.end());
    const auto block = Exact(unended);
    fileimage::CByteReader in(block.get(), unended.size());
    std::string_view got;
    EXPECT_FALSE(korv43vm::ReadTextView(in, got, "name")) << length;
    EXPECT_EQ(in.Error().field, "name");
  }
}
