#include "vm/image/wex_chunk_reader.h"

#include <cstring>

#include "vm/image/wex_file.h"
#include "vm/image/wex_messages.h"
#include "vm/memory/memory_file.h"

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

bool CWexChunkReader::Count(int32_t* n, size_t minRecordSize) {
  if (!in_.ReadInt32(n)) return false;
  return *n <= 0 || static_cast<size_t>(*n) <= in_.Remaining() / minRecordSize;
}

bool CWexChunkReader::Code() {
  int32_t length;
  if (!in_.ReadInt32(&length) || length < 0 || static_cast<size_t>(length) > in_.Remaining()) return false;
  if (length == 0) return true;
  const uint8_t* bytes = nullptr;
  if (!in_.ReadSpan(static_cast<size_t>(length), &bytes)) return false;
  image_.code_.assign(bytes, bytes + length);
  return true;
}

bool CWexChunkReader::Messages() {
  int32_t n, zero;
  if (!Count(&n, kMinMessage) || !in_.ReadInt32(&zero) || zero != 0) return false;
  if (n <= 0) return true;
  image_.messages_.Clear();
  for (int32_t i = 0; i < n; ++i) {
    int32_t length;
    std::string stored;
    if (!in_.ReadInt32(&length) || length < 0 || !in_.ReadBytes(static_cast<size_t>(length), &stored)) return false;
    image_.messages_.Add(std::move(stored));
  }
  return true;
}

bool CWexChunkReader::Variable(CVariable* v) {
  int32_t flag;
  if (!in_.ReadText(&v->name) || !in_.ReadInt32(&v->type) || !in_.ReadInt32(&v->structType) ||
      !in_.ReadInt32(&v->attribute) || !in_.ReadInt32(&flag))
    return false;
  v->hasDefault = flag != 0;
  if (!v->hasDefault) return true;
  switch (v->type) {
    case kTypeInt:
    case kTypeBool: return in_.ReadInt32(&v->intValue);
    case kTypeFloat: return in_.ReadFloat(&v->floatValue);
    case kTypeString: return in_.ReadText(&v->textValue);
    default: return true;
  }
}

bool CWexChunkReader::Variables(int32_t count, std::vector<CVariable>* out) {
  out->clear();
  if (count <= 0) return true;
  if (static_cast<size_t>(count) > in_.Remaining() / kMinVariable) return false;
  out->resize(static_cast<size_t>(count));
  for (auto& v : *out)
    if (!Variable(&v)) return false;
  return true;
}

bool CWexChunkReader::Function(CFunction* f, bool withAddress) {
  if (withAddress) {
    if (!in_.ReadInt32(&f->address)) return false;
  } else {
    f->address = 0;
    f->crc = 0xFFFFFFFFu;
  }
  if (!in_.ReadText(&f->name) || !in_.ReadInt32(&f->resultType) || !in_.ReadInt32(&f->resultStruct) ||
      !in_.ReadInt32(&f->argumentSlots) || !in_.ReadInt32(&f->variableCount))
    return false;
  if (withAddress && !in_.ReadUInt32(&f->crc)) return false;
  return Variables(f->variableCount, &f->variables);
}

bool CWexChunkReader::Functions() {
  auto& image = image_;
  auto truncated = [&] { return image.Fail(wexmsg::Format(wexmsg::ChunkFailed(), image.path_.c_str())); };
  int32_t n;
  if (!in_.ReadInt32(&n)) return false;
  if (n == 0 || n < 0) return true;  // zero, or the top bit set: the list stays
  if (static_cast<size_t>(n) > in_.Remaining() / kMinFunction) return truncated();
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
  if (!in_.ReadInt32(&skipped) || !Count(&n, kMinFunctionType)) return false;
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
  if (!Count(&n, kMinStruct)) return false;
  if (n <= 0) return true;
  image_.structs_.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    CStruct& s = image_.structs_[i];
    int32_t members;
    if (!in_.ReadText(&s.name) || !in_.ReadInt32(&s.constructor) || !in_.ReadInt32(&s.destructor) ||
        !in_.ReadInt32(&members) || !Variables(members, &s.members))
      return false;
    image_.structByName_[s.name] = i;
  }
  return true;
}

bool CWexChunkReader::Main() { return in_.ReadInt32(&image_.main_); }
bool CWexChunkReader::MessageFunction() { return in_.ReadInt32(&image_.messageFunction_); }
bool CWexChunkReader::GameVersion() { return in_.ReadInt32(&image_.gameVersion_); }
bool CWexChunkReader::KeyCode() { return in_.ReadInt32(&image_.keyCode_); }

bool CWexChunkReader::Version() {
  if (!in_.ReadInt32(&image_.imageVersion_)) return false;
  if (image_.imageVersion_ != 8) return image_.Fail(wexmsg::Format(wexmsg::BadVersion(), image_.imageVersion_));
  return true;
}

