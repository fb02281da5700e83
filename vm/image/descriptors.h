#pragma once
// In-memory descriptors of a loaded program image: functions and function types,
// variables, structs, initial values of globals, script libraries, switch tables
// and the type table that numbers pages. Filled by the image reader and read-only
// afterwards; every text is CP932 bytes.
//
// Names and variable lists are views of what the image owns (names of its inflated
// body, lists of its one variable store), so they live as long as the image. A name
// view is always followed by a 0 byte in memory. Programs built by hand must keep
// their names and variable lists alive as long as the descriptors in the same way.

#include <cassert>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vm/image/text_pool.h"
#include "vm/image/type_codes.h"

namespace korv43vm {

// One variable of a function or one struct member: a view of its record as an image
// body holds it (the name, a 0 byte, then the type, struct type, third attribute and
// has-default words, then the default, if any), from which every field is taken. One
// pointer, so that the many variables of a large image take few pages. The record must
// live as long as the variable: an image's live in its kept body, those of programs built
// by hand in a CVariableRecords.
class CVariable {
public:
  CVariable() = default;
  // A record checked whole beforehand (as the image reader does).
  explicit CVariable(const char* record) : m_record(record) {}

  int32_t Type() const { return Word(0); }
  std::string_view Name() const { return m_record; }
  // Struct number for struct types and arrays of structs.
  int32_t StructType() const { return Word(1); }
  // Third type attribute; only compared by the signature test.
  int32_t Attribute() const { return Word(2); }
  bool HasDefault() const { return Word(3) != 0; }
  // The default of a variable that has one: types 10 and 47, 11, 12; else 0, 0, "".
  int32_t IntValue() const;
  float FloatValue() const;
  std::string_view TextValue() const;

private:
  // Word n after the name; a variable never set reads -1 words and no default.
  int32_t Word(int n) const;

  const char* m_record = kNoRecord;
  static const char kNoRecord[];
};
static_assert(sizeof(CVariable) == sizeof(const char*));

// Variables of programs built in memory rather than loaded: each record is encoded as an
// image body holds it and kept in place as long as this object.
class CVariableRecords {
public:
  CVariable Add(std::string_view name, int32_t type, int32_t structType = -1, int32_t attribute = -1);

private:
  std::deque<std::string> m_records;
};

// One global (from "GLOB").
struct CGlobal {
  std::string_view name;
  int32_t type = -1;
  int32_t structType = -1;  // struct number for struct types and arrays of structs
  int32_t attribute = -1;   // third type attribute
  int32_t group = -1;       // index into the group names, -1 none
};

// A function name kept as a pointer to its NUL-terminated text, its length taken when
// asked for, so that a function takes fewer bytes. Reads as a std::string_view; a name
// never set reads "". Set only from views followed by a 0 byte (see above).
class CNameText {
public:
  CNameText() = default;
  CNameText(std::string_view name) : m_text(name.data() ? name.data() : "") { assert(m_text[name.size()] == 0); }
  CNameText(const char* text) : m_text(text ? text : "") {}

  operator std::string_view() const { return m_text; }
  const char* data() const { return m_text; }
  size_t size() const { return std::char_traits<char>::length(m_text); }
  bool empty() const { return *m_text == 0; }

  // Found only through a CNameText operand, compared as views.
  friend bool operator==(std::string_view a, std::string_view b) { return a.compare(b) == 0; }

private:
  const char* m_text = "";
};

// A function's variables: a view of the image's variable store with a 32-bit count
// (packed to 4-byte alignment). Reads as a std::span.
#pragma pack(push, 4)
class CVariableList {
public:
  CVariableList() = default;
  // From anything a span of variables takes (a span, a vector), which must outlive it.
  template <class List>
    requires std::is_convertible_v<const List&, std::span<const CVariable>>
  CVariableList(const List& list) : CVariableList(std::span<const CVariable>(list), 0)
  {
  }

