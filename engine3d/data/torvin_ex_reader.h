#pragma once
// The 3D definitions of a development folder tree as one definition reader. Each folder
// below the base folder that holds a text definition file (".txtex" or ".txt", the first
// one found) becomes a top-level node named by its path relative to the base ("" for the
// base itself, "model\chair" for a sub-folder), so that "model\chair.mesh.alpha" reaches
// "mesh.alpha" in the definitions of the folder "model\chair". The resource manager puts
// such readers first in its definition list in debug mode: one over the development
// folder, and one without a folder that receives texts sent at run time (SetText).
//
// A name is split at its first ".": the part before it is the key, the rest (possibly
// empty) is looked up in that key's reader. Names this reader does not hold answer with
// the caller's default (or 0, false, null), so the next reader of a list answers instead.
// No lock of its own: texts are set and reloads run on the entry thread.
#include <map>
#include <string>
#include <string_view>

#include "contracts/definitions/exreader.h"
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"

namespace engine3d::data {

class CTorvinEXReader final : public common::CPlainRefCount<IEXReader> {
public:
  // The run-time reader: no folder, filled by SetText.
  CTorvinEXReader() = default;
  // Scans the folder ("\" is added when missing).
  explicit CTorvinEXReader(std::string_view folder);
  CTorvinEXReader(const CTorvinEXReader&) = delete;
  CTorvinEXReader& operator=(const CTorvinEXReader&) = delete;

  // Reads the first definition file of every folder that has no reader yet. A file that
  // does not parse is shown in the definition reader's error box and left out.
  void Scan();
  // Parses the text as a definition file and puts it under the key, replacing what the
  // key held. False, nothing changed, when the text does not parse (its errors shown).
  bool SetText(std::string_view key, std::string_view text);

  const std::string& Folder() const { return m_folder; }

  BRENVIK_EX_READER_OVERRIDES

private:
  // The reader of the part of `name` before its first "." and, in `rest`, what follows
  // the "." ("" when there is none). Null when no reader has that key.
  IEXReader* Split(const char* name, const char** rest);

  struct SKeyReader {
    common::CRef<IEXReader> reader;
    std::string file;  // the definition file a folder's reader was read from; "" for a set text
  };

  std::string m_folder;  // ends in "\"; "" for the run-time reader
  std::map<std::string, SKeyReader, std::less<>> m_readers;
};

}  // namespace engine3d::data
