#pragma once
// A definition reader: one source (binary file or image, text file, folder of text files or
// text image), the definitions read from it and the error log of its last load. Its tree
// part answers lookups on the top level.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "foundation/common/ref_forms.h"

namespace exfile {

// Runs the load steps and remembers the source of the last successful one for Reload.
class CEXAnalyser {
public:
  virtual ~CEXAnalyser() = default;

  // A missing file is no failure: the path is remembered and nothing is read.
  bool ReadBinaryFile(CDefineDataFactory& factory, const std::string& path);
  bool ReadBinaryMemory(CDefineDataFactory& factory, const uint8_t* data, size_t size);
  // Only "txtex" and "txt" files are read; others give true with nothing read.
  bool ReadTextFile(CDefineDataFactory& factory, const std::string& path);
  bool ReadTextFolder(CDefineDataFactory& factory, const std::string& folder);
  bool ReadTextMemory(CDefineDataFactory& factory, const uint8_t* data, size_t size);
  bool ReadTextString(CDefineDataFactory& factory, const std::string& text);

  void TakeErrorLog(std::string& out) { out = m_log.Take(); }
  CDebugOutputWrapper* Log() { return &m_log; }

  const std::string& BinaryFile() const { return m_binaryFile; }
  const std::string& TextFolder() const { return m_textFolder; }
  const std::string& TextFile() const { return m_textFile; }

private:
  void ForgetSource();

  std::string m_binaryFile;
  std::string m_textFolder;
  std::string m_textFile;
  CDebugOutputWrapper m_log;
};

class CEXReader final : public common::CPlainRefCount<IEXReader> {
public:
  CEXReader();
  virtual ~CEXReader();

  BRENVIK_EX_READER_OVERRIDES

  bool LoadBinaryFile(const std::string& path);
  bool LoadBinaryMemory(const uint8_t* data, size_t size);
  bool LoadTextFolder(const std::string& folder);
  bool LoadTextFile(const std::string& path);
  bool LoadTextMemory(const uint8_t* data, size_t size);

  CEXAnalyser& Analyser() { return m_analyser; }
  CDefineDataFactory& Definitions() { return m_defines; }

private:
  // The definition of a name, or the empty definition that answers with the defaults.
  CDefineData& Find(const char* path);

  CDefineDataFactory m_defines;
  CEXAnalyser m_analyser;
  CDefineData m_empty;
};

// Creators: a new reader with count 1, or null after the load failed (its log was shown).
IEXReaderList* CreateEXReaderList();
IEXReader* CreateEXReaderFromBinaryFile(const std::string& path);
IEXReader* CreateEXReaderFromBinaryMemory(const uint8_t* data, size_t size);
IEXReader* CreateEXReaderFromTextFolder(const std::string& folder);
IEXReader* CreateEXReaderFromTextFile(const std::string& path);
IEXReader* CreateEXReaderFromTextMemory(const uint8_t* data, size_t size);
// Binary when bytes 0-3 are "HEAD" and bytes 8-11 "EXTF", else text. 11 bytes or fewer:
// a message and null.
IEXReader* CreateEXReaderFromMemory(const uint8_t* data, size_t size);

// Shows the reader's log (taking it) in the program's message box; null does nothing.
void ShowEXReaderError(CEXReader* reader);

// Writes names into a script string array: resized to the count, then element by element.
// The virtual machine installs the writer; without one, the write fails.
using ScriptArrayWriter = bool (*)(IVMArray* array, const std::vector<std::string>& names);
void SetScriptArrayWriter(ScriptArrayWriter writer);
bool WriteScriptArray(IVMArray* array, const std::vector<std::string>& names);

}  // namespace exfile
