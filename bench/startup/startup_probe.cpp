// Preloaded into both sides of the start-up benchmark: records what a process did with its
// window (the size and flags of each window made, the times one was shown, the GL contexts
// made, the swaps) and when
// its first swap came (monotonic clock and the process's CPU time), into the file named by
// BRENVIK_PROBE_REPORT, rewritten at every event so that no exit path loses it. With
// BRENVIK_PROBE_EXIT_AT_FIRST_SWAP set the process ends right after its first swap.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

struct Record {
  int windows = 0;
  int width = 0, height = 0;
  unsigned flags = 0;
  int shows = 0;
  int contexts = 0;
  int swaps = 0;
  long long firstSwapNs = 0, firstSwapCpuNs = 0;
} record;

long long Ns(clockid_t clock)
{
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void Write()
{
  const char* path = std::getenv("BRENVIK_PROBE_REPORT");
  if (!path) return;
  char text[256];
  const int n = std::snprintf(text, sizeof text,
                              "windows %d size %dx%d flags %u shows %d contexts %d swaps %d first %lld cpu %lld\n",
                              record.windows, record.width, record.height, record.flags, record.shows, record.contexts,
                              record.swaps, record.firstSwapNs, record.firstSwapCpuNs);
  if (FILE* f = std::fopen(path, "w")) {
    std::fwrite(text, 1, size_t(n), f);
    std::fclose(f);
  }
}

template <class Fn>
Fn Next(const char* name)
{
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
  static const auto next = Next<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
  SDL_Window* window = next(title, x, y, w, h, flags);
  if (window) {
    ++record.windows;
    record.width = w;
    record.height = h;
    record.flags = flags;
    Write();
  }
  return window;
}

void SDL_ShowWindow(SDL_Window* window)
{
  static const auto next = Next<void (*)(SDL_Window*)>("SDL_ShowWindow");
  next(window);
  ++record.shows;
  Write();
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window)
{
  static const auto next = Next<SDL_GLContext (*)(SDL_Window*)>("SDL_GL_CreateContext");
  SDL_GLContext context = next(window);
  if (context) {
    ++record.contexts;
    Write();
  }
  return context;
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
  static const auto next = Next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
  next(window);
  if (++record.swaps == 1) {
    record.firstSwapNs = Ns(CLOCK_MONOTONIC);
    record.firstSwapCpuNs = Ns(CLOCK_PROCESS_CPUTIME_ID);
  }
  Write();
  if (std::getenv("BRENVIK_PROBE_EXIT_AT_FIRST_SWAP")) _exit(0);
}

}  // extern "C"
