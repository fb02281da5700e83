/*
 * Loads a program image: the header is checked, the packed body inflated into m_body, and its
 * chunks are read until the body ends. Case keys of string switches are then turned into texts,
 * which has to wait for all chunks because a switch table may come before the strings. Code and
 * texts refer to bytes in m_body, so it must stay unchanged while the image is in use. Failures
 * are kept in m_error, and the byte reader's error in m_readError.
 */
#include "vm/image/wex_file.h"

#include <cstring>
#include <memory>

#include "foundation/feldor/compressor.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/filesystem/file_functions.h"
#include "vm/image/wex_chunk_reader.h"
#include "vm/image/wex_messages.h"
#include "vm/memory/memory_file.h"

namespace korv43vm {
namespace {

// Three signature bytes, one ignored byte and three words: 3 + 1 + 3 * 4.
constexpr size_t kHeaderSize = 16;
// zlib cannot expand by more than about 1032:1, so a larger stated body size is a lie
// and is refused before the body buffer is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

// The decompressor is given back through its own Release, not through delete.
struct DecompressorRelease {
  void operator()(IDecompressor* d) const { d->Release(); }
};

}  // namespace

// Returns every field to its state before a load. Version 0 matters to the GLOB reader, which
// expects group words only from version 5 on.
void CWexFile::Reset()
{
  m_error.clear();
  m_readError = {};
  m_main = -1;
  m_messageFunction = -1;
  m_gameVersion = 100;
  m_imageVersion = 0;
  m_keyCode = 0;
  m_body.clear();
  m_code = {};
  m_functions.clear();
  m_functionTypes.clear();
  m_delegateTypes.clear();
  m_structs.clear();
  m_globals.clear();
  m_initialValues.clear();
  m_libraries.clear();
  m_switches.clear();
  m_strings.Clear();
  m_fileNames.Clear();
  m_messages.Clear();
  m_groupNames.clear();
  m_variables.Clear();
  m_namedFunctions = 0;
  m_namedStructs = 0;
  m_functionByName.Clear();
  m_nameIndexesBuilt.store(false, std::memory_order_relaxed);
  m_functionsAscending = false;
  m_functionByAddress.clear();
  m_structByName.Clear();
  m_typesKnown = false;
}

bool CWexFile::Fail(std::string message)
{
  m_error = std::move(message);
  return false;
}

bool CWexFile::Load(std::string_view path)
{
  CMemoryFile file;
  if (!file.Read(path)) {
    // A file that cannot be read still drops the image loaded before.
    Reset();
    m_path = std::string(path);
    return Fail(wexmsg::Format(wexmsg::ReadFailed(), filesystem::ShownPath(m_path).c_str()));
  }
  return LoadFromMemory(file.Data(), file.Size(), path);
}

// The two sizes are written only when the whole header is accepted.
bool CWexFile::CheckHeader(const uint8_t* data, size_t size, int32_t* bodySize, int32_t* packedSize)
{
  fileimage::CByteReader in(data, size);
  std::span<const uint8_t> signature;
  int32_t zero = -1, body = 0, packed = 0;
  // The fourth byte is not looked at.
  if (!in.Take(3, signature, "signature") || !in.Skip(1, "header byte 3") || !in.I32(zero, "header word") ||
      !in.I32(body, "body size") || !in.I32(packed, "packed size"))
    return false;
  if (std::memcmp(signature.data(), "OR2", 3) != 0 || zero != 0) return false;
  *bodySize = body;
  *packedSize = packed;
  return true;
}

bool CWexFile::Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& body)
{
  int32_t bodySize = 0, packedSize = 0;
  if (!CheckHeader(data, size, &bodySize, &packedSize)) return false;
  // Cannot wrap: CheckHeader has already taken 16 bytes from data.
  const size_t available = size - kHeaderSize;
  if (bodySize < 0 || packedSize < 0 || static_cast<size_t>(packedSize) > available) return false;
  // Computed in 64 bits so the product cannot overflow. A packed size of 100 allows a body of up
  // to 103264 bytes.
  if (static_cast<uint64_t>(bodySize) > static_cast<uint64_t>(packedSize) * kMaxInflateRatio + 64) return false;
  body.assign(static_cast<size_t>(bodySize), 0);
  if (bodySize == 0) return true;
  std::unique_ptr<IDecompressor, DecompressorRelease> zlib(feldor::CreateZlibDecompressor());
  if (!zlib) return false;
  return DecompressExact(*zlib, body.data(), bodySize, data + kHeaderSize, packedSize);
}

bool CWexFile::LoadFromMemory(const uint8_t* data, size_t size, std::string_view path)
{
  Reset();
  m_path = std::string(path);
  int32_t bodySize = 0, packedSize = 0;
  if (!CheckHeader(data, size, &bodySize, &packedSize))
    return Fail(wexmsg::Format(wexmsg::BadHeader(), filesystem::ShownPath(m_path).c_str()));
  if (!Inflate(data, size, m_body)) {
    m_body.clear();
    return Fail(wexmsg::Format(wexmsg::InflateFailed(), filesystem::ShownPath(m_path).c_str()));
  }
  if (!ParseBody(m_body)) return false;
  if (!BuildStringSwitches()) return Fail(wexmsg::SwitchFailed());
  // Set last, so it stays false after any failed load.
  m_typesKnown = true;
  return true;
}

bool CWexFile::ParseBody(const std::vector<uint8_t>& body)
{
  fileimage::CByteReader in(body, filesystem::ShownPath(m_path));  // its errors name the real path
  CWexChunkReader reader(*this, in);
  bool ok = true;
  while (ok && !in.AtEnd()) {
    std::span<const uint8_t> tag;
    if (!in.Take(4, tag, "chunk tag"))
      ok = Fail(wexmsg::Format(wexmsg::ChunkFailed(), filesystem::ShownPath(m_path).c_str()));
    else
      ok = reader.ReadChunk(std::string(tag.begin(), tag.end()));
  }
  // Copied on success and failure alike, since the reader ends with this call.
  m_readError = in.Error();
  return ok;
}

bool CWexFile::BuildStringSwitches()
{
  for (auto& table : m_switches) {
    if (table.caseType != kSwitchStringCases) continue;
    // A string table needs a loaded string list even if it has no cases.
    if (m_strings.Count() == 0) return false;
    table.textCases.clear();
    for (const auto& [key, address] : table.intCases) {
      const char* text = m_strings.Get(key);
      // A key outside the string list fails the load.
      if (!text) return false;
      table.textCases[text] = address;
    }
  }
  return true;
}

}  // namespace korv43vm
