/*
 * Loads shared libraries through dlopen, keeps the reason when that fails, and looks up their
 * symbols. Open adapts a Windows-style name first, while OpenSystem passes its name on unchanged;
 * both end in OpenAs.
 */
#include "platform/system/dynamic_library.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdio>

namespace platform::system {

std::string SharedLibraryName(const std::string& path)
{
  if (path.size() >= 4) {
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The ending is compared without regard to case: "Foo.DLL" becomes "Foo.so", and other names
    // pass through unchanged.
    if (tail == ".dll") return path.substr(0, path.size() - 4) + ".so";
  }
  return path;
}

bool DynamicLibrary::Open(const std::string& path)
{
  std::string name = SharedLibraryName(path);
  // A bare name would send dlopen through the system search path; keep the look-up to
  // the folder the caller named.
  if (name.find('/') == std::string::npos) name = "./" + name;
  return OpenAs(name, path);
}

bool DynamicLibrary::OpenSystem(const std::string& soname) { return OpenAs(soname, soname); }

bool DynamicLibrary::OpenAs(const std::string& name, const std::string& shown)
{
  // The previous library goes first, so a failed load leaves none open and pointers from the old
  // one must no longer be used.
  Close();
  m_name = shown;
  m_handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) {
    // dlerror clears its message when read, so it is called once and kept.
    const char* why = dlerror();
    m_error = why ? why : shown + ": dlopen failed";
    return false;
  }
  m_error.clear();
  return true;
}

void* DynamicLibrary::Symbol(const char* name) const
{
  if (!m_handle || !name) return nullptr;
  return dlsym(m_handle, name);
}

void DynamicLibrary::Close()
{
  if (m_handle) {
    dlclose(m_handle);
    m_handle = nullptr;
  }
}

void ReportMissingLibrary(const char* use, const std::string& reason)
{
  std::fprintf(stderr, "%s unavailable: %s\n", use, reason.c_str());
  std::fflush(stderr);
}

}  // namespace platform::system
