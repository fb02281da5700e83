#pragma once
// The debugger's workspace trees as a model: the file tree (every source in its folders,
// hidden sources dimmed), the function tree (global functions by the folders of their
// sources) and the method tree (structs with their constructors, destructors and
// methods), each sorted, and what activating or right-clicking an item leads to.
// Folders are looked up among the direct children of a folder only, so equal names at
// different depths stay apart. Texts are code page 932; paths use "\".
#include <memory>
#include <string>
#include <vector>

class IDebugFile;
class IDebugFileFunction;

namespace debugger_windows {

enum ENodeKind {
  kNodeFolder = 0,
  kNodeStruct = 1,
  kNodeConstructor = 2,
  kNodeDestructor = 3,
  kNodeFunction = 4,
  kNodeFile = 5
};

// The image of a kind in the main window's image list.
int NodeImage(int kind);

struct STreeNode {
  int kind = kNodeFolder;
  std::string text;    // what the tree shows
  std::string name;    // the sort key and the record's name
  std::string second;  // source file (folder: its name; file: the full source name)
  int line = 0;
  bool hidden = false;  // a hidden source's file item (drawn dimmed)
  bool expanded = false;
  std::vector<std::unique_ptr<STreeNode>> children;
  STreeNode* parent = nullptr;

  STreeNode* Add(std::unique_ptr<STreeNode> child);
  // The direct child folder or struct of that text; null when none.
  STreeNode* FindFolder(const std::string& folderText) const;
};

// One argument of a signature.
struct SSignatureArg {
  int typeCode;
  std::string typeName;  // struct name ("" : "struct")
  int rank;
  std::string name;
};

// "name(type a, type b)": an array of rank 2 or more shows "@rank" after its type.
std::string BuildSignature(const std::string& name, const std::vector<SSignatureArg>& args);
// The function's arguments as the debug file lists them (it keeps no array rank: 1).
std::vector<SSignatureArg> SignatureArgs(IDebugFileFunction& function);

// Smaller kind first, then the names byte by byte as unsigned values (a prefix first).
bool NodeLess(const STreeNode& a, const STreeNode& b);
void SortTree(STreeNode& folder);

class CWorkspaceModel {
public:
  void Reset();
  // From the debugger's source table (names and show flags).
  void FillFileTree();
  // False when a function record is missing.
  bool FillFunctionTree(IDebugFile* file);
  void FillMethodTree(IDebugFile* file);

  STreeNode& Files() { return m_files; }
  STreeNode& Functions() { return m_functions; }
  STreeNode& Methods() { return m_methods; }

  // The source index and line an item shows; false when its source is not in the table.
  static bool Target(const STreeNode& node, int& source, int& line);
  // The file item of a source; null when none.
  STreeNode* FileItem(int source);
  // Mirrors the source's show flag on its file item.
  void SyncHidden(int source);
  // True when every folder above the file item is expanded (it can be selected).
  bool FileItemReachable(int source);

private:
  static STreeNode* MakeFolders(STreeNode& root, const std::string& path);
  static STreeNode* FindFolderPath(STreeNode& root, const std::string& path);

  STreeNode m_files, m_functions, m_methods;
};

}  // namespace debugger_windows
