#include "datafiles/definitions/binary_analyser.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/definitions/binary_format.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/definitions/scramble.h"
#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/word_bytes.h"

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
constexpr size_t kMinRecordBytes = 16;     // type, size, name length, smallest value
// Rows without cells take no bytes: all of a file's together may number as many as its
// record data has bytes, and at least this many.
constexpr uint64_t kMinEmptyRowBudget = 4096;

using fileimage::CByteReader;

// A length word, then that many bytes, kept up to the first NUL.
bool ReadLengthText(CByteReader& in, std::string& out, std::string_view field)
{
  int32_t n;
  if (!in.I32(n, field)) return false;
  if (n < 0) return in.Fail(field, "negative length");
  return in.FixedString(out, static_cast<size_t>(n), field);
}

using fileimage::BytesEqualTo;
using fileimage::LoadWord;
using fileimage::UpToNul;

// Whether a name holds '.' or '"', eight bytes at a time.
bool HasPathBytes(std::string_view name)
{
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  const size_t n = name.size();
  const auto marked = [](uint64_t word) { return BytesEqualTo(word, '.') | BytesEqualTo(word, '"'); };
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    if (marked(LoadWord(bytes + i))) return true;
  if (i == n) return false;
  if (n >= 8) return marked(LoadWord(bytes + n - 8)) != 0;
  for (; i < n; ++i)
    if (bytes[i] == '.' || bytes[i] == '"') return true;
  return false;
}

// A length word and the field of that many bytes, left where it lies.
[[gnu::always_inline]] inline bool TakeLengthField(CByteReader& in, std::span<const uint8_t>& out,
                                                   std::string_view field)
{
  int32_t n;
  if (!in.I32(n, field)) return false;
  if (n < 0) return in.Fail(field, "negative length");
  return in.Take(static_cast<size_t>(n), out, field);
}

// The same as a view of the text up to the first NUL, for texts copied straight into the
// definitions.
bool ReadLengthView(CByteReader& in, std::string_view& out, std::string_view field)
{
  std::span<const uint8_t> bytes;
  if (!TakeLengthField(in, bytes, field)) return false;
  out = std::string_view(reinterpret_cast<const char*>(bytes.data()), UpToNul(bytes));
  return true;
}

// A length word and that many bytes that nothing keeps (the names a tree repeats).
[[gnu::always_inline]] inline bool SkipLengthText(CByteReader& in, std::string_view field)
{
  std::span<const uint8_t> unused;
  return TakeLengthField(in, unused, field);
}

// A count of at least `each` bytes per item that the rest can hold.
bool Fits(CByteReader& in, uint64_t count, uint64_t each, std::string_view field)
{
  return in.CheckCount(count, static_cast<size_t>(each), field);
}

class RecordReader {
public:
  RecordReader(CByteReader& in, uint8_t* records, CDefineArena& arena, CDebugOutputWrapper* log)
      : m_in(in),
        m_records(reinterpret_cast<char*>(records)),
        m_arena(arena),
        m_log(log),
        m_emptyRowsLeft(std::max<uint64_t>(in.Size(), kMinEmptyRowBudget))
  {
  }

  // Numbers, the most of the values, are read in the caller's loop; the rest are calls of
  // their own, so that the loop does not carry the frame of every kind of value.
  bool ReadValue(int type, CDefineData& define, int depth)
  {
    if (type == kTypeInt) return ReadInt(define);
    if (type == kTypeFloat) return ReadFloat(define);
    return ReadOther(type, define, depth);
  }

private:
  [[gnu::noinline]] bool ReadOther(int type, CDefineData& define, int depth)
  {
    switch (type) {
    case kTypeString: return ReadString(define);
    case kTypeTable: return depth < CEXBinaryAnalyser::kMaxDepth && ReadTable(define, depth);
    case kTypeArray: return depth < CEXBinaryAnalyser::kMaxDepth && ReadArray(define, depth);
    case kTypeTree: return depth < CEXBinaryAnalyser::kMaxDepth && ReadTree(define, depth);
    default: return false;
    }
  }

  bool ReadInt(CDefineData& define)
  {
    int32_t v;
    if (!m_in.I32(v, "int value")) return false;
    define.SetInt(v);
    define.SetType(kTypeInt);
    return true;
  }

  bool ReadFloat(CDefineData& define)
  {
    float v;
    if (!m_in.F32(v, "float value")) return false;
    define.SetFloat(v);
    define.SetType(kTypeFloat);
    return true;
  }

