/*
 * Builds the debugger's file, function and method trees and links their items to sources and
 * lines. Each fill walks its records, lets MakeFolders find or create the folders of the record's
 * path, and hangs a node there; the function and method trees are sorted at the end. The node's
 * second text ties an item back to its source: Target looks it up in the debugger's source table,
 * and FileItem goes the other way from a source index. Fills append, so Reset has to come before
 * filling again.
 */
#include "devtools/debugger_windows/workspace_model.h"

#include <algorithm>
#include <cstring>

#include "contracts/debuginfo/debug_file.h"
#include "devtools/debugger/debugger_state.h"
#include "devtools/debugger/token_result.h"
#include "devtools/debugger/type_codes.h"
#include "devtools/debugger/value_text.h"
#include "foundation/common/path_text.h"

namespace debugger_windows {
namespace {

std::string Text(const char* s) { return s ? s : ""; }

std::unique_ptr<STreeNode> Node(int kind, std::string text, std::string name, std::string second, int line)
{
  auto node = std::make_unique<STreeNode>();
  node->kind = kind;
  node->text = std::move(text);
  node->name = std::move(name);
  node->second = std::move(second);
  node->line = line;
  return node;
}

// An at sign outside double-byte characters marks a method's name.
bool HasAtSign(const std::string& name)
{
  for (size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<uint8_t>(name[i]);
    // The second byte of a double-byte character can itself be 0x40, the at sign: the full-width
    // space is 0x81 0x40. Stepping over it keeps such names from passing as methods.
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
      ++i;
      continue;
    }
    if (name[i] == '@') return true;
  }
  return false;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
  // An empty prefix counts as no match, so a struct without a name gets no constructors in
  // FillMethodTree.
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

int NodeImage(int kind)
{
  static constexpr int kImages[] = {5, 0, 3, 4, 7, 6};
  // A kind outside the table gets image 7, the same as a function.
  return kind >= 0 && kind <= 5 ? kImages[kind] : 7;
}

// Takes ownership and returns a pointer that stays good while the list grows or is sorted, since
// only the owning pointers move. The child keeps this node's address, so a node with children must
// stay where it is.
STreeNode* STreeNode::Add(std::unique_ptr<STreeNode> child)
{
  child->parent = this;
  children.push_back(std::move(child));
  return children.back().get();
}

STreeNode* STreeNode::FindFolder(const std::string& folderText) const
{
  for (const auto& child : children) {
    if ((child->kind == kNodeFolder || child->kind == kNodeStruct) && child->text == folderText) return child.get();
  }
  return nullptr;
}

std::string BuildSignature(const std::string& name, const std::vector<SSignatureArg>& args)
{
  std::string out = name + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    debugger::STypeDesc type;
    type.code = args[i].typeCode;
    // The rank counts only for array codes; other types get 0 whatever the argument holds.
    type.dims = debugger::IsArrayCode(args[i].typeCode) ? args[i].rank : 0;
    type.structName = args[i].typeName;
    out += TypeText(type) + " " + args[i].name;
  }
  return out + ")";
}

std::vector<SSignatureArg> SignatureArgs(IDebugFileFunction& function)
{
  std::vector<SSignatureArg> args;
  const int count = function.GetVariableCount();
  for (int i = 0; i < count; ++i) {
    args.push_back(
        {function.GetVariableTypeCode(i), Text(function.GetVariableTypeName(i)), 1, Text(function.GetVariableName(i))});
  }
  return args;
}

bool NodeLess(const STreeNode& a, const STreeNode& b)
{
  if (a.kind != b.kind) return a.kind < b.kind;
  // Compared as signed chars, a double-byte lead such as 0x83 would be negative and sort before
  // the ASCII letters.
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                      [](char x, char y) { return uint8_t(x) < uint8_t(y); });
}

void SortTree(STreeNode& folder)
{
  for (auto& child : folder.children) SortTree(*child);
  // Stable, so functions of equal name in the function tree keep the order of the debug file.
  std::stable_sort(folder.children.begin(), folder.children.end(),
                   [](const auto& a, const auto& b) { return NodeLess(*a, *b); });
}

// Only the children go; the three roots stay, so references from Files, Functions and Methods
// remain good while pointers to items do not.
void CWorkspaceModel::Reset()
{
  m_files.children.clear();
  m_functions.children.clear();
  m_methods.children.clear();
}

// Reuses a folder when the current level has one of that text and adds it otherwise. An empty
// first element ends the walk, so a path that starts with one yields the root itself.
STreeNode* CWorkspaceModel::MakeFolders(STreeNode& root, const std::string& path)
{
  STreeNode* at = &root;
  std::string rest = path;
  for (std::string first = common::GetFirstPathElement(rest); !first.empty();
       first = common::GetFirstPathElement(rest)) {
    STreeNode* next = at->FindFolder(first);
    if (!next) next = at->Add(Node(kNodeFolder, first, first, first, 0));
    at = next;
    rest = common::SkipFirstPathElement(rest);
  }
  return at;
}

