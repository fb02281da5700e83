/*
 * Turns the body of a program image into the fields of a CWexFile, one chunk at a time. ReadChunk
 * picks the reader for a tag, and that reader takes its counts, records and texts from the shared
 * CByteReader. The position carries over from chunk to chunk, so a reader has to consume its own
 * chunk exactly or the next tag is read from the wrong place. Struct and global names, the code
 * and the text pools are kept as views, so the body bytes must outlive them. A reader that returns
 * false ends the load.
 */
#include "vm/image/wex_chunk_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "foundation/fileimage/byte_reader.h"
#include "foundation/filesystem/file_functions.h"
#include "vm/image/text_view.h"
#include "vm/image/wex_file.h"
#include "vm/image/wex_messages.h"

namespace korv43vm {
namespace {

// Smallest encoded size of each record kind, used to refuse a count that the rest of
// the body cannot hold before anything is allocated.
constexpr size_t kMinVariable = 1 + 4 * 4;
// Address, the 0 byte of an empty name, four words and a checksum: 25 bytes. A type record has
// neither address nor checksum, which leaves 17.
constexpr size_t kMinFunction = 4 + 1 + 4 * 4 + 4;
constexpr size_t kMinFunctionType = 1 + 4 * 4;
constexpr size_t kMinStruct = 1 + 4 * 3;
constexpr size_t kMinGlobal = 1 + 4 * 3;
constexpr size_t kMinInitialValue = 4 * 2;
constexpr size_t kMinLibrary = 1 + 4;
constexpr size_t kMinLibraryFunction = 1 + 4 + 4;
constexpr size_t kMinLibraryArgument = 1 + 4;
constexpr size_t kMinSwitch = 4 * 3;
constexpr size_t kMinCase = 4 * 2;
constexpr size_t kMinText = 1;
// Only the length word: a message is stored with its length and without a terminating 0, so an
// empty one takes 4 bytes.
constexpr size_t kMinMessage = 4;

// Fixed fields after a name are taken as one block when the body holds them all, so the
// common case pays one bounds check; a short body falls back to field-by-field reads,
// which name the field where the body ends.
int32_t WordAt(const uint8_t* p, size_t index)
{
  // Built byte by byte, so p needs no alignment and the host's byte order does not matter: 0A 00
  // 00 00 gives 10, FF FF FF FF gives -1. The caller must have checked that the word lies inside
  // the block.
  p += index * 4;
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The tag has room for four letters and the literal's closing 0; only the four letters are
// compared.
struct ChunkRow {
  char tag[5];
  bool (CWexChunkReader::*read)();
};

}  // namespace

bool CWexChunkReader::ReadChunk(const std::string& tag)
{
  // A new chunk kind needs a row here as well as its reader; the order of the rows has no effect
  // because the tags differ.
  static constexpr ChunkRow kChunks[] = {
      {"CODE", &CWexChunkReader::Code},          {"MSG1", &CWexChunkReader::Messages},
      {"FUNC", &CWexChunkReader::Functions},     {"STRT", &CWexChunkReader::Structs},
      {"MAIN", &CWexChunkReader::Main},          {"MSGF", &CWexChunkReader::MessageFunction},
      {"GLOB", &CWexChunkReader::Globals},       {"GSET", &CWexChunkReader::InitialValues},
      {"HLL0", &CWexChunkReader::Libraries},     {"SWI0", &CWexChunkReader::Switches},
      {"STR0", &CWexChunkReader::Strings},       {"FNAM", &CWexChunkReader::FileNames},
      {"GVER", &CWexChunkReader::GameVersion},   {"VERS", &CWexChunkReader::Version},
      {"FNCT", &CWexChunkReader::FunctionTypes}, {"DELG", &CWexChunkReader::DelegateTypes},
      {"KEYC", &CWexChunkReader::KeyCode},       {"OBJG", &CWexChunkReader::Groups},
  };
  for (const auto& row : kChunks)
    if (tag.size() == 4 && std::memcmp(tag.data(), row.tag, 4) == 0) return (this->*row.read)();
  // The tag is shown as text; it ends at its first NUL like any C text would.
  const std::string shown(tag.c_str());
  // An unknown chunk cannot be stepped over, because a tag is followed directly by the chunk's
  // contents with no common length field.
  return m_image.Fail(
      wexmsg::Format(wexmsg::UnknownChunk(), filesystem::ShownPath(m_image.m_path).c_str(), shown.c_str()));
}

// Reads a record count and checks it against the bytes left. Zero and negative counts pass
// unchecked, so each caller has to deal with them before using n as a size.
bool CWexChunkReader::Count(int32_t* n, size_t minRecordSize, const char* field)
{
  if (!m_in.I32(*n, field)) return false;
  return *n <= 0 || m_in.CheckCount(static_cast<uint64_t>(*n), minRecordSize, field);
}

bool CWexChunkReader::Code()
{
  int32_t length;
  if (!m_in.I32(length, "CODE length")) return false;
  if (length < 0) return m_in.Fail("CODE length", "negative");
  std::span<const uint8_t> bytes;
  if (!m_in.Take(static_cast<size_t>(length), bytes, "CODE bytes")) return false;
  // An empty CODE chunk leaves the code of an earlier one in place; a non-empty one replaces it.
  if (length == 0) return true;
  m_image.m_code = bytes;
  return true;
}

// The reserved word is read and checked even when the count is 0, since it is part of the chunk
// either way. A count of 0 or less then keeps the messages already held.
bool CWexChunkReader::Messages()
{
  int32_t n, zero;
  if (!Count(&n, kMinMessage, "MSG1 count") || !m_in.I32(zero, "MSG1 reserved word")) return false;
  if (zero != 0) return m_in.Fail("MSG1 reserved word", "not 0");
  if (n <= 0) return true;
  m_image.m_messages.Clear();
  for (int32_t i = 0; i < n; ++i) {
    int32_t length;
    std::span<const uint8_t> stored;
    if (!m_in.I32(length, "message length")) return false;
    if (length < 0) return m_in.Fail("message length", "negative");
    if (!m_in.Take(static_cast<size_t>(length), stored, "message text")) return false;
    // The bytes go in still scrambled; CMessageTextList::GetText restores them. Unscrambling here
    // as well would garble the result.
    m_image.m_messages.Add(std::string(stored.begin(), stored.end()));
  }
  return true;
}

// Steps over one variable record and points v at it. The name is followed by four words (type,
// struct type, attribute, has-default flag) and, if the flag is set, by a default whose size
// depends on the type.
bool CWexChunkReader::Variable(CVariable* v)
{
  // The record is checked whole here; the variable then reads its fields from it.
  std::string_view name;
  int32_t type, structType, attribute, flag;
  if (!ReadTextView(m_in, name, "variable name")) return false;
  std::span<const uint8_t> words;
  if (m_in.Remaining() >= 16 && m_in.Take(16, words, "variable type")) {
    // Words 1 and 2 are passed over; only the type and the flag decide how many bytes follow.
    type = WordAt(words.data(), 0);
    flag = WordAt(words.data(), 3);
  } else if (!m_in.I32(type, "variable type") || !m_in.I32(structType, "variable struct type") ||
             !m_in.I32(attribute, "variable attribute") || !m_in.I32(flag, "variable has-default flag")) {
    return false;
  }
  *v = CVariable(name.data());
  if (flag == 0) return true;
  int32_t intValue;
  float floatValue;
  std::string_view textValue;
  // The default is read to check it and to move past it; its value is not kept here. With the flag
  // set, type 10 takes 4 more bytes, type 12 a text up to its 0, and type 13 nothing.
  switch (type) {
  case kTypeInt:
  case kTypeBool: return m_in.I32(intValue, "variable default");
  case kTypeFloat: return m_in.F32(floatValue, "variable default");
  case kTypeString: return ReadTextView(m_in, textValue, "variable default");
  default: return true;
  }
}

bool CWexChunkReader::Variables(int32_t count, std::span<const CVariable>* out)
{
  *out = {};
  // No records follow a count of 0 or less, and the caller gets an empty list.
  if (count <= 0) return true;
  // Has to come before Allocate, which relies on its caller to have limited the count.
  if (!m_in.CheckCount(static_cast<uint64_t>(count), kMinVariable, "variable count")) return false;
  const std::span<CVariable> list = m_image.m_variables.Allocate(static_cast<size_t>(count));
  *out = list;
  // The caller's list already covers all records, so after a failure the ones not reached are
  // still default records.
  for (auto& v : list)
    if (!Variable(&v)) return false;
  return true;
}

// Reads one record of FUNC, or of FNCT and DELG when withAddress is false. Those two store no
// address and no checksum, so fixed values are filled in to leave no field unset.
bool CWexChunkReader::Function(CFunction* f, bool withAddress)
{
  if (withAddress) {
    if (!m_in.I32(f->address, "function address")) return false;
  } else {
    f->address = 0;
    f->crc = 0xFFFFFFFFu;
  }
  std::string_view name;
  if (!ReadTextView(m_in, name, "function name")) return false;
  f->name = name;
  // Four words, plus the checksum as word 4 for a FUNC record.
  const size_t fixed = withAddress ? 20 : 16;
  std::span<const uint8_t> words;
  if (m_in.Remaining() >= fixed && m_in.Take(fixed, words, "function result type")) {
    f->resultType = WordAt(words.data(), 0);
    f->resultStruct = WordAt(words.data(), 1);
    f->argumentSlots = WordAt(words.data(), 2);
    f->variableCount = WordAt(words.data(), 3);
    if (withAddress) f->crc = static_cast<uint32_t>(WordAt(words.data(), 4));
  } else {
    if (!m_in.I32(f->resultType, "function result type") || !m_in.I32(f->resultStruct, "function result struct") ||
        !m_in.I32(f->argumentSlots, "function argument slots") ||
        !m_in.I32(f->variableCount, "function variable count"))
      return false;
    // The checksum sits between the variable count and the variables, so it must be taken before
    // Variables runs.
    if (withAddress && !m_in.U32(f->crc, "function checksum")) return false;
  }
  std::span<const CVariable> variables;
  const bool ok = Variables(f->variableCount, &variables);
  // Set on failure too, so the record shows whatever list was allocated.
  f->variables = variables;
  return ok;
}

// Loads the function list and prepares the look-up by start address. A later FUNC chunk with a
// positive count replaces the whole list and its address table.
bool CWexChunkReader::Functions()
{
  auto& image = m_image;
  // Gives the image a general error text; the byte reader's own error is picked up separately by
  // ParseBody.
  auto truncated = [&] {
    return image.Fail(wexmsg::Format(wexmsg::ChunkFailed(), filesystem::ShownPath(image.m_path).c_str()));
  };
  int32_t n;
  if (!m_in.I32(n, "FUNC count")) return false;
  if (n == 0 || n < 0) return true;  // zero, or the top bit set: the list stays
  if (!m_in.CheckCount(static_cast<uint64_t>(n), kMinFunction, "FUNC count")) return truncated();
  image.m_functions.clear();
  image.m_functionByAddress.clear();
  image.m_functions.resize(static_cast<size_t>(n));
  image.m_namedFunctions = 0;
  bool ok = true;
  bool ascending = true;  // start addresses strictly rising
  for (int32_t i = 0; ok && i < n; ++i) {
    CFunction& f = image.m_functions[i];
    ok = Function(&f, true);
    if (!ok) break;
    f.number = i;
    // Counts the records read whole, so after a failure it stops short of the broken one although
    // the list already has its full size.
    image.m_namedFunctions = static_cast<size_t>(i) + 1;
    // Equal addresses also clear the flag, because duplicates need the separate table below.
    if (i > 0 && f.address <= image.m_functions[i - 1].address) ascending = false;
  }
  image.m_functionsAscending = ok && ascending;
  // Functions usually come in strictly rising address order, and then the functions are
  // their own address list; otherwise (start, number) pairs are sorted once, and of
  // equal starts the later function stays, as a keyed assignment would leave.
  if (!ok || image.m_functionsAscending) return ok || truncated();
  // Reached only when every record was read but the addresses do not strictly rise.
  auto& byAddress = image.m_functionByAddress;
  byAddress.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) byAddress.emplace_back(image.m_functions[i].address, i);
  const auto byStart = [](const auto& a, const auto& b) { return a.first < b.first; };
  // The sort must be stable: equal starts stay in file order, which the loop below needs to let
  // the later function win.
  if (!std::is_sorted(byAddress.begin(), byAddress.end(), byStart))
    std::stable_sort(byAddress.begin(), byAddress.end(), byStart);
  // Squeezes out duplicates in place. Starts 10, 4, 10 of functions 0, 1, 2 sort to (4,1), (10,0),
  // (10,2) and end as (4,1), (10,2).
  size_t kept = 0;
  for (size_t i = 0; i < byAddress.size(); ++i) {
    if (kept > 0 && byAddress[kept - 1].first == byAddress[i].first)
      byAddress[kept - 1] = byAddress[i];
    else
      byAddress[kept++] = byAddress[i];
  }
  byAddress.resize(kept);
  return ok || truncated();
}

// Shared by FNCT and DELG. The word before the count is read only to get past it. A positive count
// replaces the list, any other count leaves it alone.
bool CWexChunkReader::TypeList(std::vector<CFunction>* list)
{
  int32_t skipped, n;
  if (!m_in.I32(skipped, "type list word") || !Count(&n, kMinFunctionType, "type count")) return false;
  if (n <= 0) return true;
  list->clear();
  list->resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (!Function(&(*list)[i], false)) return false;
    (*list)[i].number = i;
  }
  return true;
}

