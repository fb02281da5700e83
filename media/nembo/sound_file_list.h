#pragma once
// Sounds by name: in debug mode the loose folder "DebugData\01_First\Sound" first, then
// the game's sound archives, then "DebugData\02_Last\Sound". Opened once by the engine.
#include <optional>
#include <string>

#include "foundation/common/interface.h"
#include "media/nembo/sound_file_debug.h"
#include "media/nembo/sound_file_opk.h"

class IMainSystem;
class IOPKFactory;

namespace nembo {

class CSoundFileList {
public:
  // Takes the code name, the debug flag and the archive factory from the main system
  // given; false without a main system or start-up file.
  bool Open(IMainSystem* mainSystem);
  // False when already open, when an archive does not open or when the timemaps fail.
  bool Open(const std::string& codeName, bool debugMode, IOPKFactory* factory);

  // A new buffer (owned by the caller), or null when the name is found nowhere.
  IMemory* GetData(const std::string& name);
  std::optional<SSoundInfo> FindSoundInfo(const std::string& name) const;
  bool Exists(const std::string& name);
  std::string GetSoundName(int number);
  // 0 when the sound cannot be found or read.
  int GetLengthMs(const std::string& name);

private:
  CSoundFileOPK m_archives;
  CSoundFileDebug m_last;
  CSoundFileDebug m_first;
};

}  // namespace nembo
