/*
 * Loads a debug-information file and answers queries about sources, lines, functions, structs,
 * constants and variable sources. Load reads the file and passes its bytes to LoadBytes, which
 * checks the outer header, inflates the body and lets ReadBody parse the sections in their stored
 * order. Records belong to the vectors, while the name maps only point at them. Debug mode turns
 * on after the last section has been read, and a parsing failure leaves its place in m_error.
 */
#include "datafiles/debugfile/debug_file.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/common/memory.h"
#include "foundation/feldor/compressor.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/report/report.h"
#include "platform/fs/path.h"

namespace debugfile {
namespace {

constexpr uint32_t kFirstVersion = 3;
// From this version on, a constants section follows the structs.
constexpr uint32_t kConstantsVersion = 4;
// The smallest source record: an empty name's zero byte and the four-byte text length.
constexpr size_t kMinSource = 1 + 4;

// Compares exactly four bytes, with no terminator in the file. A mismatch is recorded on the
// reader, so the caller can pass it on through Failed.
bool Tag(fileimage::CByteReader& in, const char* tag, std::string_view field)
{
  char read[4];
  if (!in.Bytes(read, 4, field)) return false;
  return std::memcmp(read, tag, 4) == 0 || in.Fail(field, "wrong tag");
}

// Enters a record under its name; a later record of the same name takes the entry.
template <class T>
void Append(std::vector<std::unique_ptr<T>>& records, std::map<std::string, T*>& byName, std::unique_ptr<T> record)
{
  // The map entry must be made before the move, which empties the pointer. The record itself stays
  // put on the heap, so the raw pointer remains valid while the vector grows. An earlier record of
  // the same name can still be reached by index.
  byName[record->Name()] = record.get();
  records.push_back(std::move(record));
}

// A null or unknown name gives null, and the map is not changed by asking.
template <class T>
T* Lookup(const std::map<std::string, T*>& byName, const char* name)
{
  if (!name) return nullptr;
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

template <class T>
T* At(const std::vector<std::unique_ptr<T>>& records, int index)
{
  if (index < 0 || size_t(index) >= records.size()) return nullptr;
  return records[size_t(index)].get();
}

}  // namespace

bool CVarSourceList::Read(fileimage::CByteReader& in, uint32_t chunkVersion)
{
  uint32_t count = 0;
  if (!ReadCount(in, count, kMinVarSource, "variable source count")) return false;
  m_records.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<CVarSource>();
    // A record joins the list only once it has been read whole.
    if (!record->Read(in, chunkVersion)) return false;
    m_records.push_back(std::move(record));
  }
  return true;
}

// The qualified name is needed because this member hides the helper of the same name.
CVarSource* CVarSourceList::At(int index) const { return debugfile::At(m_records, index); }

CDebugFile::CDebugFile() = default;
CDebugFile::~CDebugFile() = default;

// The name maps are emptied before the vectors that own their records, so no map is left pointing
// at freed ones. Pointers handed out earlier by the Find and Get calls to those records end here.
void CDebugFile::Clear()
{
  m_functionByName.clear();
  m_functions.clear();
  m_structByName.clear();
  m_structs.clear();
  m_constantByName.clear();
  m_constants.clear();
  m_addressMaps.clear();
  m_sources.clear();
  m_varSources.clear();
  m_loaded = false;
  m_error = {};
}

// Earlier contents are dropped first, so even a missing file, which returns true, switches debug
// mode off.
bool CDebugFile::Load(const std::string& path)
{
  Clear();
  // Only a regular file counts: anything else (a folder, a pipe) is no file.
  std::error_code ec;
  // With the error_code form, a failed file query does not throw; it counts as no file.
  if (!std::filesystem::is_regular_file(platform::fs::ToNative(path), ec)) return true;
  std::vector<uint8_t> bytes;
  // An unreadable or empty file fails before parsing, so m_error stays empty and nothing is
  // printed.
  if (!filesystem::ReadWholeFile(path, bytes) || bytes.empty()) return false;
  if (LoadBytes(bytes, filesystem::ShownPath(path))) return true;  // the source names the real path
  // No box for a broken file; where it broke still helps whoever built it.
  if (!m_error.field.empty()) DebugPrintLine(m_error.Describe().c_str());
  return false;
}

// Copies the error out because the readers are locals of LoadBytes; the constant false lets
// callers return it directly.
bool CDebugFile::Failed(const fileimage::CByteReader& in)
{
  m_error = in.Error();
  return false;
}

// The outer layout is the WDBG tag, a version, the KEYC tag, four skipped bytes, the packed and
// unpacked sizes, and then the packed body. A failure in this part is reported through the first
// reader, one inside the inflated body through the second.
bool CDebugFile::LoadBytes(std::span<const uint8_t> bytes, std::string_view source)
{
  Clear();
  fileimage::CByteReader in(bytes, source);
  uint32_t version = 0, packed = 0, unpacked = 0;
  if (!Tag(in, "WDBG", "signature") || !in.U32(version, "version")) return Failed(in);
  if (version < kFirstVersion) {
    in.Fail("version", "below 3");
    return Failed(in);
  }
  if (!Tag(in, "KEYC", "key tag") || !in.Skip(4, "key") || !in.U32(packed, "packed size") ||
      !in.U32(unpacked, "unpacked size")) {
    return Failed(in);
  }
  if (packed == 0 || unpacked == 0) {
    in.Fail(packed == 0 ? "packed size" : "unpacked size", "0");
    return Failed(in);
  }
  std::span<const uint8_t> stream;
  if (!in.Take(packed, stream, "packed body")) return Failed(in);
  // The stored size is only believed as far as the stream could ever fill it.
  if (unpacked > uint64_t(MaxInflatedSize(packed)) || unpacked > uint32_t(INT_MAX) || packed > uint32_t(INT_MAX)) {
    in.Fail("unpacked size", "larger than the packed body can hold");
    return Failed(in);
  }
  std::vector<uint8_t> body(unpacked);
  auto decompressor = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  if (!decompressor || !decompressor->Decompress(body.data(), int(unpacked), stream.data(), int(packed))) {
    in.Fail("packed body", "inflate failed");
    return Failed(in);
  }
  // Errors in the body refer to the inflated bytes, so this reader gets a source name of its own.
  fileimage::CByteReader bodyReader(body, std::string(source) + " body");
  if (!ReadBody(bodyReader, version)) return Failed(bodyReader);
  // Set last, so a body damaged anywhere leaves debug mode off even though earlier sections were
  // filled.
  m_loaded = true;
  return true;
}

// The && chain fixes the order of the sections and stops at the first failure. A version 3 file
// goes straight from the structs to the variable sources.
bool CDebugFile::ReadBody(fileimage::CByteReader& in, uint32_t version)
{
  return ReadAddressMaps(in) && ReadSources(in) && ReadFunctions(in) && ReadStructs(in) &&
         (version < kConstantsVersion || ReadConstants(in)) && LoadVarSources(in);
}

bool CDebugFile::ReadAddressMaps(fileimage::CByteReader& in)
{
  uint32_t count = 0;
  if (!ReadCount(in, count, 4, "address map count")) return false;
  // A map's position here is the source number that FindSourceLine reports and GetLineAddress
  // expects.
  m_addressMaps.resize(count);
  for (CAddressMap& map : m_addressMaps) {
    if (!map.Read(in)) return false;
  }
  return true;
}

bool CDebugFile::ReadSources(fileimage::CByteReader& in)
{
  uint32_t count = 0;
  if (!ReadCount(in, count, kMinSource, "source count")) return false;
  m_sources.resize(count);
  for (SSource& source : m_sources) {
    uint32_t length = 0;
    std::span<const uint8_t> text;
    if (!in.CString(source.name, "source name") || !in.U32(length, "source text length") ||
        !in.Take(length, text, "source text")) {
      return false;
    }
    // An empty text leaves the pointer null, so GetSourceText returns null for it as it does for a
    // bad index.
    if (length == 0) continue;
    auto memory = common::CRef<IMemory>::Adopt(common::CIMemory::Create());
    // The body is at most INT_MAX bytes, so length + 1 fits.
    if (!memory->Alloc(int(length) + 1)) return in.Fail("source text", "out of memory");
    // Copies only the text; the zero in the extra last byte has to come from Alloc.
    std::memcpy(memory->GetData(), text.data(), length);
    source.text = std::move(memory);
  }
  return true;
}

bool CDebugFile::ReadFunctions(fileimage::CByteReader& in)
{
  uint32_t count = 0;
  if (!ReadCount(in, count, kMinFunction, "function count")) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<CFunction>();
    if (!record->Read(in)) return false;
    // Reached only after a complete read, so neither the vector nor the map sees a partial record.
    Append(m_functions, m_functionByName, std::move(record));
  }
  return true;
}