  bool ReadString(CDefineData& define)
  {
    std::span<const uint8_t> stored;
    if (!TakeLengthField(m_in, stored, "string value")) return false;
    // The text is scrambled where it lies: nothing reads those bytes again.
    char* bytes = Writable(reinterpret_cast<const char*>(stored.data()));
    const size_t size = ScrambleUpToNul(reinterpret_cast<uint8_t*>(bytes), stored.size());
    define.BorrowScrambledString({bytes, size});
    define.SetType(kTypeString);
    return true;
  }

  // The bytes of a view of the records, which are the reader's own buffer.
  char* Writable(const char* bytes) const { return m_records + (bytes - m_records); }

  bool ReadTable(CDefineData& define, int depth)
  {
    define.SetType(kTypeTable);
    CDefineDataTable& table = define.Table();
    bool deferred = false;
    return ReadColumnFormats(table) && ReadTableRows(table, depth, deferred) && (deferred || table.BuildKeyMap(m_log));
  }

  bool ReadColumnFormats(CDefineDataTable& table)
  {
    int32_t count;
    if (!m_in.I32(count, "column count")) return false;
    if (count <= 0) return true;
    if (!Fits(m_in, static_cast<uint64_t>(count), kMinColumnBytes, "column count")) return false;
    CFormatDataList& formats = table.Formats();
    for (int32_t i = 0; i < count; ++i) {
      int32_t type, hasDefault, key;
      std::string name;
      if (!m_in.I32(type, "column type") || !ReadLengthText(m_in, name, "column name") ||
          !m_in.I32(hasDefault, "column has-default flag") || !m_in.I32(key, "column key flag"))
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
      if (!m_in.I32(v, "column default")) return false;
      format.defaultInt = ScrambleInt(v);
      return true;
    }
    case kTypeFloat: {
      float v;
      if (!m_in.F32(v, "column default")) return false;
      format.defaultFloat = ScrambleFloat(v);
      return true;
    }
    case kTypeString: {
      std::string v;
      if (!ReadLengthText(m_in, v, "column default")) return false;
      format.defaultString = ScrambleString(v);
      return true;
    }
    default: return false;
    }
  }

  bool ReadTableRows(CDefineDataTable& table, int depth, bool& deferred)
  {
    int32_t rows, cells;
    if (!m_in.I32(rows, "row count") || !m_in.I32(cells, "cell count")) return false;
    if (rows <= 0) return true;
    if (cells > 0) {
      if (!Fits(m_in, static_cast<uint64_t>(rows) * static_cast<uint64_t>(cells), kMinCellBytes, "cell count"))
        return false;
    } else if (static_cast<uint64_t>(rows) > m_emptyRowsLeft) {
      return m_in.Fail("row count", "more rows without cells than the file has bytes");
    } else {
      m_emptyRowsLeft -= static_cast<uint64_t>(rows);
    }
    if (cells > 0 && DeferRows(table, rows, cells)) return deferred = true;
    table.ReserveRows(static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
      CDefineDataArray* row = table.AddRow(m_arena);
      if (cells > 0) row->Reserve(static_cast<size_t>(cells));
      for (int32_t c = 0; c < cells; ++c) {
        int32_t type;
        if (!m_in.I32(type, "cell type")) return false;
        if (!ReadValue(type, *row->AddElement(m_arena), depth + 1)) return false;
      }
    }
    return true;
  }

  // Rows whose cells are all numbers and texts, with a key column (if any) of one type and no
  // repeated key, are only checked here and left as bytes for the table to make into rows on
  // first use; the key map is built now. Anything else (nested values, a cell that does not
  // read, a repeated or mistyped key) is false with nothing changed, for the rows to be read
  // whole as before, which fails the same way it always has.
  bool DeferRows(CDefineDataTable& table, int32_t rows, int32_t cells)
  {
    using fileimage::byte_order::LoadLE;
    if (table.Memory() != &m_arena) return false;
    const int keyColumn = table.KeyColumn();
    const int keyType = keyColumn >= 0 ? table.Formats().Get(keyColumn)->type : kTypeNone;
    if (keyColumn >= 0 && (keyColumn >= cells || (keyType != kTypeInt && keyType != kTypeString))) return false;
    CRowKeys& keys = keyType == kTypeInt ? table.IntKeys() : table.StringKeys();
    if (keyColumn >= 0) {
      keys.Clear();
      keys.Reserve(static_cast<size_t>(rows));
    }
    const size_t start = m_in.Position();
    uint8_t* const bytes = reinterpret_cast<uint8_t*>(m_records) + start;
    const size_t size = m_in.Remaining();
    size_t at = 0;
    const auto refuse = [&] {
      if (keyColumn >= 0) keys.Clear();
      return false;
    };
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < cells; ++c) {
        if (size - at < 8) return refuse();
        const int32_t type = LoadLE<int32_t>(bytes + at);
        const int32_t word = LoadLE<int32_t>(bytes + at + 4);
        size_t next = at + 8;
        if (type == kTypeString) {
          if (word < 0 || static_cast<size_t>(word) > size - next) return refuse();
          next += static_cast<size_t>(word);
        } else if (type != kTypeInt && type != kTypeFloat) {
          return refuse();
        }
        if (c == keyColumn) {
          if (type != keyType) return refuse();
          if (type == kTypeInt) {
            if (!keys.AddInt(ScrambleInt(word), r)) return refuse();
          } else {
            const std::span<const uint8_t> field(bytes + at + 8, static_cast<size_t>(word));
            m_key.assign(reinterpret_cast<const char*>(field.data()), fileimage::UpToNul(field));
            ScrambleInPlace(m_key.data(), m_key.size());
            if (!keys.AddString(m_key, r)) return refuse();
          }
        }
        at = next;
      }
    }
    table.DeferRows({bytes, at}, rows, cells, m_arena);
    return m_in.Skip(at, "table cells");
  }

  bool ReadArray(CDefineData& define, int depth)
  {
    define.SetType(kTypeArray);
    int32_t count;
    if (!m_in.I32(count, "element count")) return false;
    if (count <= 0) return true;
    if (!Fits(m_in, static_cast<uint64_t>(count), kMinElementBytes, "element count")) return false;
    CDefineDataArray& array = define.Array();
    array.Reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      int32_t type, reserved;
      if (!m_in.I32(type, "element type") || !m_in.I32(reserved, "element reserved word")) return false;
      if (!ReadValue(type, *array.AddElement(m_arena), depth + 1)) return false;
    }
    return true;
  }

  bool ReadTree(CDefineData& define, int depth)
  {
    define.SetType(kTypeTree);
    CDefineDataTree* root = define.GetOrCreateTree();
    if (!SkipLengthText(m_in, "tree name")) return false;
    // A tree whose nodes hold only numbers and texts is checked here and its nodes below the
    // root made on first use; the root and its child list are made now, beside the
    // definition, where a look-up finds them. Anything else is read whole.
    size_t end;
    if (root->Memory() != &m_arena || define.Memory() != &m_arena || !PlainTreeEnd(depth + 1, end))
      return ReadTreeNode(*root, depth + 1);
    int32_t children;
    if (!ReadNodeHead(*root, depth + 1, children)) return false;
    if (children <= 0) return true;
    root->ReserveChildren(static_cast<size_t>(children));
    const size_t from = m_in.Position();
    define.DeferTreeNodes({reinterpret_cast<uint8_t*>(Writable(m_records + from)), end - from}, children,
                          &BuildTreeNodes, m_arena);
    return m_in.Skip(end - from, "tree nodes");
  }

  // The node's own definition and its child count; false when they do not read.
  bool ReadNodeHead(CDefineDataTree& node, int depth, int32_t& children)
  {
    if (depth >= CEXBinaryAnalyser::kMaxDepth) return false;
    int32_t hasDefine;
    if (!m_in.I32(hasDefine, "node has-definition flag")) return false;
    if (hasDefine == 1) {
      int32_t type, size;
      if (!m_in.I32(type, "node type") || !m_in.I32(size, "node size")) return false;
      if (size == 0) return m_in.Fail("node size", "0");
      if (!SkipLengthText(m_in, "node name")) return false;
      if (!ReadValue(type, *node.GetOrCreateDefine(m_arena), depth + 1)) {
        AppendError(m_log, FormatWithString(RecordMessage(), node.GetName()));
        return false;
      }
    }
    if (!m_in.I32(children, "child count")) return false;
    if (children <= 0) return true;
    return Fits(m_in, static_cast<uint64_t>(children), kMinChildBytes, "child count");
  }

  bool ReadTreeNode(CDefineDataTree& node, int depth)
  {
    int32_t children;
    if (!ReadNodeHead(node, depth, children)) return false;
    if (children <= 0) return true;
    node.ReserveChildren(static_cast<size_t>(children));
    return ReadChildren(node, children, depth);
  }

  bool ReadChildren(CDefineDataTree& node, int32_t children, int depth)
  {
    for (int32_t i = 0; i < children; ++i) {
      std::span<const uint8_t> field;
      if (!TakeLengthField(m_in, field, "child name")) return false;
      const char* bytes = reinterpret_cast<const char*>(field.data());
      size_t size;
      const size_t hash = HashPlainUpToNul(bytes, field.size(), size);
      if (!ReadTreeNode(*node.AddChild({bytes, size}, hash, m_arena), depth + 1)) return false;
    }
    return true;
  }

  // Whether the tree node from here on reads as ReadTreeNode reads it, with only ints,
  // floats and texts for values, and ends clear of the depth cap; `end` is then where it
  // ends. Reads nothing off m_in.
  bool PlainTreeEnd(int depth, size_t& end) const
  {
    const auto* records = reinterpret_cast<const uint8_t*>(m_records);
    PlainNodeScan scan{records + m_in.Position(), m_in.Remaining()};
    if (!scan.Node(depth)) return false;
    end = static_cast<size_t>(scan.at - records);
    return true;
  }

  // The walk of PlainTreeEnd: a cursor that takes a word only when four bytes are left.
  struct PlainNodeScan {
    const uint8_t* at;
    size_t left;

    [[gnu::always_inline]] bool Word(int32_t& out)
    {
      if (left < 4) return false;
      out = fileimage::byte_order::LoadLE<int32_t>(at);
      at += 4;
      left -= 4;
      return true;
    }
    // A length word and that many bytes, as TakeLengthField takes them.
    [[gnu::always_inline]] bool Field()
    {
      int32_t n;
      if (!Word(n) || n < 0 || static_cast<size_t>(n) > left) return false;
      at += n;
      left -= static_cast<size_t>(n);
      return true;
    }
    bool Node(int depth)
    {
      // Well below the cap, so that the cap's failure always comes from the full reader.
      if (depth + 2 >= CEXBinaryAnalyser::kMaxDepth) return false;
      int32_t hasDefine, children;
      if (!Word(hasDefine)) return false;
      if (hasDefine == 1) {
        int32_t type, size, value;
        if (!Word(type) || !Word(size) || size == 0 || !Field()) return false;
        if (type == kTypeString) {
          if (!Field()) return false;
        } else if ((type != kTypeInt && type != kTypeFloat) || !Word(value)) {
          return false;
        }
      }
      if (!Word(children)) return false;
      if (children <= 0) return true;
      // As Fits: room for the smallest child each.
      if (static_cast<uint64_t>(children) > left / kMinChildBytes) return false;
      for (int32_t i = 0; i < children; ++i)
        if (!Field() || !Node(depth + 1)) return false;
      return true;
    }
  };

  // The nodes DeferTreeNodes kept, made as ReadTree would have made them. PlainTreeEnd
  // walked every word of them at load, as PlainNodeScan, and nothing but their text values'
  // bytes changed since: they are taken here without a second round of checks (the scan
  // also kept them well clear of the depth cap).
  static void BuildTreeNodes(CDefineDataTree& root, std::span<uint8_t> bytes, int32_t children, CDefineArena& arena)
  {
    CheckedNodeBuild build{bytes.data(), arena};
    build.Children(root, children);
    assert(build.at == bytes.data() + bytes.size());
  }

  // The build of BuildTreeNodes: ReadChildren, ReadNodeHead and ReadValue for nodes holding
  // only ints, floats and texts, over words known to be there.
  struct CheckedNodeBuild {
    uint8_t* at;
    CDefineArena& arena;

    [[gnu::always_inline]] int32_t Word()
    {
      const auto word = fileimage::byte_order::LoadLE<int32_t>(at);
      at += 4;
      return word;
    }
    void Children(CDefineDataTree& node, int32_t count)
    {
      for (int32_t i = 0; i < count; ++i) {
        const auto length = static_cast<size_t>(Word());
        const char* name = reinterpret_cast<const char*>(at);
        at += length;
        size_t size;
        const size_t hash = HashPlainUpToNul(name, length, size);
        Node(*node.AddChild({name, size}, hash, arena));
      }
    }
    void Node(CDefineDataTree& node)
    {
      if (Word() == 1) {
        const int32_t type = Word();
        at += 4;                            // size
        at += static_cast<size_t>(Word());  // the node's name again
        Value(type, *node.GetOrCreateDefine(arena));
      }
      const int32_t children = Word();
      if (children <= 0) return;
      node.ReserveChildren(static_cast<size_t>(children));
      Children(node, children);
    }
    void Value(int32_t type, CDefineData& define)
    {
      if (type == kTypeString) {
        const auto length = static_cast<size_t>(Word());
        const size_t size = ScrambleUpToNul(at, length);
        define.BorrowScrambledString({reinterpret_cast<const char*>(at), size});
        at += length;
      } else if (type == kTypeInt) {
        define.SetInt(Word());
      } else {
        define.SetFloat(std::bit_cast<float>(Word()));
      }
      define.SetType(type);
    }
  };

  CByteReader& m_in;
  char* m_records;
  CDefineArena& m_arena;
  CDebugOutputWrapper* m_log;
  uint64_t m_emptyRowsLeft;  // rows without cells the rest of the file may still have
  std::string m_key;         // a text key being scrambled
};

