// The floor of the start-up benchmark: the least a program must do to show a first frame
// in the window the game opens. SDL's video starts, a window of the given size is made with
// the given SDL window flags (those the game's window is made with) and shown if it was made
// hidden, an OpenGL 3.3 core context with a double buffer is made (current on the window),
// the frame is cleared and swapped once, and everything is closed. With "blit" the frame is
// cleared in a texture of the window's size instead and copied to the window upside down by
// one framebuffer blit, as the game's renderer presents its back buffer.
//   startup_floor <width> <height> <flags> [blit]
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
  if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "blit") == 0)) {
    std::fprintf(stderr, "usage: startup_floor <width> <height> <flags> [blit]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const auto flags = Uint32(std::strtoul(argv[3], nullptr, 0));
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
  if (!window) return 1;
  if (flags & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context || epoxy_gl_version() < 33) return 1;
  glClearColor(0, 0, 0, 1);
  if (argc == 5) {
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    glClear(GL_COLOR_BUFFER_BIT);
  }
  SDL_GL_SwapWindow(window);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
