#pragma once
// One archive set: the entry tables of the ".opk" files added to it, in the order they
// were read. Entry data stays on disk and is read on every Load, so archives may be
// replaced between loads. Not safe for use by two threads at once.
#include "datafiles/opkfactory/opk_interfaces.h"
#include "foundation/common/ref_forms.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace opkfactory {

class COPKFile final : public common::CPlainRefCount<IOPKFile> {
public:
  COPKFile();

  IMemory* Load(const char* name) override;
  bool Exists(const char* name) override;
  int GetCount() override;
  void GetName(IString* out, int index) override;
  int CollectContaining(const char* text) override;
  int CollectPrefix(const char* text) override;
  int CollectSuffix(const char* text) override;
  int GetCollectedCount() override;
  void GetCollectedName(IString* out, int index) override;

  // Reads "<start directory>\<name without extension>.opk" once per distinct name
  // (compared as given); false (and
  // the name not remembered) when the file cannot be read. Reasons go to the report
  // function.
  bool AddArchive(const char* name);
  // Reads one archive file's table into the set.
  bool LoadTable(const std::string& path);

  // That of the archive whose header was read last; true for an empty set.
  bool IsRebuilt() const { return m_rebuilt; }

private:
  struct SEntry {
    std::string key;  // normalised, scrambled
    uint64_t offset;
    uint32_t size;
    uint32_t valueA;
    uint32_t valueB;
    uint32_t archive;  // index into m_archivePaths
  };
  enum class EMatch { Containing, Prefix, Suffix };

  ~COPKFile();
  const SEntry* Find(const char* name) const;
  int Collect(const char* text, EMatch match);
  static void Unscrambled(IString* out, std::string key);

  bool m_rebuilt = true;
  std::vector<SEntry> m_entries;
  // Scrambled key to the first entry that holds it: duplicates keep the first.
  std::unordered_map<std::string, uint32_t> m_firstByKey;
  std::vector<std::string> m_archivePaths;
  std::vector<std::string> m_addedNames;
  std::vector<std::string> m_collected;  // scrambled keys
};

}  // namespace opkfactory
