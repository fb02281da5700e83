#pragma once
// The sounds of the game's two sound archives (one archive set) and the information the
// archives' "timemap_" definition files give about them.
#include <optional>
#include <string>

#include "media/nembo/sound_info.h"

class IEXReader;
class IOPKFile;
class IOPKFactory;

namespace nembo {

class CSoundFileOPK {
public:
  CSoundFileOPK() = default;
  CSoundFileOPK(const CSoundFileOPK&) = delete;
  CSoundFileOPK& operator=(const CSoundFileOPK&) = delete;
  ~CSoundFileOPK();

  // Opens "<base>Sound.opk" and "<base>Voice.opk" from the start folder into set 5 of
  // the factory; a missing file is skipped, one that does not open is shown and fails.
  bool Open(IOPKFactory* factory, const std::string& baseName);
  bool IsOpen() const { return m_set != nullptr; }
  // False when a timemap is no definition file or none holds a "SoundInfo" table.
  bool ReadTimemaps(IOPKFile* set);
  // Adds the rows of a reader's "SoundInfo" table; false without one.
  bool ReadSoundInfo(IEXReader* reader);

  // Null while not open.
  IOPKFile* Set() const { return m_set; }
  // Names compare lower-cased; a name with an extension falls back to the name without
  // it, as the archive's own lookup does.
  std::optional<SSoundInfo> FindSoundInfo(const std::string& name) const;
  std::string GetSoundName(int number) { return m_numbers.Find(m_infos, number); }

private:
  IOPKFile* m_set = nullptr;  // one reference
  SoundInfoMap m_infos;
  CSoundNumbers m_numbers;
};

}  // namespace nembo
