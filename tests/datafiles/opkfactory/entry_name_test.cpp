#include "datafiles/opkfactory/entry_name.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryName, Normalisation)
{
  struct {
    std::string given;
    std::string key;
  } const cases[] = {
      {"BG/Room01.qnt", "bg\\room01"},
      {"bg\\room01.png", "bg\\room01"},
      {"NoExt", "noext"},
      {"a.b\\c", "a.b\\c"},  // the dot belongs to a folder
      {"voice.v1.ogg", "voice.v1"},
      {".hidden", ""},
      // 0x95 0x5C is one character whose second byte looks like a backslash; 0x83 0x41
      // has a trail byte that looks like "A" and stays.
      {"\x95\x5C.x", "\x95\x5C"},
      {"\x83\x41/B.x", "\x83\x41\\b"},
      {"\x95/A", "\x95/a"},  // a slash right after a lead byte is its trail byte
  };
  for (const auto& c : cases) EXPECT_EQ(opkfactory::NormalizeEntryName(c.given), c.key) << c.given;
}

TEST(EntryName, ScrambleCoversWholeGroupsAndIsItsOwnInverse)
{
  for (std::string plain : {"", "abc", "abcd", "abcdefghi"}) {
    std::string key = plain;
    opkfactory::ScrambleEntryName(key);
    const size_t whole = plain.size() / 4 * 4;
    EXPECT_EQ(key.substr(whole), plain.substr(whole)) << plain;  // the tail stays plain
    for (size_t i = 0; i < whole; ++i) EXPECT_NE(key[i], plain[i]) << plain;
    opkfactory::ScrambleEntryName(key);
    EXPECT_EQ(key, plain);
  }
}

}  // namespace
