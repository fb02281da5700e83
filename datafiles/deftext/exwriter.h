#pragma once
// An editable set of definitions that the program builds by dotted path and saves as
// definition text. Paths here are split at every "."; the first part names a top-level
// definition, the others name tree nodes below its root. A path with an empty part names
// nothing and changes nothing.
//
// Objects returned by the editing operations are owned by the writer and live until they
// are removed or the writer goes.
#include <string>

#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"

namespace exfile {

class CEXWriter : public common::CPlainRefCount<IInterface> {
public:
  CEXWriter() = default;
  virtual ~CEXWriter() = default;
  CEXWriter(const CEXWriter&) = delete;
  CEXWriter& operator=(const CEXWriter&) = delete;

  CDefineDataFactory& Definitions() { return m_defines; }
  CDebugOutputWrapper& Log() { return m_log; }

  // Reads a "txtex" or "txt" file into the definitions (other extensions: true, nothing read).
  bool ReadTextFile(const std::string& path);
  // Reads text in memory ("#include" is not expanded).
  bool ReadTextString(const std::string& text);

  // The definition at the path, created when absent; a tree node's children are deleted
  // first. Null for an empty path or a path with an empty part.
  CDefineData* GetOrCreateDefine(const std::string& path);
  // The node at the path, created with every missing level; the first part becomes a tree.
  CDefineDataTree* CreateTreePath(const std::string& path);
  bool RemoveDefine(const std::string& path);
  // Removes the node, and every ancestor it leaves without children up to the top level.
  bool RemoveTreeNode(CDefineDataTree* node);
  // Moves a definition or node to a path that names nothing yet (not one below itself).
  bool Move(const std::string& from, const std::string& to);
  // Adds (or re-types) a column of the table at the path; false for a second key column.
  bool AddColumn(const std::string& path, const std::string& name, int type, bool key);
  // Appends a cell to the last row, or to a new row when that one is full; true when the
  // column at the cell's position has the cell's type (the cell stays either way).
  bool AddCell(const std::string& path, int value);
  bool AddCell(const std::string& path, float value);
  bool AddCell(const std::string& path, const std::string& value);

private:
  CDefineData* AddCellDefine(const std::string& path, bool& typed, int type);

  CDefineDataFactory m_defines;
  CDebugOutputWrapper m_log;
};

// The program's current writer (none at first): made anew by Create, the old one released
// first, and gone at Release or with the slot.
class CEXWriterSlot {
public:
  CEXWriterSlot() = default;
  CEXWriterSlot(const CEXWriterSlot&) = delete;
  CEXWriterSlot& operator=(const CEXWriterSlot&) = delete;

  // Null without a writer.
  CEXWriter* Get() const { return m_writer.Get(); }
  CEXWriter& Create();
  // True when there was one.
  bool Release();
  // The writer's text written to a file (WriteWholeFile's answer) or handed out; false /
  // nothing without a writer or (GetText) without an out-parameter.
  bool SaveText(const std::string& path) const;
  bool GetText(IString* out) const;

private:
  common::CRef<CEXWriter> m_writer;
};

}  // namespace exfile