  operator std::span<const CVariable>() const { return {m_data, m_size}; }
  const CVariable* data() const { return m_data; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const CVariable* begin() const { return m_data; }
  const CVariable* end() const { return m_data + m_size; }
  CVariableList first(size_t n) const
  {
    assert(n <= m_size);
    return std::span<const CVariable>(m_data, n);
  }
  const CVariable& operator[](size_t i) const
  {
    assert(i < m_size);
    return m_data[i];
  }

private:
  CVariableList(std::span<const CVariable> list, int)
      : m_data(list.data()), m_size(static_cast<uint32_t>(list.size()))
  {
    assert(list.size() <= UINT32_MAX);
  }

  const CVariable* m_data = nullptr;
  uint32_t m_size = 0;
};
#pragma pack(pop)
static_assert(sizeof(CVariableList) == 12);

// A function (from "FUNC") or a function / delegate type (from "FNCT" / "DELG"). 48
// bytes, so that the functions of a large image take few pages.
struct CFunction {
  int32_t number = -1;
  int32_t address = -1;  // byte offset into the code; 0 for types
  CNameText name;
  int32_t resultType = -1;
  int32_t resultStruct = -1;
  int32_t argumentSlots = -1;  // leading variables that receive arguments
  int32_t variableCount = -1;
  uint32_t crc = 0xFFFFFFFFu;
  CVariableList variables;
};
static_assert(sizeof(CFunction) == 48);

struct CStruct {
  std::string_view name;
  int32_t constructor = -1;  // function number, -1 none
  int32_t destructor = -1;
  std::span<const CVariable> members;
};

// Initial value of a global ("GSET").
struct CInitialValue {
  int32_t global = -1;
  int32_t type = -1;
  int32_t intValue = -1;
  float floatValue = 0.0f;
  std::string textValue;
};

inline constexpr int kMaxLibraryArguments = 26;

struct CLibraryFunction {
  int32_t index = -1;  // position within its library
  std::string name;
  int32_t resultType = -1;
  std::vector<int32_t> argumentTypes;  // at most kMaxLibraryArguments
  void* entry = nullptr;               // resolved native entry, set by library binding
};

struct CLibrary {
  std::string name;
  std::vector<CLibraryFunction> functions;
  void* dispatcher = nullptr;  // built-in dispatcher, set by library binding
};

struct CSwitchTable {
  int32_t caseType = -1;  // kSwitchIntCases or kSwitchStringCases
  int32_t defaultAddress = -1;
  std::map<int32_t, int32_t> intCases;       // key -> address (last occurrence wins)
  std::map<std::string, int32_t> textCases;  // string tables, built after loading
};

// Entry of the type table: entry f is function f, entry F+s struct s, entry F+S the
// global area. The index is the type number every page carries. Entries are worked out
// when asked for, not stored.
enum class TypeKind : int32_t { None = -1, Function = 0, Struct = 1, Globals = 2 };

struct CTypeEntry {
  TypeKind kind = TypeKind::None;
  const CFunction* function = nullptr;
  const CStruct* structure = nullptr;
  const std::vector<CGlobal>* globals = nullptr;
};

// A name as a C text, for interfaces that hand out `const char*`: a name view is
// followed by a 0 byte, and a name never set is "".
inline const char* NameText(std::string_view name) { return name.data() ? name.data() : ""; }

// Signature test: result type, result struct, argument slot count and, for every
// argument slot, type, struct and third attribute must match. Names do not count.
bool SameSignature(const CFunction& a, const CFunction& b);

// True when the CP932 name holds an at sign outside a double-byte character.
bool IsMethodName(std::string_view name);

// Display form for call stacks: "S@0" -> "S::S", "S@1" -> "S::~S", "S@2" -> "S::!S",
// "S@Draw" -> "S::Draw". Limited to 4095 bytes.
std::string DisplayFunctionName(std::string_view name);

}  // namespace korv43vm
