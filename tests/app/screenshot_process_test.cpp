// Alt+S in a headless run: the window's screenshot command has the real renderer draw the
// screen on a display-less GL context and writes it as a BMP file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/brenvik_process.h"

namespace {

using namespace app_test;

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

TEST(ScreenshotProcess, AltSSavesTheClearedScreenAtTheViewSize)
{
  TempFolder game;
  WriteGame(game,
            "function main int() crc 0x1111\n"
            "S_PUSH \"press Alt+S\"\nCALLSYS 7\nS_POP\n"
            "loop:\nCALLSYS 20\nPUSH 5\nCALLSYS 21\nJUMP @loop\n"
            "PUSH 0\nRETURN\nend\n");
  const Outcome o = SignalBrenvik(game, "スクリーンショット", {"TERM"}, BRENVIK_KEY_PLAYER_BINARY);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  ASSERT_NE(o.err.find("スクリーンショットを保存しました"), std::string::npos) << o.err;

  const std::filesystem::path folder = game.Path() / "xdg/ZureruvUrer/Test/Screenshot";
  std::vector<std::filesystem::path> shots;
  if (std::filesystem::is_directory(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder)) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u) << o.err;
  EXPECT_EQ(shots[0].extension(), ".bmp");
  std::ifstream in(shots[0], std::ios::binary);
  const std::vector<uint8_t> bmp{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  const uint32_t width = U32(bmp, 18), height = U32(bmp, 22);
  EXPECT_EQ(width, 1280u);
  EXPECT_EQ(height, 720u);
  EXPECT_EQ(bmp[28], 24);
  const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
  ASSERT_EQ(bmp.size(), 54 + rowBytes * height);
  // Nothing draws, so every pixel is the renderer's clear colour, black.
  EXPECT_TRUE(std::all_of(bmp.begin() + 54, bmp.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
