#pragma once
// Where the activity files (".pact" definition text) of the scenes are found and written.
// Places, in order: in debug mode the loose file
// "<start>\DebugData\01_First\Activity\<name>.pact"; the entry of the full name in the
// activity archive (set 4, "Pact.opk"); in debug mode the loose file
// "<start>\DebugData\02_Last\Activity\<name>.pact". The loose name is the name without its
// extension; a name that would leave the "Activity" folder (absolute, a drive, "..")
// finds no loose file and writes none. Entry thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/mainsystem/interfaces.h"
#include "datafiles/opkfactory/opk_interfaces.h"

namespace parts::core {

// What the engine works from once started.
struct SActivityPlaces {
  IOPKFactory* archives = nullptr;  // borrowed; the engine adds its own reference
  bool debugMode = false;
  std::string firstFolder;  // "<start>\DebugData\01_First\Activity"
  std::string lastFolder;   // "<start>\DebugData\02_Last\Activity"
};

class CActivityEngine {
public:
  CActivityEngine() = default;
  virtual ~CActivityEngine();
  CActivityEngine(const CActivityEngine&) = delete;
  CActivityEngine& operator=(const CActivityEngine&) = delete;

  // Takes the archive factory, the debug-mode flag and the start-up file interface from
  // the main system and opens "Pact.opk" when the file exists (a missing archive is no
  // failure). False without a main system, an archive factory or a start-up interface.
  bool Init(IMainSystem* mainSystem);
  // Starts from places given whole (tests); opens the archive as Init does when there is
  // a factory.
  void Start(const SActivityPlaces& places);
  // Lets go of the archive factory.
  void Close();

  bool IsDebugMode() const { return m_places.debugMode; }
  bool FileExists(const std::string& name) const;
  // Empties `bytes`, then fills it from the first place that has the file; false (after
  // "アクティビティファイルが存在しません【name】" in the debug report) when none has.
  bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes) const;
  // Debug mode only: the text as the whole first-place file (folders made, the old file
  // kept when the write fails). False outside debug mode.
  bool WriteFile(const std::string& name, const std::string& text) const;

private:
  // "<folder>\<name without extension>.pact"; "" when the name leaves the folder.
  std::string LoosePath(const std::string& folder, const std::string& name) const;
  IOPKFile* Archive() const;

  SActivityPlaces m_places;
};

}  // namespace parts::core
