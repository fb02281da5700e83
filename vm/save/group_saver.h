#pragma once
// CGlobalSaver: writes the program's globals (all, or one group of them) to a group file,
// and adds the one log text a file may carry. Save reports nothing itself; WriteLog shows
// its failures in message boxes.
#include <cstdint>
#include <string>
#include <vector>

#include "vm/save/group_image.h"
#include "vm/save/group_program.h"

namespace korv43vm {

class CMemoryFileCompress;
class CPageManager;

class CGlobalSaver {
public:
  explicit CGlobalSaver(CMemoryFileCompress& compress) : m_compress(compress) {}

  void SetGroupName(const std::string& name) { m_groupName = name; }
  // Set: only the globals of the named group are saved. Clear: every global.
  void SetByGroup(bool byGroup) { m_byGroup = byGroup; }

  // Stores the compressed file at `path`; count = globals saved on success, else 0.
  bool Save(const std::string& key, const std::string& path, int32_t& count, const GroupProgram& program,
            CPageManager& pages);
  // The same image, uncompressed, in memory.
  bool SaveToMemory(const std::string& key, std::vector<uint8_t>& image, int32_t& count, const GroupProgram& program,
                    CPageManager& pages);

  // Adds `text` as the file's log; refused when the file already has one.
  bool WriteLog(const std::string& key, const std::string& path, const std::string& text);
  // The same on an uncompressed image in memory; `path` only names it in messages.
  static bool WriteLogToImage(const std::string& key, std::vector<uint8_t>& image, const std::string& text,
                              const std::string& path);

private:
  bool Build(const std::string& key, int32_t& count, const GroupProgram& program, CPageManager& pages, CWriteFile& out);

  CMemoryFileCompress& m_compress;
  std::string m_groupName;
  bool m_byGroup = false;
};

}  // namespace korv43vm
