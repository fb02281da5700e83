#include "datafiles/definitions/binary_analyser.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafiles/definitions/binary_format.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "foundation/common/sjis.h"

namespace exfile {

namespace {

const char* HeaderMessage() { return common::SJIS("外部定義ファイル\nヘッダの読み込みに失敗しました。"); }
const char* DataMessage() { return common::SJIS("外部定義ファイル\nデータの読み込みに失敗しました。"); }
const char* RecordMessage() { return common::SJIS("外部定義ファイル\nデータの読み込みに失敗しました。【%s】"); }

// Smallest encoded sizes, used to refuse counts that cannot fit before allocating for them.
constexpr uint64_t kMinCellBytes = 8;      // type + smallest value
constexpr uint64_t kMinElementBytes = 12;  // type + reserved word + smallest value
constexpr uint64_t kMinColumnBytes = 16;   // type, name length, has-default, key
constexpr uint64_t kMinChildBytes = 12;    // name length, has-definition, child count
constexpr int32_t kMaxEmptyRows = 1 << 20; // rows that take no bytes at all

// Little-endian reader over a byte range; every read checks n <= remaining.
class Cursor {
public:
  Cursor(const uint8_t* p, size_t n) : m_p(p), m_left(n) {}

  size_t Remaining() const { return m_left; }

  bool ReadInt(int32_t& out)
  {
    uint32_t u;
    if (!ReadUInt(u)) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  bool ReadUInt(uint32_t& out)
  {
    if (4 > m_left) return false;
    out = uint32_t{m_p[0]} | uint32_t{m_p[1]} << 8 | uint32_t{m_p[2]} << 16 |
          uint32_t{m_p[3]} << 24;
    Skip(4);
    return true;
  }
  bool ReadFloat(float& out)
  {
    uint32_t u;
    if (!ReadUInt(u)) return false;
    std::memcpy(&out, &u, 4);
    return true;
  }
  // n bytes, kept up to the first NUL.
  bool ReadFixedString(std::string& out, size_t n)
  {
    if (n > m_left) return false;
    const void* nul = std::memchr(m_p, 0, n);
    const size_t keep = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - m_p) : n;
    out.assign(reinterpret_cast<const char*>(m_p), keep);
    Skip(n);
    return true;
  }
  // A length word, then that many bytes.
  bool ReadString(std::string& out)
  {
    int32_t n;
    if (!ReadInt(n) || n < 0) return false;
    return ReadFixedString(out, static_cast<size_t>(n));
  }
  bool ReadBytes(const uint8_t*& at, size_t n)
  {
    if (n > m_left) return false;
    at = m_p;
    Skip(n);
    return true;
  }
  bool Fits(uint64_t count, uint64_t each) const { return count <= m_left / each; }

private:
  void Skip(size_t n)
  {
    m_p += n;
    m_left -= n;
  }
  const uint8_t* m_p;
  size_t m_left;
};

class RecordReader {
public:
  RecordReader(Cursor& in, CDebugOutputWrapper* log) : m_in(in), m_log(log) {}

  bool ReadValue(int type, CDefineData& define, int depth)
  {
    switch (type) {
      case kTypeInt: return ReadInt(define);
      case kTypeFloat: return ReadFloat(define);
      case kTypeString: return ReadString(define);
      case kTypeTable: return depth < CEXBinaryAnalyser::kMaxDepth && ReadTable(define, depth);
      case kTypeArray: return depth < CEXBinaryAnalyser::kMaxDepth && ReadArray(define, depth);
      case kTypeTree: return depth < CEXBinaryAnalyser::kMaxDepth && ReadTree(define, depth);
      default: return false;
    }
  }

private:
  bool ReadInt(CDefineData& define)
  {
    int32_t v;
    if (!m_in.ReadInt(v)) return false;
    define.SetInt(v);
    define.SetType(kTypeInt);
    return true;
  }

  bool ReadFloat(CDefineData& define)
  {
    float v;
    if (!m_in.ReadFloat(v)) return false;
    define.SetFloat(v);
    define.SetType(kTypeFloat);
    return true;
  }