bool CWexChunkReader::FunctionTypes() { return TypeList(&m_image.m_functionTypes); }
bool CWexChunkReader::DelegateTypes() { return TypeList(&m_image.m_delegateTypes); }

// The old list goes before the count is read, so even an STRT chunk with count 0 empties it,
// unlike FUNC.
bool CWexChunkReader::Structs()
{
  int32_t n;
  m_image.m_structs.clear();
  m_image.m_namedStructs = 0;
  if (!Count(&n, kMinStruct, "STRT count")) return false;
  if (n <= 0) return true;
  m_image.m_structs.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    CStruct& s = m_image.m_structs[i];
    int32_t members;
    if (!ReadTextView(m_in, s.name, "struct name") || !m_in.I32(s.constructor, "struct constructor") ||
        !m_in.I32(s.destructor, "struct destructor") || !m_in.I32(members, "struct member count") ||
        !Variables(members, &s.members))
      return false;
    // Raised only after the members are read, so a struct cut off midway is not counted.
    m_image.m_namedStructs = static_cast<size_t>(i) + 1;
  }
  return true;
}

// Each of these four chunks is a single word, and a repeated one overwrites the value before it.
bool CWexChunkReader::Main() { return m_in.I32(m_image.m_main, "MAIN function"); }
bool CWexChunkReader::MessageFunction() { return m_in.I32(m_image.m_messageFunction, "MSGF function"); }
bool CWexChunkReader::GameVersion() { return m_in.I32(m_image.m_gameVersion, "GVER version"); }
bool CWexChunkReader::KeyCode() { return m_in.I32(m_image.m_keyCode, "KEYC code"); }