bool CDebugFile::ReadStructs(fileimage::CByteReader& in)
{
  uint32_t count = 0;
  if (!ReadCount(in, count, kMinStruct, "struct count")) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<CStruct>();
    if (!record->Read(in)) return false;
    Append(m_structs, m_structByName, std::move(record));
  }
  return true;
}

bool CDebugFile::ReadConstants(fileimage::CByteReader& in)
{
  uint32_t count = 0;
  if (!ReadCount(in, count, kMinConstVar, "constant count")) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<CConstVar>();
    if (!record->Read(in)) return false;
    Append(m_constants, m_constantByName, std::move(record));
  }
  return true;
}

// This section has its own tag and version, and it is that version, not the file's, which decides
// how the records are read.
bool CDebugFile::LoadVarSources(fileimage::CByteReader& in)
{
  uint32_t chunkVersion = 0, count = 0;
  if (!Tag(in, "WDG2", "variable source tag") || !in.U32(chunkVersion, "variable source version") ||
      !ReadCount(in, count, 4, "variable source list count")) {
    return false;
  }
  m_varSources.resize(count);
  for (CVarSourceList& list : m_varSources) {
    if (!list.Read(in, chunkVersion)) return false;
  }
  return true;
}

void CDebugFile::FindSourceLine(int& source, int& line, uint32_t address)
{
  // Sources are tried in order and the first whose table holds the address wins. With no match
  // both outputs become -1.
  for (size_t i = 0; i < m_addressMaps.size(); ++i) {
    if (m_addressMaps[i].FindLine(address, line)) {
      source = int(i);
      return;
    }
  }
  source = -1;
  line = -1;
}