  bool ReadString(CDefineData& define)
  {
    std::string text;
    if (!m_in.ReadString(text)) return false;
    define.SetString(text);
    define.SetType(kTypeString);
    return true;
  }

  bool ReadTable(CDefineData& define, int depth)
  {
    define.SetType(kTypeTable);
    CDefineDataTable& table = define.Table();
    return ReadColumnFormats(table) && ReadTableRows(table, depth) && table.BuildKeyMap(m_log);
  }

  bool ReadColumnFormats(CDefineDataTable& table)
  {
    int32_t count;
    if (!m_in.ReadInt(count)) return false;
    if (count <= 0) return true;
    if (!m_in.Fits(static_cast<uint64_t>(count), kMinColumnBytes)) return false;
    CFormatDataList& formats = table.Formats();
    for (int32_t i = 0; i < count; ++i) {
      int32_t type, hasDefault, key;
      std::string name;
      if (!m_in.ReadInt(type) || !m_in.ReadString(name) || !m_in.ReadInt(hasDefault) ||
          !m_in.ReadInt(key))
        return false;
      if (formats.Has(name) || (key == 1 && formats.HasKeyColumn())) return false;
      CFormatData* format = formats.GetOrAdd(name);
      if (hasDefault == 1 && !ReadDefault(type, *format)) return false;
      format->type = type;
      format->hasDefault = hasDefault == 1;
      format->key = key == 1;
    }
    return true;
  }

  bool ReadDefault(int32_t type, CFormatData& format)
  {
    switch (type) {
      case kTypeInt: {
        int32_t v;
        if (!m_in.ReadInt(v)) return false;
        format.defaultInt = ScrambleInt(v);
        return true;
      }
      case kTypeFloat: {
        float v;
        if (!m_in.ReadFloat(v)) return false;
        format.defaultFloat = ScrambleFloat(v);
        return true;
      }
      case kTypeString: {
        std::string v;
        if (!m_in.ReadString(v)) return false;
        format.defaultString = ScrambleString(v);
        return true;
      }
      default: return false;
    }
  }

  bool ReadTableRows(CDefineDataTable& table, int depth)
  {
    int32_t rows, cells;
    if (!m_in.ReadInt(rows) || !m_in.ReadInt(cells)) return false;
    if (rows <= 0) return true;
    if (cells > 0) {
      if (!m_in.Fits(static_cast<uint64_t>(rows) * static_cast<uint64_t>(cells), kMinCellBytes))
        return false;
    } else if (rows > kMaxEmptyRows) {
      return false;
    }
    for (int32_t r = 0; r < rows; ++r) {
      CDefineDataArray* row = table.AddRow();
      for (int32_t c = 0; c < cells; ++c) {
        int32_t type;
        if (!m_in.ReadInt(type)) return false;
        if (!ReadValue(type, *row->AddElement(), depth + 1)) return false;
      }
    }
    return true;
  }

  bool ReadArray(CDefineData& define, int depth)
  {
    define.SetType(kTypeArray);
    int32_t count;
    if (!m_in.ReadInt(count)) return false;
    if (count <= 0) return true;
    if (!m_in.Fits(static_cast<uint64_t>(count), kMinElementBytes)) return false;
    CDefineDataArray& array = define.Array();
    for (int32_t i = 0; i < count; ++i) {
      int32_t type, reserved;
      if (!m_in.ReadInt(type) || !m_in.ReadInt(reserved)) return false;
      if (!ReadValue(type, *array.AddElement(), depth + 1)) return false;
    }
    return true;
  }

  bool ReadTree(CDefineData& define, int depth)
  {
    define.SetType(kTypeTree);
    CDefineDataTree* root = define.GetOrCreateTree();
    std::string unusedName;
    if (!m_in.ReadString(unusedName)) return false;
    return ReadTreeNode(*root, depth + 1);
  }

