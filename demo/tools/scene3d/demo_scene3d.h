#pragma once
// The demo game's 3D data, made from code at build time: a small harbour (water, a stone
// quay, crates and a boat, textures drawn by code), a sailor with a two-bone skeleton whose
// arm waves in a loop, a spray of billboard droplets, the scene's light parameters and the
// compiled definitions the loads read. The build writes every file into the game's 3D
// archive; the demo's tests load them again.
#include <cstdint>
#include <string>
#include <vector>

namespace demo::scene3d {

// The names the program loads, as the 3D engine's script functions take them.
inline constexpr const char* kHarbour = "harbour";
inline constexpr const char* kSailor = "sailor";
inline constexpr const char* kWave = "wave";
inline constexpr const char* kSpray = "spray";
inline constexpr const char* kLight = "harbour.litp";

inline constexpr int kWaveFrames = 40;       // the motion's frames, 0 to kWaveFrames - 1, looped whole
inline constexpr int kSprayLoopStart = 30;   // the spray's loop, once its first droplets are out
inline constexpr int kSprayLoopEnd = 90;

struct SArchiveFile {
  std::string name;  // the archive's entry name ("\\" between folders)
  std::vector<uint8_t> bytes;
};

// Every file of the 3D archive, "3DData.ex" among them.
std::vector<SArchiveFile> AllFiles();

// The whole archive as the game reads it from "Data/3DData.red".
std::vector<uint8_t> Archive();

}  // namespace demo::scene3d
