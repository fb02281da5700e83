/*
 * Checks that a registry write that fails says so and leaves the stored values as they were. One
 * good value goes into a store under a temporary XDG_CONFIG_HOME, two writes then fail, and the
 * reads must find only the first value.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/system/registry_store.h"
#include "tests/platform/fs/failing_writes.h"

namespace {

using platform::system::RegistryRoot;

TEST(RegistryStore, AFailedWriteKeepsTheStoredValues)
{
  const auto config = std::filesystem::temp_directory_path() /
                      ("brenvik-registry-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The seed can repeat between runs, so leftovers go first.
  std::filesystem::remove_all(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ASSERT_TRUE(platform::system::RegistryWriteString(RegistryRoot::CurrentUser, "Software\\Game", "Name", "kept"));
  {
    FailingWrites failing;
    EXPECT_FALSE(platform::system::RegistryWriteInt(RegistryRoot::CurrentUser, "Software\\Game", "Volume", 3));
    EXPECT_FALSE(platform::system::RegistryWriteString(RegistryRoot::CurrentUser, "Software\\Game", "Name", "lost"));
    EXPECT_EQ(failing.Failures(), 2);
  }
  std::string name;
  int32_t volume = 0;
  EXPECT_TRUE(platform::system::RegistryReadString(RegistryRoot::CurrentUser, "Software\\Game", "Name", name));
  EXPECT_EQ(name, "kept");
  // The refused value must not be readable either.
  EXPECT_FALSE(platform::system::RegistryReadInt(RegistryRoot::CurrentUser, "Software\\Game", "Volume", volume));
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(config);
}

}  // namespace
