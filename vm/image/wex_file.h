#pragma once
// CWexFile: a loaded program image. Load reads the file whole, checks the 16-byte
// header ("OR2", a zero word, body size, compressed size), inflates the zlib body to
// exactly the stated size, reads every chunk (building the name maps as it goes), then
// builds the string switch tables. The image is outside data: every count and size
// is checked against what remains before anything is allocated or read.
//
// A failed load returns false and keeps the failure text (CP932, already formatted
// with the path) in ErrorMessage(); showing it is the caller's job. Some failures have
// no text of their own (a chunk running past the end of the body); ErrorMessage() is
// then empty. Descriptors are read-only after a load and live as long as the object.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/fileimage/byte_reader.h"
#include "vm/image/descriptors.h"
#include "vm/image/message_text.h"
#include "vm/image/name_index.h"
#include "vm/image/variable_store.h"

namespace korv43vm {

class CWexFile {
public:
  CWexFile() = default;
  CWexFile(const CWexFile&) = delete;
  CWexFile& operator=(const CWexFile&) = delete;

  bool Load(std::string_view path);
  // The same from file bytes already in memory; `path` only names the image in texts.
  bool LoadFromMemory(const uint8_t* data, size_t size, std::string_view path);
  const std::string& ErrorMessage() const { return m_error; }
  // Where the body's reader stopped when a load failed on its bytes (offset into the
  // inflated body, and the field); empty otherwise. Not part of the shown texts.
  const fileimage::ReadError& BodyReadError() const { return m_readError; }

  // Header test of the file bytes; on success the sizes of the header.
  static bool CheckHeader(const uint8_t* data, size_t size, int32_t* bodySize, int32_t* packedSize);
  // Inflates the body into `body`, which must come out exactly bodySize bytes long.
  static bool Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& body);

  // Settings.
  int32_t MainFunction() const { return m_main; }
  int32_t MessageFunction() const { return m_messageFunction; }
  int32_t GameVersion() const { return m_gameVersion; }
  int32_t ImageVersion() const { return m_imageVersion; }
  int32_t KeyCode() const { return m_keyCode; }

  // Tables.
  std::span<const uint8_t> Code() const { return m_code; }
  const std::vector<CFunction>& Functions() const { return m_functions; }
  const std::vector<CFunction>& FunctionTypes() const { return m_functionTypes; }
  const std::vector<CFunction>& DelegateTypes() const { return m_delegateTypes; }
  const std::vector<CStruct>& Structs() const { return m_structs; }
  const std::vector<CGlobal>& Globals() const { return m_globals; }
  const std::vector<CInitialValue>& InitialValues() const { return m_initialValues; }
  std::vector<CLibrary>& Libraries() { return m_libraries; }
  const std::vector<CLibrary>& Libraries() const { return m_libraries; }
  const std::vector<CSwitchTable>& Switches() const { return m_switches; }
  const CTextPool& Strings() const { return m_strings; }
  const CTextPool& FileNames() const { return m_fileNames; }
  const CMessageTextList& Messages() const { return m_messages; }
  const std::vector<std::string>& GroupNames() const { return m_groupNames; }
  // Entries of the type table: F + S + 1 once an image is loaded, else 0.
  size_t TypeCount() const { return m_typesKnown ? m_functions.size() + m_structs.size() + 1 : 0; }
  int32_t GlobalTypeNumber() const { return static_cast<int32_t>(m_functions.size() + m_structs.size()); }

  // Lookups; all fail softly.
  const CFunction* GetFunction(int32_t number) const;
  bool GetFunctionNumber(std::string_view name, int32_t* number) const;
  // The function with the greatest code address not above `offset`; null below all.
  const CFunction* GetFunctionAt(int32_t offset) const;
  const CVariable* GetStructMember(int32_t structNumber, int32_t member) const;
  // Type number (F + s) of a struct name, -1 when absent.
  int32_t GetStructTypeNumber(std::string_view name) const;
  bool GetStructNumber(std::string_view name, int32_t* number) const;
  // Empty when the type number is out of range.
  std::optional<CTypeEntry> GetTypeEntry(int32_t type) const;
  bool GetString(int32_t number, std::string* text) const;
  std::string GetMessageText(int32_t number) const { return m_messages.GetText(number); }
  int32_t GetGroupNumber(const std::string& name) const { return FindName(m_groupNames, name); }
  // Index of a non-empty name in a list of names, -1 when empty or absent.
  static int32_t FindName(const std::vector<std::string>& names, const std::string& name);
  // Target of a switch: the case's address, else the default; -1 means no jump.
  int32_t SwitchInt(int32_t table, int32_t key) const;
  int32_t SwitchString(int32_t table, const std::string& text) const;
  // Argument type codes of a function, the second variable of a two-slot reference
  // skipped; false when absent or with fewer variables than argument slots.
  bool GetArgumentTypes(std::string_view function, std::vector<int32_t>* types) const;
  // The n-th argument (a two-slot reference counting once), null when absent.
  const CVariable* GetArgument(std::string_view function, int32_t n) const;

private:
  friend class CWexChunkReader;

  void Reset();
  bool Fail(std::string message);
  bool ParseBody(const std::vector<uint8_t>& body);
  bool BuildStringSwitches();

  std::string m_path;
  std::string m_error;
  fileimage::ReadError m_readError;

  int32_t m_main = -1;
  int32_t m_messageFunction = -1;
  int32_t m_gameVersion = 100;
  int32_t m_imageVersion = 0;
  int32_t m_keyCode = 0;

  // The inflated body is kept whole: the code and every name are views of it, so
  // neither is allocated or copied a second time.
  std::vector<uint8_t> m_body;
  std::span<const uint8_t> m_code;
  CVariableStore m_variables;
  std::vector<CFunction> m_functions;
  std::vector<CFunction> m_functionTypes;
  std::vector<CFunction> m_delegateTypes;
  std::vector<CStruct> m_structs;
  std::vector<CGlobal> m_globals;
  std::vector<CInitialValue> m_initialValues;
  std::vector<CLibrary> m_libraries;
  std::vector<CSwitchTable> m_switches;
  CTextPool m_strings;
  CTextPool m_fileNames;
  CMessageTextList m_messages;
  std::vector<std::string> m_groupNames;

  // Name indexes read names through the records; the object is neither copied nor moved.
  // They are built on the first look-up by name, of the functions and structs whose
  // records were read whole (all of them after a good load), later names winning.
  void BuildNameIndexes() const;
  size_t m_namedFunctions = 0;
  size_t m_namedStructs = 0;
  mutable std::atomic<bool> m_nameIndexesBuilt{false};
  mutable std::mutex m_nameIndexMutex;
  mutable CNameIndex m_functionByName;
  // True when the functions' start addresses rise strictly, so that they are searched
  // by address as they are; else (start address, function) sorted by address, of equal
  // starts the later function.
  bool m_functionsAscending = false;
  std::vector<std::pair<int32_t, int32_t>> m_functionByAddress;
  mutable CNameIndex m_structByName;
  bool m_typesKnown = false;  // the load is complete, so type numbers are fixed
};

}  // namespace korv43vm
