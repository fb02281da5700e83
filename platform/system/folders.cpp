/*
 * Turns the XDG variables into per-user folder paths. XdgFolder picks the native path, from the
 * variable when it is absolute and else below the home folder. The two lookups convert that path
 * with fs::FromNative, while DocumentsFolder and AppDataFolder create the tree first.
 * RuntimeFolder stands apart: it returns its path unconverted.
 */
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
  // The password database answers when HOME is unset or empty.
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// Creates every missing level of an absolute native path.
bool MakeTree(const std::string& native)
{
  // For "/a/b" the cut falls at 2 and 4, making "/a" and then "/a/b"; starting at 1 passes over
  // the root.
  for (size_t pos = 1; pos <= native.size(); ++pos) {
    if (pos != native.size() && native[pos] != '/') continue;
    std::string part = native.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir gives for a plain file, so the last level must prove to be a folder.
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The native folder, without a trailing "/"; "" when unknown.
std::string XdgFolder(const char* variable, const char* fallbackBelowHome)
{
  std::string native;
  const char* v = std::getenv(variable);
  if (v && v[0] == '/') {
    native = v;
  } else {
    std::string home = Home();
    if (home.empty()) return {};
    native = home + "/" + fallbackBelowHome;
  }
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

std::string Created(const std::string& native)
{
  if (native.empty() || !MakeTree(native)) return {};
  return fs::FromNative(native);
}

std::string SystemForm(const std::string& native) { return native.empty() ? std::string() : fs::FromNative(native); }

}  // namespace

std::string UserDataFolder() { return SystemForm(XdgFolder("XDG_DATA_HOME", ".local/share")); }

std::string UserConfigFolder() { return SystemForm(XdgFolder("XDG_CONFIG_HOME", ".config")); }

std::string DocumentsFolder() { return Created(XdgFolder("XDG_DATA_HOME", ".local/share")); }

std::string AppDataFolder() { return Created(XdgFolder("XDG_CONFIG_HOME", ".config")); }

std::string RuntimeFolder()
{
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    struct stat st {};
    if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
  }
  return "/tmp";
}

}  // namespace platform::system
