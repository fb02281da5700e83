/*
 * Collects a program's declarations and code, then turns them into the chunks of an image.
 * Declarations go into vectors where an item's position is its number, while code grows in one
 * byte stream shared by all functions. Emit leaves a zero word for each operand and records a
 * fixup; BuildBody resolves the fixups in code order, patches a copy of the code and writes the
 * tables. Resolving can add strings, messages and files, so those tables are written only after
 * it. Names are looked up at build time, so an instruction can refer to something declared after
 * it.
 */
#include "testsupport/wex/assembler.h"

#include <cstdlib>
#include <cstring>

#include "vm/image/type_codes.h"
#include "vm/opcodes.h"

namespace testsupport::wex {
namespace {

// One type code for each form of a base type; -1 marks a form that does not exist, which
// ParseTypeText turns into an error.
struct BaseType {
  const char* name;
  int32_t plain, array, ref, refArray;
};

// Type codes by base name; structs use the "struct" row.
constexpr BaseType kBaseTypes[] = {
    {"int", 10, 14, 18, 22},  {"float", 11, 15, 19, 23},    {"string", 12, 16, 20, 24}, {"struct", 13, 17, 21, 25},
    {"bool", 47, 50, 51, 52}, {"delegate", 63, 66, 67, 68}, {"void", 0, -1, -1, -1},
};

std::string Trim(std::string s)
{
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Base 0 accepts decimal, 0x hex and octal with a leading zero, so "010" gives 8. The range runs
// from INT32_MIN to UINT32_MAX so that words can be written unsigned: "0xFFFFFFFF" is stored as
// -1. Trailing characters or a value out of range return false and leave *out alone.
bool ParseInt(const std::string& text, int32_t* out)
{
  if (text.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (*end != '\0' || v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return false;
  *out = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

// Copies the bits rather than converting the value: 1.0f gives 0x3F800000, not 1.
int32_t FloatBits(float f)
{
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

}  // namespace

// Strips "ref " from the front, then "[]" from the end, and looks up what is left. "ref int[]"
// becomes "int" with both flags set and gives 22; "ref Foo" gives 21 with Foo as the struct name.
ParsedType ParseTypeText(const std::string& raw)
{
  std::string text = Trim(raw);
  bool ref = false, array = false;
  if (text.rfind("ref ", 0) == 0) {
    ref = true;
    text = Trim(text.substr(4));
  }
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "[]") == 0) {
    array = true;
    text = Trim(text.substr(0, text.size() - 2));
  }
  if (text.empty()) throw AsmError("empty type");
  ParsedType out;
  int32_t number;
  // A bare number is taken as the type code itself, but only without "ref" or "[]", since those
  // choose a column of a named row.
  if (!ref && !array && ParseInt(text, &number)) {
    out.code = number;
    return out;
  }
  const BaseType* base = nullptr;
  for (const auto& b : kBaseTypes)
    if (text == b.name) base = &b;
  if (!base) {
    // Index 3 must stay the "struct" row. Any unknown word is taken as a struct name here without
    // checking that it exists, because the struct may be declared later; MakeVariable does that
    // check during the build.
    base = &kBaseTypes[3];
    out.structName = text;
  }
  out.code = ref ? (array ? base->refArray : base->ref) : (array ? base->array : base->plain);
  // Reached for forms marked -1 in the table, such as "void[]" or "ref void".
  if (out.code < 0) throw AsmError("no such type: " + raw);
  return out;
}

// Member types stay as text until the build, so a member can name a struct declared later. A
// repeated name is not rejected: it takes a new number, and StructNumber finds the latest one.
void Assembler::Struct(const std::string& name, std::vector<VarDecl> members)
{
  m_structs.emplace_back(name, std::move(members));
}

void Assembler::Global(VarDecl global, const std::string& group)
{
  // Registers the group now, so that BuildBody's lookup of the group name finds a number for the
  // global.
  if (!group.empty()) Group(group);
  m_globals.push_back({std::move(global), group});
}

int Assembler::Group(const std::string& name)
{
  const int n = Find(m_groups, name);
  if (n >= 0) return n;
  m_groups.push_back(name);
  return static_cast<int>(m_groups.size()) - 1;
}

int Assembler::String(const std::string& text)
{
  const int n = Find(m_strings, text);
  if (n >= 0) return n;
  m_strings.push_back(text);
  return static_cast<int>(m_strings.size()) - 1;
}

int Assembler::Message(const std::string& text)
{
  m_messages.push_back(text);
  return static_cast<int>(m_messages.size()) - 1;
}

int Assembler::File(const std::string& name)
{
  const int n = Find(m_files, name);
  if (n >= 0) return n;
  m_files.push_back(name);
  return static_cast<int>(m_files.size()) - 1;
}

// m_libraries and m_libraryDecls run in parallel: the same index must mean the same library in
// both, so they are only extended together. The function list in m_libraries stays empty, and
// BuildBody fills its records from the declarations.
void Assembler::Library(const std::string& name, std::vector<LibraryFunctionDecl> functions)
{
  m_libraries.push_back({name, {}});
  m_libraryDecls.push_back(std::move(functions));
}

void Assembler::FunctionType(const std::string& name, const std::string& result, std::vector<VarDecl> args)
{
  m_functionTypes.push_back({name, result, std::move(args)});
}

void Assembler::DelegateType(const std::string& name, const std::string& result, std::vector<VarDecl> args)
{
  m_delegateTypes.push_back({name, result, std::move(args)});
}

void Assembler::Switch(const std::string& name, const std::string& caseType, const std::string& defaultLabel,
                       std::vector<SwitchCaseDecl> cases)
{
  // Only the case type is checked here. Labels and case keys are checked in BuildBody, once the
  // labels are known.
  if (caseType != "int" && caseType != "string") throw AsmError("switch case type must be int or string");
  m_switches.push_back({name, caseType, defaultLabel, std::move(cases)});
}

// The address is the current code size, so the function starts at the next byte emitted. Later
// instructions and locals belong to it until the next call to Function.
void Assembler::Function(const std::string& name, const std::string& result, std::vector<VarDecl> args, uint32_t crc)
{
  FunctionDecl f;
  f.name = name;
  f.result = result;
  f.args = std::move(args);
  f.crc = crc;
  f.address = static_cast<int32_t>(m_code.Size());
  m_functions.push_back(std::move(f));
}

void Assembler::Local(VarDecl local)
{
  if (m_functions.empty()) throw AsmError("local outside a function");
  const bool initialised = local.defaultValue.has_value();
  m_functions.back().locals.push_back(std::move(local));
  // The local must already be in the list, because the initialiser takes the last local as its
  // target.
  if (initialised) EmitLocalInitialiser();
}

// The machine gives a new local its type's zero whatever its record holds, so a
// local's initial value is set by code where the local is declared.
void Assembler::EmitLocalInitialiser()
{
  const FunctionDecl& fn = m_functions.back();
  // Struct names may be declared further down, so only the local's own record is made.
  int32_t slot = static_cast<int32_t>(fn.locals.size() - 1);
  // Arguments come before locals and some take two slots, so this count must agree with the layout
  // MakeVariables builds.
  for (const auto& a : fn.args) slot += korv43vm::IsTwoSlotReference(ParseTypeText(a.type).code) ? 2 : 1;
  const VariableRecord v = MakeVariable(fn.locals.back());
  using Steps = std::vector<std::pair<const char*, std::vector<Operand>>>;
  // The steps are chosen before anything is emitted, so an unsupported type throws without leaving
  // half a sequence in the code. MakeVariable has already turned "true" into 1, which lets bool
  // share the int steps. Strings need their own sequence, with a REF before the value.
  Steps value;
  if (v.type == korv43vm::kTypeInt || v.type == korv43vm::kTypeBool)
    value = {{"PUSH", {Operand(v.intValue)}}, {"ASSIGN", {}}, {"POP", {}}};
  else if (v.type == korv43vm::kTypeFloat)
    value = {{"F_PUSH", {Operand::F(v.floatValue)}}, {"F_ASSIGN", {}}, {"POP", {}}};
  else if (v.type == korv43vm::kTypeString)
    value = {{"REF", {}}, {"S_PUSH", {Operand::Str(v.textValue)}}, {"S_ASSIGN", {}}, {"S_POP", {}}};
  else
    throw AsmError("an initial value needs a local of type int, bool, float or string: " + v.name);
  Op("PUSH_LOCAL_PAGE");
  Op("PUSH", {Operand(slot)});
  for (auto& [op, operands] : value) Op(op, std::move(operands));
}

void Assembler::Label(const std::string& name)
{
  // Labels share one namespace across all functions, so the same name in two functions is an
  // error. The offset stored is that of the next byte to be emitted.
  if (!m_labels.emplace(name, m_code.Size()).second) throw AsmError("label defined twice: " + name);
}

void Assembler::Emit(int opcode, std::vector<Operand> operands)
{
  // A negative count turns the check off, so such an opcode is emitted with whatever operands it
  // is given.
  const int expected = korv43vm::OpcodeOperandCount(opcode);
  if (expected >= 0 && static_cast<int>(operands.size()) != expected)
    throw AsmError(std::string(korv43vm::OpcodeName(opcode)) + " takes " + std::to_string(expected) +
                   " operand(s), got " + std::to_string(operands.size()));
  m_code.U16(static_cast<uint16_t>(opcode));
  for (size_t i = 0; i < operands.size(); ++i) {
    // The fixup is recorded before its word is written, so the offset is that of the word itself:
    // for an opcode at offset 10, the operands sit at 12 and 16. The function index is -1 for code
    // emitted before any function.
    m_fixups.push_back(
        {m_code.Size(), opcode, static_cast<int>(i), static_cast<int>(m_functions.size()) - 1, operands[i], 0});
    // The zero holds the operand's place, so the code size is already final and labels and
    // function addresses stay right when the value is patched in.
    m_code.I32(0);
  }
}

void Assembler::Op(const std::string& mnemonic, std::vector<Operand> operands)
{
  const int op = korv43vm::FindOpcode(mnemonic);
  if (op < 0) throw AsmError("unknown instruction: " + mnemonic);
  Emit(op, std::move(operands));
}

// Adds no fixups and checks nothing, but the bytes still count towards the offsets of the labels
// and functions that follow.
void Assembler::RawCode(const Bytes& bytes) { m_code.Raw(bytes); }

// Searches from the end, so the last of several equal names wins.
int32_t Assembler::Find(const std::vector<std::string>& list, const std::string& name) const
{
  for (size_t i = list.size(); i-- > 0;)
    if (list[i] == name) return static_cast<int32_t>(i);
  return -1;
}

int Assembler::FunctionNumber(const std::string& name) const
{
  for (size_t i = m_functions.size(); i-- > 0;)
    if (m_functions[i].name == name) return static_cast<int>(i);
  return -1;
}

int Assembler::LabelOffset(const std::string& name) const
{
  const auto it = m_labels.find(name);
  return it == m_labels.end() ? -1 : static_cast<int>(it->second);
}

int32_t Assembler::StructNumber(const std::string& name) const
{
  for (size_t i = m_structs.size(); i-- > 0;)
    if (m_structs[i].first == name) return static_cast<int32_t>(i);
  return -1;
}

// Calls Function, which appends, so the numbers of the program's own functions do not change. A
// function the program defines under one of these names is kept.
void Assembler::AddSpecialFunctions()
{
  if (FunctionNumber("message") < 0) {
    Function("message", "void", {{"number", "int"}, {"count", "int"}, {"text", "string"}});
    Op("RETURN");
  }
  if (FunctionNumber("message::detail::GetMessageSpeedRate") < 0) {
    Function("message::detail::GetMessageSpeedRate", "float", {});
    Op("F_PUSH", {Operand::F(1.0f)});
    Op("RETURN");
  }
  if (FunctionNumber("message::detail::GetReadMessageTextColor") < 0) {
    Function("message::detail::GetReadMessageTextColor", "void",
             {{"r", "ref int"}, {"g", "ref int"}, {"b", "ref int"}});
    Op("RETURN");
  }
}

// Runs again on each use rather than being cached, so struct numbers reflect the structs declared
// by then. Throws when the struct is unknown or the default value does not fit the type.
VariableRecord Assembler::MakeVariable(const VarDecl& v)
{
  const ParsedType t = ParseTypeText(v.type);
  VariableRecord r;
  r.name = v.name;
  r.type = t.code;
  r.attribute = v.attribute;
  if (!t.structName.empty()) {
    r.structType = StructNumber(t.structName);
    if (r.structType < 0) throw AsmError("unknown struct: " + t.structName);
  }
  if (v.defaultValue) {
    r.hasDefault = true;
    // 11 and 12 are the plain float and string codes. The default of any other type must be an
    // integer, "true" or "false".
    if (t.code == 11) {
      r.floatValue = std::strtof(v.defaultValue->c_str(), nullptr);
    } else if (t.code == 12) {
      r.textValue = *v.defaultValue;
    } else if (!ParseInt(*v.defaultValue, &r.intValue)) {
      if (*v.defaultValue == "true")
        r.intValue = 1;
      else if (*v.defaultValue == "false")
        r.intValue = 0;
      else
        throw AsmError("bad default value for " + v.name + ": " + *v.defaultValue);
    }
  }
  return r;
}

// Lays out a function's variables in slot order, arguments first. For arguments (int a, ref int b)
// and a local c, a is 0, b is 1, an unnamed filler is 2 and c is 3; *argumentSlots is 3, since the
// filler counts.
std::vector<VariableRecord> Assembler::MakeVariables(const std::vector<VarDecl>& args,
                                                     const std::vector<VarDecl>& locals, int32_t* argumentSlots)
{
  std::vector<VariableRecord> out;
  for (const auto& a : args) {
    out.push_back(MakeVariable(a));
    if (korv43vm::IsTwoSlotReference(out.back().type)) {
      VariableRecord slot;
      slot.type = 0;
      out.push_back(slot);
    }
  }
  *argumentSlots = static_cast<int32_t>(out.size());
  for (const auto& l : locals) out.push_back(MakeVariable(l));
  return out;
}

// The instruction and the operand's position decide which table a name is looked up in, so the
// same name can give different numbers in different instructions. Instructions without a rule of
// their own use the general search at the end.
int32_t Assembler::ResolveSymbol(const Fixup& f, int32_t previous)
{
  const std::string& name = f.operand.text;
  const std::string op(korv43vm::OpcodeName(f.opcode));
  auto need = [&](int32_t n, const char* what) {
    if (n < 0) throw AsmError("line " + std::to_string(f.operand.line) + ": unknown " + what + " '" + name + "'");
    return n;
  };
  auto labelOr = [&]() { return need(LabelOffset(name), "label"); };
  // Searches the full slot layout, so the index includes fillers, which are skipped because they
  // have no name. This search runs forwards: an argument hides a local of the same name.
  auto local = [&]() -> int32_t {
    if (f.function < 0) return -1;
    int32_t slots = 0;
    const auto& fn = m_functions[f.function];
    const auto vars = MakeVariables(fn.args, fn.locals, &slots);
    for (size_t i = 0; i < vars.size(); ++i)
      if (!vars[i].name.empty() && vars[i].name == name) return static_cast<int32_t>(i);
    return -1;
  };
  auto typeNumber = [&](const std::vector<TypeDecl>& list) -> int32_t {
    for (size_t i = list.size(); i-- > 0;)
      if (list[i].name == name) return static_cast<int32_t>(i);
    return -1;
  };
  auto global = [&]() -> int32_t {
    for (size_t i = m_globals.size(); i-- > 0;)
      if (m_globals[i].var.name == name) return static_cast<int32_t>(i);
    return -1;
  };

  if (op == "CALLFUNC" || op == "CALLMETHOD" || op == "FUNC_MARK" || op == "FUNC_END_MARK")
    return need(FunctionNumber(name), "function");
  if (op == "SR_REF" || op == "SR_REF2") return need(StructNumber(name), "struct");
  if (op == "LOCALCREATE") return f.operandIndex == 0 ? need(local(), "local") : need(StructNumber(name), "struct");
  if (op == "LOCALDELETE") return need(local(), "local");
  // The operand is the table's position in m_switches, which BuildBody keeps when it writes the
  // switch chunk.
  if (op == "CMD_SWITCH" || op == "STRSWITCH") {
    for (size_t i = m_switches.size(); i-- > 0;)
      if (m_switches[i].name == name) return static_cast<int32_t>(i);
    return need(-1, "switch table");
  }
  if (op == "JUMP" || op == "JUMPZ" || op == "JUMPNZ") return labelOr();
  if (op == "DG_CALL") return f.operandIndex == 0 ? need(typeNumber(m_delegateTypes), "delegate type") : labelOr();
  if (op == "DG_CALLBEGIN") return need(typeNumber(m_delegateTypes), "delegate type");
  if (op == "CALLHLL") {
    if (f.operandIndex == 0)
      return need(Find(
                      [&] {
                        std::vector<std::string> names;
                        for (const auto& l : m_libraries) names.push_back(l.name);
                        return names;
                      }(),
                      name),
                  "library");
    // The function is searched for only within the library chosen by the operand before it, whose
    // resolved number arrives in previous.
    if (previous < 0 || static_cast<size_t>(previous) >= m_libraryDecls.size()) return need(-1, "library function");
    const auto& fns = m_libraryDecls[previous];
    for (size_t i = fns.size(); i-- > 0;)
      if (fns[i].name == name) return static_cast<int32_t>(i);
    return need(-1, "library function");
  }
  // A member by "Struct.member", or a member of the struct whose method this is.
  auto memberOf = [&](const std::string& structName, const std::string& member) -> int32_t {
    const int32_t s = StructNumber(structName);
    if (s < 0) return -1;
    const auto& members = m_structs[s].second;
    for (size_t i = members.size(); i-- > 0;)
      if (members[i].name == member) return static_cast<int32_t>(i);
    return -1;
  };
  // "Foo.x" names the struct directly. A plain "x" inside a function called "Foo@0" takes Foo from
  // the text before the '@'; in a function without '@' it is no member.
  auto member = [&]() -> int32_t {
    const auto dot = name.find('.');
    if (dot != std::string::npos) return memberOf(name.substr(0, dot), name.substr(dot + 1));
    if (f.function < 0) return -1;
    const std::string& owner = m_functions[f.function].name;
    const auto at = owner.find('@');
    return at == std::string::npos ? -1 : memberOf(owner.substr(0, at), name);
  };
  // Anything else: a local, a member, a global, a function, a struct, a delegate or
  // function type, then a label.
  for (int32_t n : {local(), member(), global(), FunctionNumber(name), StructNumber(name), typeNumber(m_delegateTypes),
                    typeNumber(m_functionTypes), LabelOffset(name)})
    if (n >= 0) return n;
  return need(-1, "name");
}

// Not a pure lookup: string, message and file operands can add entries to their tables.
int32_t Assembler::Resolve(const Fixup& f, int32_t previous)
{
  const Operand& o = f.operand;
  switch (o.kind) {
  case Operand::Kind::Value: return o.value;
  case Operand::Kind::Float: return FloatBits(o.number);
  case Operand::Kind::Label: {
    const int n = LabelOffset(o.text);
    if (n < 0) throw AsmError("line " + std::to_string(o.line) + ": unknown label '" + o.text + "'");
    return n;
  }
  case Operand::Kind::Symbol: return ResolveSymbol(f, previous);
  case Operand::Kind::String: return String(o.text);
  case Operand::Kind::Message: {
    // Unlike a direct call to Message, an operand reuses a message with the same text and adds one
    // only when there is none.
    const int n = Find(m_messages, o.text);
    return n >= 0 ? n : Message(o.text);
  }
  case Operand::Kind::File: return File(o.text);
  }
  return 0;
}

Bytes Assembler::BuildBody()
{
  // Must come before the code is copied and the fixups are walked, because these functions add
  // both code and fixups.
  if (addSpecialFunctions) {
    AddSpecialFunctions();
    addSpecialFunctions = false;  // added once; a second build reuses them
  }
  // Strings, messages and files named by operands are added in code order before the
  // tables are written.
  ByteWriter code = m_code;
  int32_t previous = -1;
  // Values are patched into the copy, so m_code keeps its zeros and another build can resolve
  // everything afresh. previous passes one operand's value to the next within an instruction and
  // is reset to -1 at operand 0, so it does not carry over from the instruction before.
  for (const auto& f : m_fixups) {
    const int32_t v = Resolve(f, f.operandIndex == 0 ? -1 : previous);
    code.PatchI32(f.offset, v);
    previous = v;
  }

  ByteWriter w;
  if (version >= 0) ChunkVersion(w, version);
  if (!m_groups.empty()) ChunkTexts(w, "OBJG", m_groups);

  std::vector<StructRecord> structs;
  for (const auto& [name, members] : m_structs) {
    StructRecord s;
    s.name = name;
    // A struct's constructor and destructor are found by name alone: for Foo, the functions
    // "Foo@0" and "Foo@1". A missing one is recorded as -1.
    s.constructor = FunctionNumber(name + "@0");
    s.destructor = FunctionNumber(name + "@1");
    for (const auto& m : members) s.members.push_back(MakeVariable(m));
    structs.push_back(std::move(s));
  }
  if (!structs.empty()) ChunkStructs(w, structs);

  if (!m_globals.empty()) {
    std::vector<GlobalRecord> globals;
    std::vector<InitialValueRecord> initial;
    for (size_t i = 0; i < m_globals.size(); ++i) {
      const VariableRecord v = MakeVariable(m_globals[i].var);
      GlobalRecord g{v.name, v.type, v.structType, v.attribute,
                     m_globals[i].group.empty() ? -1 : Find(m_groups, m_globals[i].group)};
      globals.push_back(g);
      // Only globals with a default get a record here, so each carries the global's index to tie
      // it back to the table.
      if (v.hasDefault) initial.push_back({static_cast<int32_t>(i), v.type, v.intValue, v.floatValue, v.textValue});
    }
    ChunkGlobals(w, globals, version >= 5);
    if (!initial.empty()) ChunkInitialValues(w, initial);
  }

  std::vector<FunctionRecord> functions;
  for (const auto& fn : m_functions) {
    FunctionRecord r;
    r.address = fn.address;
    r.name = fn.name;
    const ParsedType result = ParseTypeText(fn.result);
    r.resultType = result.code;
    if (!result.structName.empty()) r.resultStruct = StructNumber(result.structName);
    r.crc = fn.crc;
    r.variables = MakeVariables(fn.args, fn.locals, &r.argumentSlots);
    functions.push_back(std::move(r));
  }
  if (!functions.empty()) ChunkFunctions(w, functions);

  auto types = [&](const char* tag, const std::vector<TypeDecl>& list) {
    if (list.empty()) return;
    std::vector<FunctionTypeRecord> out;
    for (const auto& t : list) {
      FunctionTypeRecord r;
      r.name = t.name;
      const ParsedType result = ParseTypeText(t.result);
      r.resultType = result.code;
      if (!result.structName.empty()) r.resultStruct = StructNumber(result.structName);
      // Types have no locals, so the variables are just the arguments with their fillers.
      r.variables = MakeVariables(t.args, {}, &r.argumentSlots);
      out.push_back(std::move(r));
    }
    ChunkFunctionTypes(w, tag, out);
  };
  types("FNCT", m_functionTypes);
  types("DELG", m_delegateTypes);

  if (!m_libraries.empty()) {
    std::vector<LibraryRecord> libraries;
    for (size_t i = 0; i < m_libraries.size(); ++i) {
      LibraryRecord l{m_libraries[i].name, {}};
      for (const auto& d : m_libraryDecls[i]) {
        LibraryFunctionRecord fr;
        fr.name = d.name;
        // Only the type code is kept for library functions: a struct name gives 13 and the name
        // itself is dropped.
        fr.resultType = ParseTypeText(d.result).code;
        for (const auto& a : d.argumentTypes) fr.argumentTypes.push_back(ParseTypeText(a).code);
        l.functions.push_back(std::move(fr));
      }
      libraries.push_back(std::move(l));
    }
    ChunkLibraries(w, libraries);
  }

  // Built before the string table is written, because a string case key is stored as a string
  // number and may add a new string.
  std::vector<SwitchRecord> switches;
  for (const auto& s : m_switches) {
    SwitchRecord r;
    // The record holds 4 for string cases and 2 for int cases; the key handling below tests the
    // same value.
    r.caseType = s.caseType == "string" ? 4 : 2;
    if (!s.defaultLabel.empty()) {
      r.defaultAddress = LabelOffset(s.defaultLabel);
      if (r.defaultAddress < 0) throw AsmError("unknown label '" + s.defaultLabel + "' in switch " + s.name);
    }
    for (const auto& c : s.cases) {
      int32_t key;
      if (r.caseType == 4)
        key = String(c.key);
      else if (!ParseInt(c.key, &key))
        throw AsmError("bad case key '" + c.key + "' in switch " + s.name);
      const int address = LabelOffset(c.label);
      if (address < 0) throw AsmError("unknown label '" + c.label + "' in switch " + s.name);
      r.cases.emplace_back(key, address);
    }
    switches.push_back(std::move(r));
  }
  if (!m_strings.empty()) ChunkTexts(w, "STR0", m_strings);
  if (!switches.empty()) ChunkSwitches(w, switches);
  if (!m_messages.empty()) ChunkMessages(w, m_messages);
  if (!m_files.empty()) ChunkTexts(w, "FNAM", m_files);
  ChunkCode(w, code.Data());
  // A program without the main function still builds, just without this chunk, whereas a message
  // function that is set but not found is an error.
  if (FunctionNumber(mainName) >= 0) ChunkValue(w, "MAIN", FunctionNumber(mainName));
  if (!messageFunction.empty()) {
    const int n = FunctionNumber(messageFunction);
    if (n < 0) throw AsmError("unknown message function '" + messageFunction + "'");
    ChunkValue(w, "MSGF", n);
  }
  if (gameVersion) ChunkValue(w, "GVER", *gameVersion);
  if (keyCode) ChunkValue(w, "KEYC", *keyCode);
  return w.Take();
}

Bytes Assembler::BuildFile(const FileHeader& header) { return MakeImageFile(BuildBody(), header); }

}  // namespace testsupport::wex