// The name of the record a size word says comes next, read ahead of its turn so that its
// index slot is on its way in while the record before is read: an index of a hundred
// thousand names misses the cache on nearly every insert otherwise. Only a guess, as the size
// word may lie: it is used when the next record does start where the size word said. Nothing
// reads (or scrambles) bytes past the record being read, so they are still as they were.
struct NameAhead {
  size_t at = SIZE_MAX;  // where the record starts
  size_t next = 0;       // where its size word says the record after it starts
  size_t length = 0;     // of the name's field
  std::string_view name;
  size_t hash = 0;

  // The record after this one, when this one was found.
  NameAhead Further(std::span<const uint8_t> records) const { return at == SIZE_MAX ? NameAhead{} : At(records, next); }

  static NameAhead At(std::span<const uint8_t> records, size_t at)
  {
    // type, size, name length, name
    if (at > records.size() || records.size() - at < 12) return {};
    uint32_t size;
    int32_t length;
    std::memcpy(&size, records.data() + at + 4, 4);
    std::memcpy(&length, records.data() + at + 8, 4);
    if (length < 0 || static_cast<size_t>(length) > records.size() - at - 12) return {};
    const char* field = reinterpret_cast<const char*>(records.data() + at + 12);
    size_t nameSize;
    const size_t hash = HashPlainUpToNul(field, static_cast<size_t>(length), nameSize);
    return {at, at + 8 + size, static_cast<size_t>(length), std::string_view(field, nameSize), hash};
  }
};

