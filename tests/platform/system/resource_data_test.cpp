/*
 * Checks embedded data looked up by id and type: a sample file comes back byte for byte, a failed
 * lookup leaves the caller's vector alone, and of two rows with the same key the later counts.
 * LoadResourceData fills a vector, while FindResourceData gives a span.
 */
#include "platform/system/resource_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using platform::system::EmbeddedResource;
using platform::system::FindResourceData;
using platform::system::LoadResourceData;
using platform::system::RegisterResources;

std::vector<uint8_t> ReadFile(const char* path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ResourceData, TheBuildEmbedsAFileByteForByteUnderItsIdAndType)
{
  const std::vector<uint8_t> file = ReadFile(PLATFORM_TEST_RESOURCE_SAMPLE);
  ASSERT_FALSE(file.empty());
  // Filled beforehand, so that data appended to the old content would show.
  std::vector<uint8_t> out{1, 2, 3};
  ASSERT_TRUE(LoadResourceData(131, "SLK", out));
  EXPECT_EQ(out, file);
  EXPECT_EQ(FindResourceData(131, "SLK").size(), file.size());
}

TEST(ResourceData, AbsentOrEmptyResourcesAreFalseAndLeaveTheVectorAlone)
{
  struct Case {
    int32_t id;
    const char* type;
  };
  // Several rows miss the sample's key in one part only; "slk" shows that case matters in the
  // type.
  const Case cases[] = {{132, "SLK"}, {131, "VSO"}, {131, "slk"}, {131, ""}, {7, "EMPTY"}, {-1, "SLK"}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out{9};
    EXPECT_FALSE(LoadResourceData(c.id, c.type, out)) << c.id << " " << c.type;
    EXPECT_EQ(out, std::vector<uint8_t>{9});
    const std::span<const uint8_t> found = FindResourceData(c.id, c.type);
    EXPECT_EQ(found.data(), nullptr) << c.id << " " << c.type;
    EXPECT_EQ(found.size(), 0u);
  }
}

TEST(ResourceData, ALaterRowWithTheSameIdAndTypeReplacesTheEarlier)
{
  static const uint8_t first[] = {1, 2};
  static const uint8_t second[] = {3};
  // The result must be {3}, neither {1, 2} nor both joined.
  const EmbeddedResource rows[] = {{900, "TEST", first, sizeof first}, {900, "TEST", second, sizeof second}};
  RegisterResources(rows);
  std::vector<uint8_t> out;
  ASSERT_TRUE(LoadResourceData(900, "TEST", out));
  EXPECT_EQ(out, std::vector<uint8_t>{3});
}

}  // namespace