  bool ReadTreeNode(CDefineDataTree& node, int depth)
  {
    if (depth >= CEXBinaryAnalyser::kMaxDepth) return false;
    int32_t hasDefine;
    if (!m_in.ReadInt(hasDefine)) return false;
    if (hasDefine == 1) {
      int32_t type, size;
      std::string unusedName;
      if (!m_in.ReadInt(type) || !m_in.ReadInt(size) || size == 0 ||
          !m_in.ReadString(unusedName))
        return false;
      if (!ReadValue(type, *node.GetOrCreateDefine(), depth + 1)) {
        AppendError(m_log, FormatWithString(RecordMessage(), node.GetName()));
        return false;
      }
    }
    int32_t children;
    if (!m_in.ReadInt(children)) return false;
    if (children <= 0) return true;
    if (!m_in.Fits(static_cast<uint64_t>(children), kMinChildBytes)) return false;
    for (int32_t i = 0; i < children; ++i) {
      std::string name;
      if (!m_in.ReadString(name)) return false;
      if (!ReadTreeNode(*node.AddChild(name), depth + 1)) return false;
    }
    return true;
  }

  Cursor& m_in;
  CDebugOutputWrapper* m_log;
};

// One inflate of the whole stream; what it does not fill stays zero.
void Inflate(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out)
{
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return;
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  inflate(&z, Z_FINISH);
  inflateEnd(&z);
}

}  // namespace

bool CEXBinaryAnalyser::Parse(const uint8_t* data, size_t size, CDefineDataFactory& factory)
{
  if (!data || size == 0) return false;
  Cursor in(data, size);

  // Header.
  if (in.Remaining() < 8) {
    AppendError(m_log, HeaderMessage());
    return false;
  }
  uint32_t tag, headerLength;
  in.ReadUInt(tag);
  in.ReadUInt(headerLength);
  const uint8_t* headerBody;
  if (!in.ReadBytes(headerBody, headerLength)) {
    AppendError(m_log, HeaderMessage());
    return false;
  }
  Cursor header(headerBody, headerLength);
  const uint8_t* signature;
  int32_t version, count;
  if (!header.ReadBytes(signature, 4) || std::memcmp(signature, binary::kSignature, 4) != 0 ||
      !header.ReadInt(version) || version != binary::kVersion || !header.ReadInt(count))
    return false;

  // Data chunk.
  if (in.Remaining() < 8) {
    AppendError(m_log, DataMessage());
    return false;
  }
  uint32_t dataTag, packedSize, unpackedSize;
  in.ReadUInt(dataTag);
  in.ReadUInt(packedSize);
  if (!in.ReadUInt(unpackedSize)) return false;
  const uint8_t* packedBytes;
  if (!in.ReadBytes(packedBytes, packedSize)) {
    AppendError(m_log, DataMessage());
    return false;
  }
  // No zlib stream grows by more than about 1032:1; a larger claim is not a real file.
  if (unpackedSize > kMaxUnpackedSize || unpackedSize / 1032 > packedSize + 1) {
    AppendError(m_log, DataMessage());
    return false;
  }
  std::vector<uint8_t> packed(packedBytes, packedBytes + packedSize);
  for (uint8_t& b : packed) b = binary::kUnscrambleTable[b];
  std::vector<uint8_t> unpacked(unpackedSize, 0);
  Inflate(packed, unpacked);

  // Records.
  Cursor records(unpacked.data(), unpacked.size());
  RecordReader reader(records, m_log);
  for (int32_t i = 0; i < count; ++i) {
    if (records.Remaining() < 8) {
      AppendError(m_log, DataMessage());
      return false;
    }
    int32_t type;
    uint32_t recordSize;
    records.ReadInt(type);
    records.ReadUInt(recordSize);
    if (recordSize == 0) return false;
    if (recordSize > records.Remaining()) {
      AppendError(m_log, DataMessage());
      return false;
    }
    std::string name;
    if (!records.ReadString(name)) return false;
    if (factory.Exists(name)) {
      AppendError(m_log, common::SJIS("定義名が重複しています"));
      return false;
    }
    if (!reader.ReadValue(type, *factory.GetOrCreate(name), 0)) {
      AppendError(m_log, FormatWithString(RecordMessage(), name));
      return false;
    }
  }
  return true;
}

}  // namespace exfile