// Version 8 is the only one accepted; any other ends the load at this chunk.
bool CWexChunkReader::Version()
{
  if (!m_in.I32(m_image.m_imageVersion, "VERS version")) return false;
  if (m_image.m_imageVersion != 8) return m_image.Fail(wexmsg::Format(wexmsg::BadVersion(), m_image.m_imageVersion));
  return true;
}

bool CWexChunkReader::Globals()
{
  // Depends on chunk order: the version is 0 until VERS is read, so a GLOB ahead of it is taken
  // without group words. A record then needs at least 13 bytes, otherwise 17.
  const bool withGroup = m_image.m_imageVersion >= 5;
  int32_t n;
  m_image.m_globals.clear();
  if (!Count(&n, kMinGlobal + (withGroup ? 4 : 0), "GLOB count")) return false;
  if (n <= 0) return true;
  m_image.m_globals.resize(static_cast<size_t>(n));
  for (auto& g : m_image.m_globals) {
    if (!ReadTextView(m_in, g.name, "global name") || !m_in.I32(g.type, "global type") ||
        !m_in.I32(g.structType, "global struct type") || !m_in.I32(g.attribute, "global attribute"))
      return false;
    if (withGroup && !m_in.I32(g.group, "global group")) return false;
  }
  return true;
}

