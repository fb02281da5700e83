/*
 * Checks conversion between UTF-8 and Shift-JIS, including the reuse of a converted literal's
 * buffer and a pair cut off at the end.
 */
#include "foundation/common/sjis.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Sjis, LiteralsConvertOnceAndRoundTrip)
{
  static const char* const kText = "表";
  const char* a = common::SJIS(kText);
  // The second byte, 0x5C, is also the ASCII backslash, so byte-wise path or escape handling could
  // mistake it.
  EXPECT_STREQ(a, "\x95\x5c");
  EXPECT_EQ(a, common::SJIS(kText));  // converted once, same buffer
  EXPECT_EQ(common::ToUtf8("\x83\x51\x81\x5b\x83\x80"), "ゲーム");
  EXPECT_EQ(common::ToSjis("ゲーム"), "\x83\x51\x81\x5b\x83\x80");
  EXPECT_EQ(common::ToUtf8(std::string("a\x81", 2)), "a?");  // truncated pair
}
