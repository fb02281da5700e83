#pragma once
// Read-only views of definition data (named values, tables, arrays and trees).
//
// Texts in and out are code page 932 bytes, NUL-terminated. Names may be dotted paths
// where an operation says so. Type codes: 0 none, 1 int, 2 float, 3 string, 4 table,
// 5 array, 6 tree, and 7 (tree lookups only) for an inner tree node that holds no value.
//
// Ownership: IEXTreeReader, IEXTableReader and IEXArrayReader carry no reference count.
// The objects behind them belong to the reader that handed them out and die with it or
// with its next Reload. IEXReader and IEXReaderList are reference counted.
#include "foundation/common/interface.h"

class IVMArray;  // the virtual machine's view of a script array

// The main system answers this with the game's main reader list (IEXReaderList), adding a
// reference. {7383F8C7-04E0-4AA3-ACB7-2A6F8BF41952}
inline constexpr GUID IID_IEXReaderList = {
    0x7383F8C7, 0x04E0, 0x4AA3, {0xAC, 0xB7, 0x2A, 0x6F, 0x8B, 0xF4, 0x19, 0x52}};

class IEXArrayReader;
class IEXTableReader;

// Lookups on a tree node or, for a reader, on its top level.
class IEXTreeReader {
public:
  virtual int GetType(const char* path) = 0;
  virtual bool Exists(const char* path) = 0;
  virtual int GetInt(const char* path, int defaultValue) = 0;
  virtual float GetFloat(const char* path, float defaultValue) = 0;
  // A null out does nothing; the default is written when the name is absent or holds
  // something other than a string (numbers are never turned into text).
  virtual void GetString(IString* out, const char* path, const char* defaultValue) = 0;
  // Children without a value of their own (inner nodes); for a reader: top-level trees.
  virtual int GetNodeCount() = 0;
  // Children that hold a value; for a reader: top-level definitions other than trees.
  virtual int GetDefineCount() = 0;
  // False, with nothing written, for a null out or an index outside 0..count-1.
  virtual bool GetNodeName(IString* out, int index) = 0;
  virtual bool GetDefineName(IString* out, int index) = 0;
  // On a node: a direct child by single name. On a reader: a dotted path. Null when absent.
  virtual IEXTreeReader* GetTree(const char* name) = 0;
  // Null unless the named definition is a table / an array.
  virtual IEXTableReader* GetTable(const char* name) = 0;
  virtual IEXArrayReader* GetArray(const char* name) = 0;

protected:
  ~IEXTreeReader() = default;
};

// A table: rows of cells under named columns, optionally with one key column.
class IEXTableReader {
public:
  // 0 when the row or the cell does not exist.
  virtual int GetType(int row, int column) = 0;
  virtual bool Exists(int row, int column) = 0;
  virtual int GetRowCount() = 0;
  // The number of column formats, which need not equal the cells of a row.
  virtual int GetColumnCount() = 0;
  virtual int GetInt(int row, int column, int defaultValue) = 0;
  virtual float GetFloat(int row, int column, float defaultValue) = 0;
  virtual void GetString(IString* out, int row, int column, const char* defaultValue) = 0;
  // Row index of a key in the key column; -1 when absent or when there is no key column.
  virtual int FindRowByString(const char* key) = 0;
  virtual int FindRowByInt(int key) = 0;
  // Exact comparison of the column name; -1 when absent.
  virtual int FindColumn(const char* name) = 0;

protected:
  ~IEXTableReader() = default;
};

// A one-dimensional list of values of any type.
class IEXArrayReader {
public:
  // 0 when the element does not exist.
  virtual int GetType(int index) = 0;
  virtual bool Exists(int index) = 0;
  virtual int GetSize() = 0;
  virtual int GetInt(int index, int defaultValue) = 0;
  virtual float GetFloat(int index, float defaultValue) = 0;
  virtual void GetString(IString* out, int index, const char* defaultValue) = 0;

protected:
  ~IEXArrayReader() = default;
};

// One source of definitions (a file, a folder of text files, bytes in memory), or a list
// of them. Its IEXTreeReader part answers lookups on the top level.
class IEXReader : public IInterface, public IEXTreeReader {
public:
  // Reads the remembered source again; every table, array and tree pointer handed out
  // before is invalid afterwards.
  virtual bool Reload() = 0;
  // Fills the script string array with the names of the inner nodes / the value-holding
  // children of the node at path. False for a null array or a path that names no node.
  virtual bool GetNodeNames(IVMArray* names, const char* path) = 0;
  virtual bool GetDefineNames(IVMArray* names, const char* path) = 0;

protected:
  ~IEXReader() = default;
};

// Readers in priority order, answering as one reader: value reads come from the first
// reader that has the name; counts and indexed names run through every reader.
class IEXReaderList : public IEXReader {
public:
  // Both take over the caller's reference. False (nothing taken) for null.
  virtual bool AddFirst(IEXReader* reader) = 0;
  virtual bool AddLast(IEXReader* reader) = 0;

protected:
  ~IEXReaderList() = default;
};

// The declarations of every IEXTreeReader method, for the classes that implement them all
// (the readers, the reader list and the tree nodes).
#define BRENVIK_EX_TREE_READER_OVERRIDES                                             \
  int GetType(const char* path) override;                                            \
  bool Exists(const char* path) override;                                            \
  int GetInt(const char* path, int defaultValue) override;                           \
  float GetFloat(const char* path, float defaultValue) override;                     \
  void GetString(IString* out, const char* path, const char* defaultValue) override; \
  int GetNodeCount() override;                                                       \
  int GetDefineCount() override;                                                     \
  bool GetNodeName(IString* out, int index) override;                                \
  bool GetDefineName(IString* out, int index) override;                              \
  IEXTreeReader* GetTree(const char* name) override;                                 \
  IEXTableReader* GetTable(const char* name) override;                               \
  IEXArrayReader* GetArray(const char* name) override;

// The same for every IEXReader method.
#define BRENVIK_EX_READER_OVERRIDES                              \
  BRENVIK_EX_TREE_READER_OVERRIDES                               \
  bool Reload() override;                                        \
  bool GetNodeNames(IVMArray* names, const char* path) override; \
  bool GetDefineNames(IVMArray* names, const char* path) override;
