/*
 * Runs a viewer from the connection to the good-bye, with SDL for the window, OpenGL for drawing
 * and a socket to the game. Each pass of the loop takes the window events, then the messages
 * already waiting, then draws, so an answer shows in the frame that received it. Both callbacks of
 * the program run on this one thread and can share plain variables. The result is 2 for wrong
 * arguments, 1 when the connection or window fails and 0 after a normal end.
 */
#include "devtools/viewers/programs/viewer_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "devtools/viewers/viewer_images.h"
#include "platform/system/viewer_channel.h"

namespace viewers {

using platform::system::SViewerMessage;
using platform::system::ViewerChannel;

int RunViewer(int argc, char** argv, const SViewerProgram& program)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <socket>\n", argc > 0 ? argv[0] : "viewer");
    return 2;
  }
  const int socket = ViewerChannel::Connect(argv[1]);
  if (socket < 0) {
    std::fprintf(stderr, "%s: cannot connect to %s\n", program.title, argv[1]);
    return 1;
  }
  // Hello goes out before there is a window, so the failure paths below must send good-bye and
  // close the socket themselves.
  ViewerChannel::SendPlain(socket, {program.hello, static_cast<int64_t>(getpid())});
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s: %s\n", program.title, SDL_GetError());
    ViewerChannel::SendPlain(socket, {program.goodbye, 0});
    close(socket);
    return 1;
  }
  // SDL applies these attributes only to contexts created later; "#version 150" below needs OpenGL
  // 3.2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_Window* window = SDL_CreateWindow(program.title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl) {
    std::fprintf(stderr, "%s: %s\n", program.title, SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    ViewerChannel::SendPlain(socket, {program.goodbye, 0});
    close(socket);
    return 1;
  }
  // Asks the buffer swap to wait for the display's refresh; nothing else in the loop sleeps, as
  // poll runs with a zero timeout.
  SDL_GL_SetSwapInterval(1);
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL3_Init("#version 150");

  const auto send = [socket](uint32_t message, int64_t parameter) {
    ViewerChannel::SendPlain(socket, {message, parameter});
  };
  bool running = true, gameGone = false;
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      ImGui_ImplSDL2_ProcessEvent(&event);
      if (event.type == SDL_QUIT) running = false;
    }
    pollfd p{socket, POLLIN, 0};
    while (running && poll(&p, 1, 0) > 0) {
      SViewerMessage message;
      std::vector<uint8_t> block;
      // A failed receive counts as the game being gone, so no good-bye is sent to it afterwards.
      if (!ViewerChannel::Receive(socket, message, block, kMaxBlock)) {
        gameGone = true;
        running = false;
        break;
      }
      // A good-bye from the game leaves gameGone false, so it is answered with one after the loop.
      if (message.message == program.goodbye)
        running = false;
      else if (program.onMessage)
        program.onMessage(message.message, block);
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin(program.title, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    if (program.draw) program.draw(send);
    ImGui::End();
    ImGui::Render();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
  }
  if (!gameGone) send(program.goodbye, 0);
  // Undone in reverse order: the ImGui backends need their context, and the GL context needs its
  // window.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  close(socket);
  return 0;
}

}  // namespace viewers