STreeNode* CWorkspaceModel::FindFolderPath(STreeNode& root, const std::string& path)
{
  STreeNode* at = &root;
  std::string rest = path;
  for (std::string first = common::GetFirstPathElement(rest); !first.empty();
       first = common::GetFirstPathElement(rest)) {
    STreeNode* next = at->FindFolder(first);
    // A missing folder gives the deepest one found, not null, so the caller still has to check
    // what it finds there.
    if (!next) return at;
    at = next;
    rest = common::SkipFirstPathElement(rest);
  }
  return at;
}

void CWorkspaceModel::FillFileTree()
{
  const debugger::SDebuggerState& state = debugger::DebuggerState();
  for (size_t i = 0; i < state.sourceNames.size(); ++i) {
    const std::string& name = state.sourceNames[i];
    STreeNode* folder = MakeFolders(m_files, name);
    const std::string file = common::GetFileNamePart(name);
    // The full source name goes into second, where FileItem and Target look for it.
    STreeNode* item = folder->Add(Node(kNodeFile, file, file, name, 1));
    item->hidden = !state.IsSourceShown(int(i));
  }
}

// A null file counts as no functions and succeeds. A missing record stops at once, leaving the
// items added so far unsorted.
bool CWorkspaceModel::FillFunctionTree(IDebugFile* file)
{
  const int count = file ? file->GetFunctionCount() : 0;
  for (int i = 0; i < count; ++i) {
    IDebugFileFunction* function = file->GetFunction(i);
    if (!function) return false;
    const std::string name = Text(function->GetName());
    if (HasAtSign(name) || name == "NULL" || name == "0") continue;
    const std::string source = Text(function->GetText());
    // The first path element is dropped for the folders only; the node keeps the whole text and
    // Target drops the element again.
    const std::string path = common::SkipFirstPathElement(source);
    STreeNode* folder = MakeFolders(m_functions, path);
    folder->Add(
        Node(kNodeFunction, BuildSignature(name, SignatureArgs(*function)), name, source, function->GetValue()));
  }
  SortTree(m_functions);
  return true;
}

void CWorkspaceModel::FillMethodTree(IDebugFile* file)
{
  const int count = file ? file->GetStructCount() : 0;
  for (int i = 0; i < count; ++i) {
    IDebugFileStruct* record = file->GetStruct(i);
    // Unlike in FillFunctionTree, a missing record is passed over and the rest still load.
    if (!record) continue;
    const std::string structName = Text(record->GetName());
    const std::string source = Text(record->GetText());
    const std::string path = common::SkipFirstPathElement(source);
    STreeNode* folder = MakeFolders(m_methods, path);
    STreeNode* structNode = folder->Add(Node(kNodeStruct, structName, structName, source, record->GetValue()));
    for (int m = 0; m < record->GetMemberCount(); ++m) {
      IDebugFileFunction* member = record->GetMember(m);
      if (!member) continue;
      const std::string signature = BuildSignature(Text(member->GetName()), SignatureArgs(*member));
      int kind = kNodeFunction;
      if (StartsWith(signature, structName))
        kind = kNodeConstructor;
      else if (signature.starts_with("~"))
        kind = kNodeDestructor;
      // The signature is also the sort key, so methods that share a name are ordered by their
      // arguments.
      structNode->Add(Node(kind, signature, signature, Text(member->GetText()), member->GetValue()));
    }
  }
  SortTree(m_methods);
}

// The line is set even when the source is not found, so callers must go by the result.
bool CWorkspaceModel::Target(const STreeNode& node, int& source, int& line)
{
  const std::string look = node.kind == kNodeFile ? node.second : common::SkipFirstPathElement(node.second);
  source = debugger::DebuggerState().FindSourceFile(look);
  line = node.line;
  return source >= 0;
}

STreeNode* CWorkspaceModel::FileItem(int source)
{
  const std::string name = debugger::DebuggerState().GetSourceFileName(source);
  if (source < 0 || size_t(source) >= debugger::DebuggerState().sourceNames.size()) return nullptr;
  STreeNode* folder = FindFolderPath(m_files, name);
  for (auto& child : folder->children) {
    // The full name is compared because FindFolderPath may have stopped in a folder higher up.
    if (child->kind == kNodeFile && child->second == name) return child.get();
  }
  return nullptr;
}

void CWorkspaceModel::SyncHidden(int source)
{
  if (STreeNode* item = FileItem(source)) item->hidden = !debugger::DebuggerState().IsSourceShown(source);
}

bool CWorkspaceModel::FileItemReachable(int source)
{
  STreeNode* item = FileItem(source);
  if (!item) return false;
  // The root's own expanded flag is not asked, so a file directly under the root is reachable at
  // once.
  for (STreeNode* p = item->parent; p && p != &m_files; p = p->parent) {
    if (!p->expanded) return false;
  }
  return true;
}

}  // namespace debugger_windows
