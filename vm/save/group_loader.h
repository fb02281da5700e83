#pragma once
// CGlobalLoader: reads a group file back into the current globals, matching them by name
// and type code, so a file stays loadable after globals were added, removed, renamed or
// reordered. Also reads the file's log text.
//
// Only the key and version messages are shown; every other failure returns false
// quietly. The whole file is read and checked before the first global changes; a value
// that cannot be applied (for example a missing page) stops the load with the globals
// before it already changed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vm/save/group_image.h"
#include "vm/save/group_program.h"

namespace korv43vm {

class CMemoryFileCompress;
class CPage;
class CPageManager;

class CGlobalLoader {
public:
  explicit CGlobalLoader(CMemoryFileCompress& compress) : m_compress(compress) {}

  void SetGroupName(const std::string& name) { m_groupName = name; }

  // count = globals loaded on success, else 0.
  bool Load(const std::string& key, const std::string& path, int32_t& count, const GroupProgram& program,
            CPageManager& pages);
  // The same from an uncompressed image; `path` only names it in messages.
  bool LoadFromMemory(const std::string& key, const uint8_t* data, size_t size, const std::string& path, int32_t& count,
                      const GroupProgram& program, CPageManager& pages);

  bool ReadLog(const std::string& key, const std::string& path, std::string& text);
  static bool ReadLogFromImage(const std::string& key, const uint8_t* data, size_t size, const std::string& path,
                               std::string& text);

  // Rebuilds the array in page `page` from array record `record` of the last file read.
  bool WriteArray(int32_t page, int32_t record, int32_t arrayType);

private:
  bool Apply(int32_t type, int32_t stored, int32_t& slot);
  bool ApplyStruct(int32_t stored, int32_t page);
  bool BuildLevel(CPage& page, int32_t depth, int32_t elementType, const groupfile::ArrayRecord& record,
                  size_t& nextUpper, size_t& nextLeaf);

  CMemoryFileCompress& m_compress;
  std::string m_groupName;
  std::string m_fileGroupName;
  groupfile::GroupImage m_image;
  const GroupProgram* m_program = nullptr;
  CPageManager* m_pages = nullptr;
  int64_t m_pageBudget = 0;
  int m_depth = 0;
};

// The message texts of group files, "%s" filled in with the file's path as messages show it
// (filesystem::ShownPath), "%d" with the number.
std::string GroupMessage(const char* utf8Format, const std::string& path);
std::string GroupMessage(const char* utf8Format, int32_t number);

}  // namespace korv43vm