// Keeps a reader's failure for the analyser's caller when the parse returns.
class KeepFailure {
public:
  KeepFailure(const CByteReader& reader, fileimage::ReadError& out) : m_reader(reader), m_out(out) {}
  ~KeepFailure()
  {
    if (!m_reader.Ok()) m_out = m_reader.Error();
  }
  KeepFailure(const KeepFailure&) = delete;
  KeepFailure& operator=(const KeepFailure&) = delete;

private:
  const CByteReader& m_reader;
  fileimage::ReadError& m_out;
};

// Inflates the scrambled stream, unscrambling it a slice at a time on the way in rather
// than copying the whole packed chunk first; what it does not fill is zeroed. The chunk is
// taken as far as it inflates whatever the stream's status, so its checksum would change
// nothing: it is not computed.
void UnscrambleAndInflate(std::span<const uint8_t> packed, std::span<uint8_t> out)
{
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    std::memset(out.data(), 0, out.size());
    return;
  }
  inflateValidate(&z, 0);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  uint8_t slice[16 * 1024];
  int status = Z_OK;
  while (status == Z_OK && !packed.empty()) {
    const size_t n = std::min(packed.size(), sizeof slice);
    for (size_t i = 0; i < n; ++i) slice[i] = binary::kUnscrambleTable[packed[i]];
    packed = packed.subspan(n);
    z.next_in = slice;
    z.avail_in = static_cast<uInt>(n);
    // Everything handed in is consumed unless the output is full or the stream ends.
    while (status == Z_OK && z.avail_in > 0 && z.avail_out > 0) status = inflate(&z, Z_NO_FLUSH);
    if (z.avail_out == 0) break;
  }
  std::memset(z.next_out, 0, z.avail_out);
  inflateEnd(&z);
}

}  // namespace

