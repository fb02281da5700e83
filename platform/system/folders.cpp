#include "platform/system/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/fs/path.h"

namespace platform::system {
namespace {

std::string Home()
{
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// Creates every missing level of an absolute native path.
bool MakeTree(const std::string& native)
{
  for (size_t pos = 1; pos <= native.size(); ++pos) {
    if (pos != native.size() && native[pos] != '/') continue;
    std::string part = native.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string XdgFolder(const char* variable, const char* fallbackBelowHome)
{
  std::string native;
  const char* v = std::getenv(variable);
  // The XDG rules ignore relative values.
  if (v && v[0] == '/') {
    native = v;
  } else {
    std::string home = Home();
    if (home.empty()) return {};
    native = home + "/" + fallbackBelowHome;
  }
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (!MakeTree(native)) return {};
  return fs::FromNative(native);
}

}  // namespace

std::string DocumentsFolder()
{
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string AppDataFolder()
{
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

}  // namespace platform::system