// Reads the GSET records, whose value is a word, a float or a text depending on the type before
// it. A positive count replaces the earlier values.
bool CWexChunkReader::InitialValues()
{
  int32_t n;
  if (!Count(&n, kMinInitialValue, "GSET count")) return false;
  if (n <= 0) return true;
  m_image.m_initialValues.clear();
  m_image.m_initialValues.resize(static_cast<size_t>(n));
  for (auto& v : m_image.m_initialValues) {
    if (!m_in.I32(v.global, "initial value global") || !m_in.I32(v.type, "initial value type")) return false;
    // The reference types listed store one word, just as int and bool do.
    switch (v.type) {
    case kTypeInt:
    case kTypeRefInt:
    case kTypeRefFloat:
    case kTypeRefString:
    case kTypeRefStruct:
    case kTypeRefIntArray:
    case kTypeRefFloatArray:
    case kTypeRefStringArray:
    case kTypeRefStructArray:
    case kTypeBool:
    case kTypeRefBool:
    case kTypeRefBoolArray:
      if (!m_in.I32(v.intValue, "initial value")) return false;
      break;
    case kTypeFloat:
      if (!m_in.F32(v.floatValue, "initial value")) return false;
      break;
    case kTypeString:
      if (!m_in.CString(v.textValue, "initial value")) return false;
      break;
    // The size of a value of another type is unknown, so the records after it could not be found.
    default: return m_image.Fail(wexmsg::Format(wexmsg::BadInitialType(), v.type));
    }
  }
  return true;
}

