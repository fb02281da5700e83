#pragma once
// The frame every viewer program shares: connects to the game's socket (its one argument),
// says hello, opens a small SDL window with ImGui, and runs until the window is closed
// (good-bye sent) or the game's end of the socket closes. Each frame the program draws its
// contents and may send requests; answers arrive through onMessage with their blocks.
#include <cstdint>
#include <functional>
#include <vector>

namespace viewers {

struct SViewerProgram {
  const char* title;
  uint32_t hello, goodbye;
  std::function<void(uint32_t message, const std::vector<uint8_t>& block)> onMessage;
  // Draws the window's contents; send(message, parameter) asks the game.
  std::function<void(const std::function<void(uint32_t, int64_t)>& send)> draw;
};

int RunViewer(int argc, char** argv, const SViewerProgram& program);

}  // namespace viewers
