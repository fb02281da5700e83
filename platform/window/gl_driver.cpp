#include "platform/window/gl_driver.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <initializer_list>

namespace platform::window {
namespace {

// The GL loader, the window system's GL and the drivers it pulls in.
bool IsGlLibrary(const char* path)
{
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  for (const char* part : {"GL", "dri", "gallium", "glapi", "LLVM", "drm"})
    if (std::strstr(name, part)) return true;
  return false;
}

int Pin(dl_phdr_info* info, size_t, void*)
{
  if (!info->dlpi_name || !*info->dlpi_name || !IsGlLibrary(info->dlpi_name)) return 0;
  // RTLD_NOLOAD takes no new library in; RTLD_NODELETE marks the loaded one as never
  // unloaded. The handle's count is kept on purpose.
  dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}

}  // namespace

void KeepGlDriverLoaded() { dl_iterate_phdr(&Pin, nullptr); }

}  // namespace platform::window
