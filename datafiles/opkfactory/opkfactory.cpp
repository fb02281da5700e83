/*
 * Keeps archive sets by number and derives archive names from a code name. Open and GetFile both
 * make a missing set on first use; the factory holds one reference to each until it is destroyed,
 * and GetFile only lends the pointer.
 */
#include "datafiles/opkfactory/opkfactory.h"

#include "datafiles/opkfactory/archive_source.h"
#include "datafiles/opkfactory/opkfile.h"
#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_path.h"

namespace opkfactory {

COPKFactory::COPKFactory() = default;

COPKFactory::~COPKFactory()
{
  for (auto& [id, set] : m_sets) set->Release();
}

// Looks at the disk alone and makes no set: "data.bin" asks for "data.opk" in the start directory.
bool COPKFactory::Exists(const char* name)
{
  filesystem::CFilePath path;
  path.SetStartDirectory();
  std::string file = "\\";
  file += common::RemoveFileExtension(name ? name : "");
  file += ".opk";
  path += file;
  return IsArchiveFilePresent(path.Get());
}

COPKFile* COPKFactory::SetOf(int id)
{
  // One lookup both finds the set and reserves the slot; the null placeholder is replaced at once
  // when the id is new.
  auto [it, made] = m_sets.try_emplace(id, nullptr);
  if (made) it->second = new COPKFile();
  return it->second;
}

// The set is made before the archive is read, so the id keeps its set even when this returns
// false.
bool COPKFactory::Open(int id, const char* name) { return SetOf(id)->AddArchive(name); }

IOPKFile* COPKFactory::GetFile(int id) { return SetOf(id); }

// True when there are no sets at all.
bool COPKFactory::IsEveryRebuilt() const
{
  for (const auto& [id, set] : m_sets)
    if (!set->IsRebuilt()) return false;
  return true;
}

namespace {

// "game.wex" gives "game", from which CGArchiveName makes "gameCG.opk".
std::string CodeBase(std::string_view codeName) { return common::RemoveFileExtension(codeName); }

}  // namespace

std::string CGArchiveName(std::string_view codeName) { return CodeBase(codeName) + "CG.opk"; }
std::string SoundArchiveName(std::string_view codeName) { return CodeBase(codeName) + "Sound.opk"; }
std::string VoiceArchiveName(std::string_view codeName) { return CodeBase(codeName) + "Voice.opk"; }
std::string FlatArchiveName(std::string_view codeName) { return CodeBase(codeName) + "Flat.opk"; }
std::string ScenarioArchiveName(std::string_view codeName) { return CodeBase(codeName) + "SF.opk"; }

}  // namespace opkfactory

common::CRef<IOPKFactory> MakeOPKFactory() { return common::CRef<IOPKFactory>::Adopt(new opkfactory::COPKFactory()); }