bool CDebugFile::GetLineAddress(int source, int line, uint32_t& address)
{
  // The index is tested as an int first; a bad source returns false and leaves address unchanged.
  if (source < 0 || size_t(source) >= m_addressMaps.size()) return false;
  return m_addressMaps[size_t(source)].LineAddress(line, address);
}

IDebugFileStruct* CDebugFile::FindStruct(const char* name) { return Lookup(m_structByName, name); }
IDebugFileStruct* CDebugFile::GetStruct(int index) { return At(m_structs, index); }
IDebugFileFunction* CDebugFile::FindFunction(const char* name) { return Lookup(m_functionByName, name); }
IDebugFileFunction* CDebugFile::GetFunction(int index) { return At(m_functions, index); }
IDebugFileConstVariable* CDebugFile::FindConstVar(const char* name) { return Lookup(m_constantByName, name); }
IDebugFileConstVariable* CDebugFile::GetConstVar(int index) { return At(m_constants, index); }

const char* CDebugFile::GetSourceName(int index)
{
  if (index < 0 || size_t(index) >= m_sources.size()) return nullptr;
  return m_sources[size_t(index)].name.c_str();
}

IMemory* CDebugFile::GetSourceText(int index)
{
  if (index < 0 || size_t(index) >= m_sources.size()) return nullptr;
  // Returned without adding a reference: the object keeps ownership, and a caller that needs the
  // text beyond the next load must take its own.
  return m_sources[size_t(index)].text.Get();
}

int CDebugFile::GetVarSourceCount(int list)
{
  // An unknown list counts as empty, so a loop over it simply does not run.
  if (list < 0 || size_t(list) >= m_varSources.size()) return 0;
  return m_varSources[size_t(list)].Count();
}

IDebugFileVarSource* CDebugFile::GetVarSource(int list, int index)
{
  if (list < 0 || size_t(list) >= m_varSources.size()) return nullptr;
  return m_varSources[size_t(list)].At(index);
}

}  // namespace debugfile
