// A patch library for the tests of the hand-off: records its arguments and returns 42.
#include <cstdint>
#include <cstdio>

extern "C" __attribute__((visibility("default"))) int RunPatch(uintptr_t instance, uintptr_t previousInstance,
                                                               char* commandLine, int showFlag,
                                                               const char* frameworkName)
{
  if (std::FILE* f = std::fopen("patch-arguments.txt", "wb")) {
    std::fprintf(f, "%s|%d|%s", commandLine ? commandLine : "(null)", showFlag,
                 frameworkName ? frameworkName : "(null)");
    std::fclose(f);
  }
  return 42;
}
