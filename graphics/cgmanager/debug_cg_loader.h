#pragma once
// The index of one loose debug picture folder: every file below it by key, the file name
// without folder and extension (case-sensitive). Files of a folder come in ascending byte
// order before its sub-folders; the first path of a key wins and a later one is reported.
// Pictures here are decoded as plain pictures (never as difference pictures).
#include <map>
#include <string>

#include "contracts/graphics/cg_codec.h"

namespace cgmanager {

class CDebugCGLoader {
public:
  // Clears the index; when enabled, indexes the folder tree. Always true.
  bool Index(bool enabled, const std::string& folder);
  // Both answer false / null while the index is disabled. The key is the name without
  // its extension.
  bool Exists(const std::string& name) const;
  // A new picture for the caller, or null.
  ISurface* Load(const std::string& name, IDecodeCG* decoder) const;

  size_t Count() const { return m_files.size(); }

private:
  void IndexFolder(const std::string& folder);
  void AddFile(const std::string& path);
  const std::string* PathOf(const std::string& name) const;

  bool m_enabled = false;
  std::map<std::string, std::string> m_files;
};

}  // namespace cgmanager