bool CWexChunkReader::Globals() {
  const bool withGroup = image_.imageVersion_ >= 5;
  int32_t n;
  image_.globals_.clear();
  if (!Count(&n, kMinGlobal + (withGroup ? 4 : 0))) return false;
  if (n <= 0) return true;
  image_.globals_.resize(static_cast<size_t>(n));
  for (auto& g : image_.globals_) {
    if (!in_.ReadText(&g.name) || !in_.ReadInt32(&g.type) || !in_.ReadInt32(&g.structType) ||
        !in_.ReadInt32(&g.attribute))
      return false;
    if (withGroup && !in_.ReadInt32(&g.group)) return false;
  }
  return true;
}

bool CWexChunkReader::InitialValues() {
  int32_t n;
  if (!Count(&n, kMinInitialValue)) return false;
  if (n <= 0) return true;
  image_.initialValues_.clear();
  image_.initialValues_.resize(static_cast<size_t>(n));
  for (auto& v : image_.initialValues_) {
    if (!in_.ReadInt32(&v.global) || !in_.ReadInt32(&v.type)) return false;
    switch (v.type) {
      case kTypeInt: case kTypeRefInt: case kTypeRefFloat: case kTypeRefString: case kTypeRefStruct:
      case kTypeRefIntArray: case kTypeRefFloatArray: case kTypeRefStringArray: case kTypeRefStructArray:
      case kTypeBool: case kTypeRefBool: case kTypeRefBoolArray:
        if (!in_.ReadInt32(&v.intValue)) return false;
        break;
      case kTypeFloat:
        if (!in_.ReadFloat(&v.floatValue)) return false;
        break;
      case kTypeString:
        if (!in_.ReadText(&v.textValue)) return false;
        break;
      default:
        return image_.Fail(wexmsg::Format(wexmsg::BadInitialType(), v.type));
    }
  }
  return true;
}

bool CWexChunkReader::Libraries() {
  int32_t n;
  if (!Count(&n, kMinLibrary)) return false;
  std::string overLimit;
  if (n > 0) {
    image_.libraries_.clear();
    image_.libraries_.resize(static_cast<size_t>(n));
    for (auto& library : image_.libraries_) {
      int32_t functions;
      if (!in_.ReadText(&library.name) || !Count(&functions, kMinLibraryFunction)) return false;
      if (functions <= 0) continue;
      library.functions.resize(static_cast<size_t>(functions));
      for (int32_t i = 0; i < functions; ++i) {
        CLibraryFunction& f = library.functions[i];
        f.index = i;
        int32_t arguments;
        if (!in_.ReadText(&f.name) || !in_.ReadInt32(&f.resultType) || !Count(&arguments, kMinLibraryArgument))
          return false;
        if (arguments < 0 || arguments > kMaxLibraryArguments)
          overLimit += wexmsg::Format(wexmsg::TooManyArguments(), library.name.c_str(), f.name.c_str(), arguments);
        for (int32_t a = 0; a < arguments; ++a) {
          std::string dropped;
          int32_t type;
          if (!in_.ReadText(&dropped) || !in_.ReadInt32(&type)) return false;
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
  if (!Count(&n, kMinSwitch)) return false;
  if (n <= 0) return true;
  image_.switches_.clear();
  image_.switches_.resize(static_cast<size_t>(n));
  for (auto& table : image_.switches_) {
    int32_t cases;
    if (!in_.ReadInt32(&table.caseType) || !in_.ReadInt32(&table.defaultAddress) || !Count(&cases, kMinCase))
      return false;
    for (int32_t i = 0; i < cases; ++i) {
      int32_t key, address;
      if (!in_.ReadInt32(&key) || !in_.ReadInt32(&address)) return false;
      table.intCases[key] = address;
    }
  }
  return true;
}

static bool ReadTextList(CMemoryImageAnalyser& in, int32_t n, CTextPool* pool) {
  if (n <= 0) return true;
  pool->Clear();
  std::string text;
  for (int32_t i = 0; i < n; ++i) {
    if (!in.ReadText(&text)) return false;
    pool->Add(text.data(), text.size());
  }
  return true;
}

bool CWexChunkReader::Strings() {
  int32_t n;
  return Count(&n, kMinText) && ReadTextList(in_, n, &image_.strings_);
}

bool CWexChunkReader::FileNames() {
  int32_t n;
  return Count(&n, kMinText) && ReadTextList(in_, n, &image_.fileNames_);
}

bool CWexChunkReader::Groups() {
  int32_t n;
  if (!Count(&n, kMinText)) return false;
  for (int32_t i = 0; i < n; ++i) {
    std::string name;
    if (!in_.ReadText(&name)) return false;
    image_.groupNames_.push_back(std::move(name));
  }
  return true;
}

}  // namespace korv43vm
