#pragma once
// The archive factory: archive sets numbered by small ids so each engine finds its
// archives by id. The program's one is the data files' (handed out by the main system). Ids in use: 2 CG
// ("<code>CG.opk"), 3 flat animations, 4 activities ("Pact.opk"), 5 sounds and voices ("<code>Sound.opk" and
// "<code>Voice.opk" in one set), 7 compiled scenario functions ("<code>SF.opk").
#include "datafiles/opkfactory/opk_interfaces.h"
#include "foundation/common/ref_forms.h"

#include <map>
#include <string>
#include <string_view>

namespace opkfactory {

class COPKFile;

enum EArchiveSet : int {
  kSetCG = 2,
  kSetFlat = 3,
  kSetActivity = 4,
  kSetSound = 5,
  kSetScenario = 7,
};

class COPKFactory final : public common::CPlainRefCount<IOPKFactory> {
public:
  COPKFactory();

  bool Exists(const char* name) override;
  bool Open(int id, const char* name) override;
  IOPKFile* GetFile(int id) override;

  // False as soon as one set's rebuilt flag is cleared.
  bool IsEveryRebuilt() const;

private:
  ~COPKFactory();
  COPKFile* SetOf(int id);

  std::map<int, COPKFile*> m_sets;  // one reference each
};

// Archive names the engines open, derived from the start-up file's code name.
std::string CGArchiveName(std::string_view codeName);        // "<code>CG.opk"
std::string SoundArchiveName(std::string_view codeName);     // "<code>Sound.opk"
std::string VoiceArchiveName(std::string_view codeName);     // "<code>Voice.opk"
std::string FlatArchiveName(std::string_view codeName);      // "<code>Flat.opk"
std::string ScenarioArchiveName(std::string_view codeName);  // "<code>SF.opk"
inline constexpr const char* kActivityArchiveName = "Pact.opk";
inline constexpr const char* kScenarioArchiveName = "SF.opk";

}  // namespace opkfactory

// A new factory with no sets, the reference the caller's. Archives are looked up in the
// start directory.
common::CRef<IOPKFactory> MakeOPKFactory();
