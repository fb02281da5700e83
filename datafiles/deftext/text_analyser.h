#pragma once
// The parser of definition text: tokens (after includes and constants) are read as a
// sequence of statements, each defining one top-level name of a CDefineDataFactory: a
// value, an array, a 2-D array (table) or a tree. The first failure stops the parse; what
// was defined before it stays in the factory, and every message is in the log.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace exfile {

class CDebugOutputWrapper;
class CDefineData;
class CDefineDataFactory;
class CDefineDataTable;
class CDefineDataTree;
class CFormatData;
class CFormatDataList;
class CToken;
class CTokenList;

class CEXTextAnalyser {
public:
  // `log` is the reader's error log (not owned; null only reports).
  explicit CEXTextAnalyser(CDebugOutputWrapper* log);
  virtual ~CEXTextAnalyser();

  // One text file (its "#include" files are taken in) into the factory.
  bool ParseFile(const std::string& path, CDefineDataFactory& factory);
  // Text in memory; "#include" is not expanded (there is no folder to look in).
  bool ParseMemory(const void* bytes, size_t size, CDefineDataFactory& factory);
  // The statement loop over a prepared token list.
  bool ParseDefinitions(CTokenList& tokens, CDefineDataFactory& factory);

private:
  enum class ValueUse { kValue, kArrayElement, kColumnDefault, kCell };

  bool ParseStatement(CDefineDataFactory& factory);
  bool ParseRightSide(CDefineData& define);
  bool ParseArray(CDefineData& define);
  // The scalar value at the cursor into `define` (value, element, cell) or `column`'s default.
  bool ParseScalar(ValueUse use, CDefineData* define, CFormatData* column, int columnType);
  bool ParseTable(CDefineData& define);
  bool ParseFormat(CFormatDataList& formats);
  bool ParseRows(CDefineDataTable& table);
  bool ParseTree(CDefineData& define, const std::string& name);
  bool ParseTreeNodes(CDefineDataTree& root);

  // Key maps of tables are built once per parse, not after every statement that adds rows
  // (which would make repeated "@" statements quadratic); each statement still fails at
  // once when its rows repeat a key.
  // The keys of the rows a table had so far.
  struct KeyCheck {
    CDefineDataTable* table = nullptr;
    int rowsSeen = 0;
    bool failed = false;
    std::set<int32_t> ints;
    std::set<std::string> strings;
  };
  bool CheckKeys(CDefineDataTable& table);
  void BuildPendingKeyMaps(size_t from);

  void Error(const char* utf8Message, const CToken* token = nullptr);
  void ErrorText(const std::string& cp932Message, const CToken* token = nullptr);

  CDebugOutputWrapper* m_log;
  CTokenList* m_list = nullptr;
  std::vector<std::unique_ptr<KeyCheck>> m_pendingKeys;
};

}  // namespace exfile
