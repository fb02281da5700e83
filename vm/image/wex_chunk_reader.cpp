#include "vm/image/wex_chunk_reader.h"

#include <cstring>

#include "foundation/fileimage/byte_reader.h"
#include "vm/image/wex_file.h"
#include "vm/image/wex_messages.h"

namespace korv43vm {
namespace {

// Smallest encoded size of each record kind, used to refuse a count that the rest of
// the body cannot hold before anything is allocated.
constexpr size_t kMinVariable = 1 + 4 * 4;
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
constexpr size_t kMinMessage = 4;

struct ChunkRow {
  char tag[5];
  bool (CWexChunkReader::*read)();
};

}  // namespace

bool CWexChunkReader::ReadChunk(const std::string& tag) {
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
  return image_.Fail(wexmsg::Format(wexmsg::UnknownChunk(), image_.path_.c_str(), shown.c_str()));
}

bool CWexChunkReader::Count(int32_t* n, size_t minRecordSize, const char* field) {
  if (!in_.I32(*n, field)) return false;
  return *n <= 0 || in_.CheckCount(static_cast<uint64_t>(*n), minRecordSize, field);
}

bool CWexChunkReader::Code() {
  int32_t length;
  if (!in_.I32(length, "CODE length")) return false;
  if (length < 0) return in_.Fail("CODE length", "negative");
  std::span<const uint8_t> bytes;
  if (!in_.Take(static_cast<size_t>(length), bytes, "CODE bytes")) return false;
  if (length == 0) return true;
  image_.code_.assign(bytes.begin(), bytes.end());
  return true;
}

bool CWexChunkReader::Messages() {
  int32_t n, zero;
  if (!Count(&n, kMinMessage, "MSG1 count") || !in_.I32(zero, "MSG1 reserved word")) return false;
  if (zero != 0) return in_.Fail("MSG1 reserved word", "not 0");
  if (n <= 0) return true;
  image_.messages_.Clear();
  for (int32_t i = 0; i < n; ++i) {
    int32_t length;
    std::span<const uint8_t> stored;
    if (!in_.I32(length, "message length")) return false;
    if (length < 0) return in_.Fail("message length", "negative");
    if (!in_.Take(static_cast<size_t>(length), stored, "message text")) return false;
    image_.messages_.Add(std::string(stored.begin(), stored.end()));
  }
  return true;
}

bool CWexChunkReader::Variable(CVariable* v) {
  int32_t flag;
  if (!in_.CString(v->name, "variable name") || !in_.I32(v->type, "variable type") ||
      !in_.I32(v->structType, "variable struct type") || !in_.I32(v->attribute, "variable attribute") ||
      !in_.I32(flag, "variable has-default flag"))
    return false;
  v->hasDefault = flag != 0;
  if (!v->hasDefault) return true;
  switch (v->type) {
    case kTypeInt:
    case kTypeBool: return in_.I32(v->intValue, "variable default");
    case kTypeFloat: return in_.F32(v->floatValue, "variable default");
    case kTypeString: return in_.CString(v->textValue, "variable default");
    default: return true;
  }
}

bool CWexChunkReader::Variables(int32_t count, std::vector<CVariable>* out) {
  out->clear();
  if (count <= 0) return true;
  if (!in_.CheckCount(static_cast<uint64_t>(count), kMinVariable, "variable count")) return false;
  out->resize(static_cast<size_t>(count));
  for (auto& v : *out)
    if (!Variable(&v)) return false;
  return true;
}

bool CWexChunkReader::Function(CFunction* f, bool withAddress) {
  if (withAddress) {
    if (!in_.I32(f->address, "function address")) return false;
  } else {
    f->address = 0;
    f->crc = 0xFFFFFFFFu;
  }
  if (!in_.CString(f->name, "function name") || !in_.I32(f->resultType, "function result type") ||
      !in_.I32(f->resultStruct, "function result struct") || !in_.I32(f->argumentSlots, "function argument slots") ||
      !in_.I32(f->variableCount, "function variable count"))
    return false;
  if (withAddress && !in_.U32(f->crc, "function checksum")) return false;
  return Variables(f->variableCount, &f->variables);
}

bool CWexChunkReader::Functions() {
  auto& image = image_;
  auto truncated = [&] { return image.Fail(wexmsg::Format(wexmsg::ChunkFailed(), image.path_.c_str())); };
  int32_t n;
  if (!in_.I32(n, "FUNC count")) return false;
  if (n == 0 || n < 0) return true;  // zero, or the top bit set: the list stays
  if (!in_.CheckCount(static_cast<uint64_t>(n), kMinFunction, "FUNC count")) return truncated();
  image.functions_.clear();
  image.functionByName_.clear();
  image.functionByAddress_.clear();
  image.functions_.resize(static_cast<size_t>(n));
  image.functionByName_.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    CFunction& f = image.functions_[i];
    if (!Function(&f, true)) return truncated();
    f.number = i;
    image.functionByName_[f.name] = i;
    image.functionByAddress_[f.address] = i;
  }
  return true;
}