bool CEXBinaryAnalyser::Parse(const uint8_t* data, size_t size, CDefineDataFactory& factory)
{
  m_readError = {};
  if (!data || size == 0) return false;
  CByteReader in(data, size);
  KeepFailure keepIn(in, m_readError);

  // Header.
  uint32_t tag, headerLength;
  CByteReader header;
  if (!in.U32(tag, "header tag") || !in.U32(headerLength, "header length") || !in.Sub(headerLength, header, "header")) {
    AppendError(m_log, HeaderMessage());
    return false;
  }
  KeepFailure keepHeader(header, m_readError);
  std::span<const uint8_t> signature;
  int32_t version, count;
  if (!header.Take(4, signature, "signature")) return false;
  if (std::memcmp(signature.data(), binary::kSignature, 4) != 0)
    return header.Fail("signature", "not a definition file");
  if (!header.I32(version, "version")) return false;
  if (version != binary::kVersion) return header.Fail("version", "not supported");
  if (!header.I32(count, "record count")) return false;

  // Data chunk.
  uint32_t dataTag, packedSize, unpackedSize;
  if (!in.U32(dataTag, "data tag") || !in.U32(packedSize, "packed size")) {
    AppendError(m_log, DataMessage());
    return false;
  }
  if (!in.U32(unpackedSize, "unpacked size")) return false;
  std::span<const uint8_t> packedBytes;
  if (!in.Take(packedSize, packedBytes, "packed data")) {
    AppendError(m_log, DataMessage());
    return false;
  }
  // No zlib stream grows by more than about 1032:1; a larger claim is not a real file.
  if (unpackedSize > kMaxUnpackedSize || unpackedSize / 1032 > packedSize + 1) {
    in.Fail("unpacked size", "more than the packed data can hold");
    AppendError(m_log, DataMessage());
    return false;
  }
  // Texts of the definitions point into the unpacked bytes, which the factory keeps.
  const std::span<uint8_t> unpacked(factory.KeepBytes(unpackedSize), unpackedSize);
  UnscrambleAndInflate(packedBytes, unpacked);

  // Records; offsets count from the start of the unpacked chunk.
  CByteReader records(std::span<const uint8_t>(unpacked), "records");
  KeepFailure keepRecords(records, m_readError);
  RecordReader reader(records, unpacked.data(), factory.Arena(), m_log);
  // Two records ahead: one is too close to cover a miss when records are short.
  NameAhead ahead = NameAhead::At(unpacked, 0);
  NameAhead further = ahead.Further(unpacked);
  factory.PrefetchSlot(ahead.hash);
  if (count > 0) factory.Reserve(std::min<size_t>(static_cast<size_t>(count), records.Remaining() / kMinRecordBytes));
  for (int32_t i = 0; i < count; ++i) {
    int32_t type;
    uint32_t recordSize;
    if (!records.I32(type, "record type") || !records.U32(recordSize, "record size")) {
      AppendError(m_log, DataMessage());
      return false;
    }
    if (recordSize == 0) return records.Fail("record size", "0");
    if (recordSize > records.Remaining()) {
      records.Fail("record size", "past the end of the records");
      AppendError(m_log, DataMessage());
      return false;
    }
    const size_t next = records.Position() + recordSize;
    std::string_view name;
    size_t hash;
    if (ahead.at + 8 == records.Position()) {
      if (!records.Skip(4 + ahead.length, "record name")) return false;
      name = ahead.name;
      hash = ahead.hash;
    } else {
      if (!ReadLengthView(records, name, "record name")) return false;
      hash = HashPlain(name);
    }
    ahead = further.at == next ? further : NameAhead::At(unpacked, next);
    further = ahead.Further(unpacked);
    factory.PrefetchSlot(further.hash);
    // Names that read as paths or quoted names go the long way, to be looked up as before.
    CDefineData* define = nullptr;
    if (!HasPathBytes(name))
      define = factory.AddNew(name, hash);
    else if (!factory.Exists(name))
      define = factory.GetOrCreate(name);
    if (!define) {
      AppendError(m_log, common::SJIS("定義名が重複しています"));
      return false;
    }
    if (!reader.ReadValue(type, *define, 0)) {
      AppendError(m_log, FormatWithString(RecordMessage(), name));
      return false;
    }
  }
  return true;
}

}  // namespace exfile
