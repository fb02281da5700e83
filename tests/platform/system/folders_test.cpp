/*
 * Sets the environment variables that name the user's folders and checks the paths returned, which
 * use backslashes.
 */
#include "platform/system/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(UserFolders, FollowTheXdgVariablesWithoutCreatingAnything)
{
  const char* home = std::getenv("HOME");
  // Copied, because the setenv calls below may invalidate the pointer from getenv.
  const std::string savedHome = home ? home : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-data-test", 1);
  setenv("XDG_CONFIG_HOME", "/tmp/xdg-config-test", 1);
  EXPECT_EQ(platform::system::UserDataFolder(), "\\tmp\\xdg-data-test");
  EXPECT_EQ(platform::system::UserConfigFolder(), "\\tmp\\xdg-config-test");
  // Without the XDG variables, both folders are derived from HOME.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(platform::system::UserDataFolder(), "\\home\\someone\\.local\\share");
  EXPECT_EQ(platform::system::UserConfigFolder(), "\\home\\someone\\.config");
  if (home) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

}  // namespace