bool CWexChunkReader::TypeList(std::vector<CFunction>* list) {
  int32_t skipped, n;
  if (!in_.I32(skipped, "type list word") || !Count(&n, kMinFunctionType, "type count")) return false;
  if (n <= 0) return true;
  list->clear();
  list->resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (!Function(&(*list)[i], false)) return false;
    (*list)[i].number = i;
  }
  return true;
}

bool CWexChunkReader::FunctionTypes() { return TypeList(&image_.functionTypes_); }
bool CWexChunkReader::DelegateTypes() { return TypeList(&image_.delegateTypes_); }

bool CWexChunkReader::Structs() {
  int32_t n;
  image_.structs_.clear();
  image_.structByName_.clear();
  if (!Count(&n, kMinStruct, "STRT count")) return false;
  if (n <= 0) return true;
  image_.structs_.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    CStruct& s = image_.structs_[i];
    int32_t members;
    if (!in_.CString(s.name, "struct name") || !in_.I32(s.constructor, "struct constructor") ||
        !in_.I32(s.destructor, "struct destructor") || !in_.I32(members, "struct member count") ||
        !Variables(members, &s.members))
      return false;
    image_.structByName_[s.name] = i;
  }
  return true;
}

bool CWexChunkReader::Main() { return in_.I32(image_.main_, "MAIN function"); }
bool CWexChunkReader::MessageFunction() { return in_.I32(image_.messageFunction_, "MSGF function"); }
bool CWexChunkReader::GameVersion() { return in_.I32(image_.gameVersion_, "GVER version"); }
bool CWexChunkReader::KeyCode() { return in_.I32(image_.keyCode_, "KEYC code"); }

bool CWexChunkReader::Version() {
  if (!in_.I32(image_.imageVersion_, "VERS version")) return false;
  if (image_.imageVersion_ != 8) return image_.Fail(wexmsg::Format(wexmsg::BadVersion(), image_.imageVersion_));
  return true;
}

bool CWexChunkReader::Globals() {
  const bool withGroup = image_.imageVersion_ >= 5;
  int32_t n;
  image_.globals_.clear();
  if (!Count(&n, kMinGlobal + (withGroup ? 4 : 0), "GLOB count")) return false;
  if (n <= 0) return true;
  image_.globals_.resize(static_cast<size_t>(n));
  for (auto& g : image_.globals_) {
    if (!in_.CString(g.name, "global name") || !in_.I32(g.type, "global type") ||
        !in_.I32(g.structType, "global struct type") || !in_.I32(g.attribute, "global attribute"))
      return false;
    if (withGroup && !in_.I32(g.group, "global group")) return false;
  }
  return true;
}

