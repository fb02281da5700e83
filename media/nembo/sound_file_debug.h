#pragma once
// Loose sound files of a debug folder tree, found by file name without extension (case
// kept). A sub-folder whose name begins with a number puts its files, and those of its
// own sub-folders, in that volume group.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "foundation/common/interface.h"
#include "media/nembo/sound_info.h"

namespace nembo {

// The loop points of a loose file: Ogg loops whole; a WAV takes its first "smpl" loop,
// else its whole "data" chunk. None when neither is found.
SSoundInfo ReadLoopPoints(const std::string& path);
// The WAV part of that over the file's bytes.
SSoundInfo WavLoopPoints(std::span<const uint8_t> bytes);

class CSoundFileDebug {
public:
  // Every file below the folder; `group` stands unless the folder's name gives one.
  void Scan(const std::string& folder, int group);
  // A name met before is reported and keeps its first file.
  void AddFile(const std::string& path, int group);

  // A new buffer with the file's bytes (owned by the caller), or null.
  IMemory* GetData(const std::string& name) const;
  bool Exists(const std::string& name) const { return m_paths.count(name) != 0; }
  std::optional<SSoundInfo> FindSoundInfo(const std::string& name) const;
  std::string GetSoundName(int number) { return m_numbers.Find(m_infos, number); }

private:
  void ScanAt(const std::string& folder, int group, int depth);

  std::map<std::string, std::string> m_paths;
  SoundInfoMap m_infos;
  CSoundNumbers m_numbers;
};

}  // namespace nembo