// Reads libraries, their functions and the argument types. Functions over the argument limit do
// not stop the reading; their messages are gathered and reported together at the end.
bool CWexChunkReader::Libraries()
{
  int32_t n;
  if (!Count(&n, kMinLibrary, "HLL0 count")) return false;
  std::string overLimit;
  if (n > 0) {
    m_image.m_libraries.clear();
    m_image.m_libraries.resize(static_cast<size_t>(n));
    for (auto& library : m_image.m_libraries) {
      int32_t functions;
      if (!m_in.CString(library.name, "library name") ||
          !Count(&functions, kMinLibraryFunction, "library function count"))
        return false;
      // A library without functions is kept, with its name and an empty list.
      if (functions <= 0) continue;
      library.functions.resize(static_cast<size_t>(functions));
      for (int32_t i = 0; i < functions; ++i) {
        CLibraryFunction& f = library.functions[i];
        f.index = i;
        int32_t arguments;
        if (!m_in.CString(f.name, "library function name") || !m_in.I32(f.resultType, "library function result") ||
            !Count(&arguments, kMinLibraryArgument, "library argument count"))
          return false;
        // A negative count is reported too; the argument loop then runs zero times.
        if (arguments < 0 || arguments > kMaxLibraryArguments)
          overLimit += wexmsg::Format(wexmsg::TooManyArguments(), library.name.c_str(), f.name.c_str(), arguments);
        for (int32_t a = 0; a < arguments; ++a) {
          std::string dropped;
          int32_t type;
          if (!m_in.CString(dropped, "library argument name") || !m_in.I32(type, "library argument type")) return false;
          // Arguments past the limit are still read, to stay in step with the body, but their
          // types are dropped.
          if (a < kMaxLibraryArguments) f.argumentTypes.push_back(type);
        }
      }
    }
  }
  if (!overLimit.empty()) return m_image.Fail(overLimit);
  return true;
}

// Reads the switch tables. For string tables the case keys are string numbers, which
// BuildStringSwitches turns into texts once all chunks are in.
bool CWexChunkReader::Switches()
{
  int32_t n;
  if (!Count(&n, kMinSwitch, "SWI0 count")) return false;
  if (n <= 0) return true;
  m_image.m_switches.clear();
  m_image.m_switches.resize(static_cast<size_t>(n));
  for (auto& table : m_image.m_switches) {
    int32_t cases;
    if (!m_in.I32(table.caseType, "switch case type") || !m_in.I32(table.defaultAddress, "switch default") ||
        !Count(&cases, kMinCase, "switch case count"))
      return false;
    for (int32_t i = 0; i < cases; ++i) {
      int32_t key, address;
      if (!m_in.I32(key, "switch case key") || !m_in.I32(address, "switch case address")) return false;
      // A key that occurs twice keeps the address read last.
      table.intCases[key] = address;
    }
  }
  return true;
}

// Checks n texts in a row and hands the pool only their start and number. A count of 0 or less
// leaves the pool as it was.
static bool ReadTextList(fileimage::CByteReader& in, int32_t n, CTextPool* pool)
{
  if (n <= 0) return true;
  // Each text is checked here; the pool finds them again when first asked.
  const char* first = reinterpret_cast<const char*>(in.Rest().data());
  std::string_view text;
  int32_t read = 0;
  while (read < n && ReadTextView(in, text, "text")) ++read;
  // On a failure the pool gets just the texts that passed, so its later search for the starts
  // never runs beyond a checked 0 byte.
  pool->SetRun(first, static_cast<size_t>(read));
  return read == n;
}

bool CWexChunkReader::Strings()
{
  int32_t n;
  // Count has to run first, as it sets n.
  return Count(&n, kMinText, "STR0 count") && ReadTextList(m_in, n, &m_image.m_strings);
}

bool CWexChunkReader::FileNames()
{
  int32_t n;
  return Count(&n, kMinText, "FNAM count") && ReadTextList(m_in, n, &m_image.m_fileNames);
}

// The list is not cleared here, so a repeated OBJG chunk adds its names after those already read.
bool CWexChunkReader::Groups()
{
  int32_t n;
  if (!Count(&n, kMinText, "OBJG count")) return false;
  for (int32_t i = 0; i < n; ++i) {
    std::string name;
    if (!m_in.CString(name, "group name")) return false;
    m_image.m_groupNames.push_back(std::move(name));
  }
  return true;
}

}  // namespace korv43vm