bool CWexChunkReader::InitialValues() {
  int32_t n;
  if (!Count(&n, kMinInitialValue, "GSET count")) return false;
  if (n <= 0) return true;
  image_.initialValues_.clear();
  image_.initialValues_.resize(static_cast<size_t>(n));
  for (auto& v : image_.initialValues_) {
    if (!in_.I32(v.global, "initial value global") || !in_.I32(v.type, "initial value type")) return false;
    switch (v.type) {
      case kTypeInt: case kTypeRefInt: case kTypeRefFloat: case kTypeRefString: case kTypeRefStruct:
      case kTypeRefIntArray: case kTypeRefFloatArray: case kTypeRefStringArray: case kTypeRefStructArray:
      case kTypeBool: case kTypeRefBool: case kTypeRefBoolArray:
        if (!in_.I32(v.intValue, "initial value")) return false;
        break;
      case kTypeFloat:
        if (!in_.F32(v.floatValue, "initial value")) return false;
        break;
      case kTypeString:
        if (!in_.CString(v.textValue, "initial value")) return false;
        break;
      default:
        return image_.Fail(wexmsg::Format(wexmsg::BadInitialType(), v.type));
    }
  }
  return true;
}

bool CWexChunkReader::Libraries() {
  int32_t n;
  if (!Count(&n, kMinLibrary, "HLL0 count")) return false;
  std::string overLimit;
  if (n > 0) {
    image_.libraries_.clear();
    image_.libraries_.resize(static_cast<size_t>(n));
    for (auto& library : image_.libraries_) {
      int32_t functions;
      if (!in_.CString(library.name, "library name") ||
          !Count(&functions, kMinLibraryFunction, "library function count"))
        return false;
      if (functions <= 0) continue;
      library.functions.resize(static_cast<size_t>(functions));
      for (int32_t i = 0; i < functions; ++i) {
        CLibraryFunction& f = library.functions[i];
        f.index = i;
        int32_t arguments;
        if (!in_.CString(f.name, "library function name") || !in_.I32(f.resultType, "library function result") ||
            !Count(&arguments, kMinLibraryArgument, "library argument count"))
          return false;
        if (arguments < 0 || arguments > kMaxLibraryArguments)
          overLimit += wexmsg::Format(wexmsg::TooManyArguments(), library.name.c_str(), f.name.c_str(), arguments);
        for (int32_t a = 0; a < arguments; ++a) {
          std::string dropped;
          int32_t type;
          if (!in_.CString(dropped, "library argument name") || !in_.I32(type, "library argument type"))
            return false;
          if (a < kMaxLibraryArguments) f.argumentTypes.push_back(type);
        }
      }
    }
  }
  if (!overLimit.empty()) return image_.Fail(overLimit);
  return true;
}

bool CWexChunkReader::Switches() {
  int32_t n;
  if (!Count(&n, kMinSwitch, "SWI0 count")) return false;
  if (n <= 0) return true;
  image_.switches_.clear();
  image_.switches_.resize(static_cast<size_t>(n));
  for (auto& table : image_.switches_) {
    int32_t cases;
    if (!in_.I32(table.caseType, "switch case type") || !in_.I32(table.defaultAddress, "switch default") ||
        !Count(&cases, kMinCase, "switch case count"))
      return false;
    for (int32_t i = 0; i < cases; ++i) {
      int32_t key, address;
      if (!in_.I32(key, "switch case key") || !in_.I32(address, "switch case address")) return false;
      table.intCases[key] = address;
    }
  }
  return true;
}

static bool ReadTextList(fileimage::CByteReader& in, int32_t n, CTextPool* pool) {
  if (n <= 0) return true;
  pool->Clear();
  std::string text;
  for (int32_t i = 0; i < n; ++i) {
    if (!in.CString(text, "text")) return false;
    pool->Add(text.data(), text.size());
  }
  return true;
}

bool CWexChunkReader::Strings() {
  int32_t n;
  return Count(&n, kMinText, "STR0 count") && ReadTextList(in_, n, &image_.strings_);
}

bool CWexChunkReader::FileNames() {
  int32_t n;
  return Count(&n, kMinText, "FNAM count") && ReadTextList(in_, n, &image_.fileNames_);
}

bool CWexChunkReader::Groups() {
  int32_t n;
  if (!Count(&n, kMinText, "OBJG count")) return false;
  for (int32_t i = 0; i < n; ++i) {
    std::string name;
    if (!in_.CString(name, "group name")) return false;
    image_.groupNames_.push_back(std::move(name));
  }
  return true;
}

}  // namespace korv43vm
