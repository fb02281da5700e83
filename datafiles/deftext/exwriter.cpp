/*
 * Builds and edits a set of definitions addressed by dotted path, and turns it back into text.
 * Paths without a dot go straight to the factory's top-level definitions, while dotted ones walk
 * or create tree nodes through CreateTreePath. The other edits rest on that: Move creates its
 * target, swaps contents and removes the source, and AddCell appends to a table that AddColumn has
 * set up. The slot holds the current writer and serializes its definitions on request.
 */
#include "datafiles/deftext/exwriter.h"

#include <vector>

#include "datafiles/definitions/define_path.h"
#include "datafiles/deftext/definition_text.h"
#include "datafiles/deftext/text_files.h"
#include "datafiles/deftext/text_writer.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"

namespace exfile {

namespace {

std::vector<std::string> SplitAtDots(const std::string& path)
{
  // Starts with one empty part, so "" gives one empty part and "a..b" gives "a", "", "b";
  // CreateTreePath relies on seeing these empties to refuse the path.
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '.')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// True when the walk of `to` would pass through what `from` names: moving a definition into
// its own subtree would leave it owning itself.
bool LiesWithin(const std::string& from, const std::string& to)
{
  std::vector<std::string> fromParts = SplitDefinePath(from);
  std::vector<std::string> toParts = SplitAtDots(to);
  if (fromParts.empty() || fromParts.size() > toParts.size()) return false;
  for (size_t i = 0; i < fromParts.size(); ++i) {
    // Whole parts are compared without their quotes, so "ab" does not count as lying within "a".
    // Equal paths do count.
    if (UnquoteName(fromParts[i]) != UnquoteName(toParts[i])) return false;
  }
  return true;
}

// Deletes a node's definition (such a node has no children: a node holds one or the other).
void DropDefine(CDefineDataTree& node)
{
  if (!node.GetDefine() || node.ChildCount() > 0) return;
  // The swap hands the definition to the local holder, which takes it along when it goes out of
  // scope.
  CDefineDataTree holder;
  node.Swap(&holder);
}

bool IsWithin(const CDefineDataTree* node, const CDefineDataTree* ancestor)
{
  // Starts at the node itself, so a node counts as within itself.
  for (; node; node = node->Parent()) {
    if (node == ancestor) return true;
  }
  return false;
}

}  // namespace

bool CEXWriter::ReadTextFile(const std::string& path)
{
  std::string extension = textfiles::GetFileExtension(path);
  if (extension != "txtex" && extension != "txt") return true;
  if (LoadDefinitionTextFile(path, m_defines, &m_log)) return true;
  // The loader can fail without a message, as for an unreadable file, so the failure is always
  // logged here with the path.
  AppendError(&m_log, FormatWithString(common::SJIS("外部定義ファイル【%s】の解析に失敗しました。"),
                                       filesystem::ShownPath(path)));
  return false;
}

bool CEXWriter::ReadTextString(const std::string& text)
{
  if (LoadDefinitionTextMemory(text.data(), text.size(), m_defines, &m_log)) return true;
  AppendError(&m_log, common::SJIS("外部定義ファイル【バイナリ】の解析に失敗しました。"));
  return false;
}

CDefineDataTree* CEXWriter::CreateTreePath(const std::string& path)
{
  std::vector<std::string> parts = SplitAtDots(path);
  // Refused before anything changes, so that a malformed path never costs existing data.
  for (const std::string& part : parts) {
    if (part.empty()) return nullptr;
  }
  CDefineData* top = m_defines.GetOrCreate(parts[0]);
  top->SetType(kTypeTree);
  CDefineDataTree* node = top->GetOrCreateTree();
  for (size_t i = 1; i < parts.size(); ++i) {
    CDefineDataTree* child = node->FindChild(parts[i]);
    if (!child) {
      // A node holds either a definition or children, so its definition has to go before the first
      // child is added. The last node of the path is not touched this way and may still hold one.
      DropDefine(*node);
      child = node->AddChild(parts[i]);
    }
    node = child;
  }
  return node;
}

CDefineData* CEXWriter::GetOrCreateDefine(const std::string& path)
{
  if (path.empty()) return nullptr;
  if (path.find('.') == std::string::npos) return m_defines.GetOrCreate(path);
  CDefineDataTree* node = CreateTreePath(path);
  if (!node) return nullptr;
  // Asking for "a.b" while "a.b.c" exists therefore discards c and everything below it.
  node->ClearChildren();
  return node->GetOrCreateDefine();
}

bool CEXWriter::RemoveTreeNode(CDefineDataTree* node)
{
  while (node) {
    // Fetched first, because the node must not be used once RemoveChild has taken it out.
    CDefineDataTree* parent = node->Parent();
    if (!parent) return m_defines.Remove(node->GetName());
    if (!parent->RemoveChild(node->GetName())) return false;
    // If c is the only child in a.b.c, then b goes too; a sibling of b stops the climb there,
    // otherwise the top-level definition a is removed as well.
    if (parent->ChildCount() > 0) return true;
    node = parent;
  }
  return false;
}

bool CEXWriter::RemoveDefine(const std::string& path)
{
  if (path.find('.') == std::string::npos) {
    if (!m_defines.FindDefine(path)) return false;
    return m_defines.Remove(path);
  }
  return RemoveTreeNode(m_defines.FindTree(path));
}

bool CEXWriter::Move(const std::string& from, const std::string& to)
{
  // Both tests come before anything is created, so a refusal here leaves the definitions as they
  // were.
  if (m_defines.Exists(to) || LiesWithin(from, to)) return false;
  CDefineDataTree* target = nullptr;
  CDefineDataTree* source = nullptr;
  if (m_defines.FindDefine(from)) {
    CDefineData* moving = GetOrCreateDefine(from);
    if (!moving) return false;
    if (moving->GetType() != kTypeTree) {
      // The new definition at `to` takes the contents and `from` is left with the blank one, which
      // is then removed. A failed swap removes the target again.
      if (!moving->Swap(GetOrCreateDefine(to))) {
        RemoveDefine(to);
        return false;
      }
      return RemoveDefine(from);
    }
    target = CreateTreePath(to);
    source = moving->GetOrCreateTree();
  } else {
    source = m_defines.FindTree(from);
    if (!source) return false;
    target = CreateTreePath(to);
  }
  // Swapping a node with its own ancestor would tie the tree into a loop, so both directions are
  // checked.
  if (!target || !source || IsWithin(target, source) || IsWithin(source, target)) return false;
  if (!target->Swap(source)) {
    RemoveTreeNode(target);
    return false;
  }
  // The source now holds only what the fresh target had; removing it also clears ancestors left
  // without children.
  return RemoveDefine(from);
}

bool CEXWriter::AddColumn(const std::string& path, const std::string& name, int type, bool key)
{
  CDefineData* define = GetOrCreateDefine(path);
  if (!define) return false;
  define->SetType(kTypeTable);
  CFormatDataList& formats = define->Table().Formats();
  // Checked before GetOrAdd, so a refused key adds no column, though the definition has become a
  // table by then.
  if (key && formats.HasKeyColumn()) return false;
  CFormatData* column = formats.GetOrAdd(name);
  column->key = key;
  column->type = type;
  return true;
}

CDefineData* CEXWriter::AddCellDefine(const std::string& path, bool& typed, int type)
{
  typed = false;
  CDefineData* define = GetOrCreateDefine(path);
  if (!define || define->GetType() != kTypeTable) return nullptr;
  CDefineDataTable& table = define->Table();
  int columns = table.Formats().Count();
  CDefineDataArray* row = table.GetRowCount() > 0 ? table.Row(table.GetRowCount() - 1) : nullptr;
  // With three columns, a row of three cells is full and the next cell opens a new row.
  if (!row || row->GetSize() >= columns) row = table.AddRow();
  // The row's size before the append is the new cell's column index: two cells present means index
  // 2, the third column. Reading it after AddElement would check the wrong column.
  const CFormatData* column = table.Formats().Get(row->GetSize());
  typed = column && column->type == type;
  CDefineData* cell = row->AddElement();
  cell->SetType(type);
  return cell;
}

bool CEXWriter::AddCell(const std::string& path, int value)
{
  // Needs no initial value, since AddCellDefine sets it before any return.
  bool typed;
  CDefineData* cell = AddCellDefine(path, typed, kTypeInt);
  if (cell) cell->SetInt(value);
  return cell && typed;
}

bool CEXWriter::AddCell(const std::string& path, float value)
{
  bool typed;
  CDefineData* cell = AddCellDefine(path, typed, kTypeFloat);
  if (cell) cell->SetFloat(value);
  return cell && typed;
}

bool CEXWriter::AddCell(const std::string& path, const std::string& value)
{
  bool typed;
  CDefineData* cell = AddCellDefine(path, typed, kTypeString);
  if (cell) cell->SetString(value);
  return cell && typed;
}

CEXWriter& CEXWriterSlot::Create()
{
  // The reference returned by an earlier Create must not be used after this unless its holder
  // keeps a count of its own.
  Release();
  m_writer = common::CRef<CEXWriter>::Adopt(new CEXWriter());
  return *m_writer.Get();
}

bool CEXWriterSlot::Release()
{
  if (!m_writer) return false;
  m_writer.Reset();
  return true;
}

bool CEXWriterSlot::SaveText(const std::string& path) const
{
  if (!m_writer) return false;
  std::string text = SerializeDefinitions(m_writer->Definitions());
  return textfiles::WriteWholeFile(path, text.data(), text.size());
}

bool CEXWriterSlot::GetText(IString* out) const
{
  if (!m_writer) return false;
  // A null `out` skips the serializing but still answers true, so the call can serve as a test for
  // a writer.
  if (out) out->Set(SerializeDefinitions(m_writer->Definitions()).c_str());
  return true;
}

}  // namespace exfile
