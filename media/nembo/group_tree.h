#pragma once
// The game's volume groups as its main definitions give them: a group table (current
// games) or a parent table plus the start-up file's group entries (older games), and
// the internal volumes of music, effects, voices and movies.
#include <vector>

#include "media/nembo/volume_interfaces.h"

class IEXReader;
class IEXTableReader;
class IKorv40Ini;

namespace nembo {

// The start-up file's group entries for the older scheme; absent without a start-up file.
struct SStartupVolumes {
  bool present = false;
  std::vector<int> volumes;  // percent per entry, -1 when not given
  int defaultRate = 100;
};

// The entries of the shell's start-up file object; absent for null or another object.
SStartupVolumes StartupVolumesOf(IKorv40Ini* ini);

class CGroupTree : public IGroupTree {
public:
  CGroupTree() = default;
  CGroupTree(const CGroupTree&) = delete;
  CGroupTree& operator=(const CGroupTree&) = delete;
  ~CGroupTree() override { SetReader(nullptr); }

  // Adds a reference to the new reader and releases the old one.
  void SetReader(IEXReader* reader);
  void SetStartupVolumes(SStartupVolumes volumes) { m_startup = std::move(volumes); }

  int GetGroupCount() override;
  int GetParentGroup(int group) override;
  float GetInternalVolume(int kind) override;
  float GetDefaultVolume(int group) override;
  float GetMovieVolume() override;

private:
  bool HasGroupTable();
  // Null when there is no reader or the table cannot be read.
  IEXTableReader* GroupTable();

  IEXReader* m_reader = nullptr;
  SStartupVolumes m_startup;
};

}  // namespace nembo
