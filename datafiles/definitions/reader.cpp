/*
 * Loads definitions from a file, a folder or a memory image and answers lookups on them by path. A
 * creator makes a reader, whose Load method empties the definitions and lets the analyser parse
 * into them; on failure the analyser's log is shown and the reader released. The analyser keeps at
 * most the paths of what it read, and Reload feeds these back through the same steps. Lookups go
 * to that one set of definitions, and a value read that finds nothing is answered by an empty
 * definition with the caller's default.
 */
#include "datafiles/definitions/reader.h"

#include <cstring>

#include "datafiles/definitions/binary_analyser.h"
#include "datafiles/definitions/reader_list.h"
#include "datafiles/definitions/services.h"
#include "datafiles/definitions/text_parser_link.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"

namespace exfile {

namespace {

const char* BinaryParseFailed() { return common::SJIS("外部定義バイナリファイルの解析に失敗しました。"); }

// The writer sits in a function-local static, null until SetScriptArrayWriter assigns through the
// returned reference, so it is ready whatever the order in which other statics start.
ScriptArrayWriter& ArrayWriter()
{
  static ScriptArrayWriter writer = nullptr;
  return writer;
}

}  // namespace

// ---- CEXAnalyser

void CEXAnalyser::ForgetSource()
{
  m_binaryFile.clear();
  m_textFolder.clear();
  m_textFile.clear();
}

bool CEXAnalyser::ReadBinaryFile(CDefineDataFactory& factory, const std::string& path)
{
  // The old source goes first, so a failed read leaves no path behind and a later Reload does not
  // go back to it.
  ForgetSource();
  if (!IsFileExist(path)) {
    // Remembering the path lets a later Reload read the file once it exists.
    m_binaryFile = path;
    return true;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    AppendError(&m_log, FormatWithString(common::SJIS("外部定義ファイル【%s】の読み込みに失敗しました。"),
                                         filesystem::ShownPath(path)));
    return false;
  }
  if (!CEXBinaryAnalyser(&m_log).Parse(bytes.data(), bytes.size(), factory)) {
    AppendError(&m_log, BinaryParseFailed());
    return false;
  }
  m_binaryFile = path;
  return true;
}

bool CEXAnalyser::ReadBinaryMemory(CDefineDataFactory& factory, const uint8_t* data, size_t size)
{
  ForgetSource();
  if (!CEXBinaryAnalyser(&m_log).Parse(data, size, factory)) {
    AppendError(&m_log, BinaryParseFailed());
    return false;
  }
  return true;
}

bool CEXAnalyser::ReadTextFile(CDefineDataFactory& factory, const std::string& path)
{
  ForgetSource();
  const std::string extension = GetFileExtension(path);
  // Giving true for other extensions lets ReadTextFolder pass over unrelated files instead of
  // stopping; m_textFile stays empty for them.
  if (extension != "txtex" && extension != "txt") return true;
  if (!ParseDefinitionTextFile(path, factory, &m_log)) {
    AppendError(&m_log, FormatWithString(common::SJIS("外部定義ファイル【%s】の解析に失敗しました。"),
                                         filesystem::ShownPath(path)));
    return false;
  }
  m_textFile = path;
  return true;
}

bool CEXAnalyser::ReadTextFolder(CDefineDataFactory& factory, const std::string& folder)
{
  ForgetSource();
  // The first file that fails ends the walk, and what earlier files added to the factory is not
  // taken back here.
  for (const std::string& file : FindFilesRecursive(folder))
    if (!ReadTextFile(factory, file)) return false;
  // Set after the loop because each ReadTextFile call forgets the source. m_textFile may still
  // name the last file parsed, which is why Reload has to test the folder before the file.
  m_textFolder = folder;
  return true;
}

bool CEXAnalyser::ReadTextMemory(CDefineDataFactory& factory, const uint8_t* data, size_t size)
{
  ForgetSource();
  if (!ParseDefinitionTextMemory(data, size, factory, &m_log)) {
    AppendError(&m_log, common::SJIS("外部定義ファイル【バイナリ】の解析に失敗しました。"));
    return false;
  }
  return true;
}

bool CEXAnalyser::ReadTextString(CDefineDataFactory& factory, const std::string& text)
{
  return ReadTextMemory(factory, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// ---- CEXReader

CEXReader::CEXReader() = default;
CEXReader::~CEXReader() = default;

// Every miss shares m_empty, so callers must only read through the result: a value written to it
// would answer later misses too.
CDefineData& CEXReader::Find(const char* path)
{
  CDefineData* define = m_defines.FindDefine(path ? path : "");
  return define ? *define : m_empty;
}

int CEXReader::GetType(const char* path)
{
  const char* p = path ? path : "";
  if (CDefineData* define = m_defines.FindDefine(p)) return define->GetType();
  return m_defines.FindTree(p) ? kTypeInnerNode : kTypeNone;
}

bool CEXReader::Exists(const char* path) { return m_defines.Exists(path ? path : ""); }

int CEXReader::GetInt(const char* path, int defaultValue) { return Find(path).GetInt(defaultValue); }

float CEXReader::GetFloat(const char* path, float defaultValue) { return Find(path).GetFloat(defaultValue); }

void CEXReader::GetString(IString* out, const char* path, const char* defaultValue)
{
  if (!out) return;
  out->Set(Find(path).GetString(defaultValue ? defaultValue : "").c_str());
}

int CEXReader::GetNodeCount() { return m_defines.GetTreeCount(); }

int CEXReader::GetDefineCount() { return m_defines.Count() - m_defines.GetTreeCount(); }

bool CEXReader::GetNodeName(IString* out, int index)
{
  std::string name;
  if (!out || !m_defines.GetTreeName(index, name)) return false;
  out->Set(name.c_str());
  return true;
}

bool CEXReader::GetDefineName(IString* out, int index)
{
  std::string name;
  if (!out || !m_defines.GetValueName(index, name)) return false;
  out->Set(name.c_str());
  return true;
}

IEXTreeReader* CEXReader::GetTree(const char* path) { return m_defines.FindTree(path ? path : ""); }

IEXTableReader* CEXReader::GetTable(const char* path)
{
  CDefineData* define = m_defines.FindDefine(path ? path : "");
  // The type is tested before the table is touched, so a name with another kind of value gives
  // null, as a missing one does.
  return define && define->GetType() == kTypeTable ? &define->Table() : nullptr;
}

IEXArrayReader* CEXReader::GetArray(const char* path)
{
  CDefineData* define = m_defines.FindDefine(path ? path : "");
  return define && define->GetType() == kTypeArray ? &define->Array() : nullptr;
}

bool CEXReader::Reload()
{
  m_defines.Clear();
  // Each step forgets the source, so take a copy of what to read first.
  const std::string binaryFile = m_analyser.BinaryFile();
  const std::string textFolder = m_analyser.TextFolder();
  const std::string textFile = m_analyser.TextFile();
  // At most one branch runs, in this order. With no path kept, as after a memory load, the
  // definitions stay empty and the result is true.
  if (!binaryFile.empty()) return m_analyser.ReadBinaryFile(m_defines, binaryFile);
  if (!textFolder.empty()) return m_analyser.ReadTextFolder(m_defines, textFolder);
  if (!textFile.empty()) return m_analyser.ReadTextFile(m_defines, textFile);
  return true;
}

bool CEXReader::GetNodeNames(IVMArray* names, const char* path)
{
  if (!names) return false;
  CDefineDataTree* node = m_defines.FindTree(path ? path : "");
  if (!node) return false;
  std::vector<std::string> list;
  node->CollectNodeNames(list);
  return WriteScriptArray(names, list);
}

bool CEXReader::GetDefineNames(IVMArray* names, const char* path)
{
  if (!names) return false;
  CDefineDataTree* node = m_defines.FindTree(path ? path : "");
  if (!node) return false;
  std::vector<std::string> list;
  node->CollectDefineNames(list);
  return WriteScriptArray(names, list);
}

bool CEXReader::LoadBinaryFile(const std::string& path)
{
  m_defines.Clear();
  return m_analyser.ReadBinaryFile(m_defines, path);
}

bool CEXReader::LoadBinaryMemory(const uint8_t* data, size_t size)
{
  m_defines.Clear();
  return m_analyser.ReadBinaryMemory(m_defines, data, size);
}

bool CEXReader::LoadTextFolder(const std::string& folder)
{
  m_defines.Clear();
  return m_analyser.ReadTextFolder(m_defines, folder);
}

bool CEXReader::LoadTextFile(const std::string& path)
{
  m_defines.Clear();
  return m_analyser.ReadTextFile(m_defines, path);
}

bool CEXReader::LoadTextMemory(const uint8_t* data, size_t size)
{
  m_defines.Clear();
  return m_analyser.ReadTextMemory(m_defines, data, size);
}

// ---- creators

void ShowEXReaderError(CEXReader* reader)
{
  if (!reader) return;
  std::string log;
  reader->Analyser().TakeErrorLog(log);
  ShowMessage(common::SJIS("外部定義の解析に失敗しました。\n===== ログ =====\n") + log);
}

namespace {

// Runs one load step on a new reader. The log lives inside the reader, so it must be shown before
// Release gives up the only reference.
template <class Load>
IEXReader* CreateWith(Load load)
{
  auto* reader = new CEXReader();
  if (load(*reader)) return reader;
  ShowEXReaderError(reader);
  reader->Release();
  return nullptr;
}

}  // namespace

IEXReaderList* CreateEXReaderList() { return new CEXReaderList(); }

IEXReader* CreateEXReaderFromBinaryFile(const std::string& path)
{
  return CreateWith([&](CEXReader& r) { return r.LoadBinaryFile(path); });
}

IEXReader* CreateEXReaderFromBinaryMemory(const uint8_t* data, size_t size)
{
  return CreateWith([&](CEXReader& r) { return r.LoadBinaryMemory(data, size); });
}

IEXReader* CreateEXReaderFromTextFolder(const std::string& folder)
{
  return CreateWith([&](CEXReader& r) { return r.LoadTextFolder(folder); });
}

IEXReader* CreateEXReaderFromTextFile(const std::string& path)
{
  return CreateWith([&](CEXReader& r) { return r.LoadTextFile(path); });
}

IEXReader* CreateEXReaderFromTextMemory(const uint8_t* data, size_t size)
{
  return CreateWith([&](CEXReader& r) { return r.LoadTextMemory(data, size); });
}

IEXReader* CreateEXReaderFromMemory(const uint8_t* data, size_t size)
{
  // Twelve bytes is the least that the test below can read, since its second compare covers bytes
  // 8 to 11; a shorter text is refused as well.
  if (!data || size <= 11) {
    ShowMessage(common::SJIS("外部定義ファイルが不正です\n"));
    return nullptr;
  }
  if (std::memcmp(data, "HEAD", 4) == 0 && std::memcmp(data + 8, "EXTF", 4) == 0)
    return CreateEXReaderFromBinaryMemory(data, size);
  return CreateEXReaderFromTextMemory(data, size);
}

void SetScriptArrayWriter(ScriptArrayWriter writer) { ArrayWriter() = writer; }

bool WriteScriptArray(IVMArray* array, const std::vector<std::string>& names)
{
  // The checks run left to right, so the writer is called only when both it and the array are
  // there; its own result is passed on.
  return array && ArrayWriter() && ArrayWriter()(array, names);
}

}  // namespace exfile
