#pragma once
// Assembler layer of the program-image writer. A program is declared one item at a time
// (structs, globals, libraries, function and delegate types, switch tables, strings,
// messages, functions with their code) in any order; every name is resolved when the
// image is built, so forward references work everywhere. Function numbers follow the
// order of declaration. Unless told otherwise, the three message functions the machine
// requires at start-up are added after the program's own functions when the program
// does not define them.
//
// Failures (unknown names, duplicate labels, bad types) throw AsmError.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/wex/byte_writer.h"
#include "testsupport/wex/records.h"

namespace testsupport::wex {

class AsmError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// An instruction operand; symbols are resolved when the image is built.
struct Operand {
  enum class Kind {
    Value,    // the word as given
    Float,    // float bits
    Label,    // code offset of a label
    Symbol,   // a name, looked up by what the instruction expects
    String,   // string-constant number of a text (added when new)
    Message,  // message number of a text (added when new)
    File,     // source-file number of a name (added when new)
  };
  Kind kind = Kind::Value;
  int32_t value = 0;
  float number = 0.0f;
  std::string text;
  int line = 0;  // listing line, for error texts

  Operand() = default;
  Operand(int32_t v) : kind(Kind::Value), value(v) {}
  static Operand Int(int32_t v) { return Operand(v); }
  static Operand F(float v)
  {
    Operand o;
    o.kind = Kind::Float;
    o.number = v;
    return o;
  }
  static Operand L(std::string name) { return Named(Kind::Label, std::move(name)); }
  static Operand Sym(std::string name) { return Named(Kind::Symbol, std::move(name)); }
  static Operand Str(std::string text) { return Named(Kind::String, std::move(text)); }
  static Operand Msg(std::string text) { return Named(Kind::Message, std::move(text)); }
  static Operand SourceFile(std::string name) { return Named(Kind::File, std::move(name)); }

private:
  static Operand Named(Kind k, std::string s)
  {
    Operand o;
    o.kind = k;
    o.text = std::move(s);
    return o;
  }
};

// A variable, member, argument or global: `type` is written as in listings:
// "int", "float", "string", "bool", "void", "delegate", a struct name, any of them
// with "[]" for an array and/or "ref " in front, or a bare type-code number.
struct VarDecl {
  VarDecl() = default;
  VarDecl(std::string n, std::string t, std::optional<std::string> value = {}, int32_t attr = 0)
      : name(std::move(n)), type(std::move(t)), defaultValue(std::move(value)), attribute(attr)
  {
  }

  std::string name;
  std::string type = "int";
  std::optional<std::string> defaultValue;  // literal text: 5, 1.5, text (no quotes)
  int32_t attribute = 0;
};

struct LibraryFunctionDecl {
  std::string name;
  std::string result = "void";
  std::vector<std::string> argumentTypes;
};

struct SwitchCaseDecl {
  std::string key;    // an integer, or the text of a string case
  std::string label;  // target label
};

// Type code and struct name of a type text (struct name empty when none).
struct ParsedType {
  int32_t code = -1;
  std::string structName;
};
ParsedType ParseTypeText(const std::string& text);

class Assembler {
public:
  // Image settings.
  int32_t version = 8;            // "VERS" value; negative: no chunk
  std::string mainName = "main";  // "MAIN" from this function when it exists
  std::string messageFunction;    // "MSGF" when set
  std::optional<int32_t> gameVersion;
  std::optional<int32_t> keyCode;
  bool addSpecialFunctions = true;

  // Declarations.
  void Struct(const std::string& name, std::vector<VarDecl> members);
  void Global(VarDecl global, const std::string& group = "");
  int Group(const std::string& name);
  int String(const std::string& text);   // number of the constant, added when new
  int Message(const std::string& text);  // always a new message
  int File(const std::string& name);     // number of the file name, added when new
  void Library(const std::string& name, std::vector<LibraryFunctionDecl> functions);
  void FunctionType(const std::string& name, const std::string& result, std::vector<VarDecl> args);
  void DelegateType(const std::string& name, const std::string& result, std::vector<VarDecl> args);
  // caseType "int" or "string"; defaultLabel empty for none.
  void Switch(const std::string& name, const std::string& caseType, const std::string& defaultLabel,
              std::vector<SwitchCaseDecl> cases);

  // Code. Function starts a function at the current end of the code; Local adds a
  // local variable to it, and for one with an initial value (int, bool, float or
  // string) the code that sets it at that point. A ref int/float/bool argument takes
  // two variables.
  void Function(const std::string& name, const std::string& result, std::vector<VarDecl> args, uint32_t crc = 0);
  void Local(VarDecl local);
  void Label(const std::string& name);
  void Emit(int opcode, std::vector<Operand> operands = {});
  void Op(const std::string& mnemonic, std::vector<Operand> operands = {});
  // Raw bytes in the code stream (for undefined opcodes and broken code).
  void RawCode(const Bytes& bytes);

  // Build. The body holds the chunks; the file adds the header and compression.
  Bytes BuildBody();
  Bytes BuildFile(const FileHeader& header = {});

  // After a build: numbers and offsets by name (-1 when absent).
  int FunctionNumber(const std::string& name) const;
  int LabelOffset(const std::string& name) const;
  size_t CodeSize() const { return m_code.Size(); }
  size_t FunctionCount() const { return m_functions.size(); }
  // The globals in their order, each with its group name ("" for none).
  std::vector<std::pair<std::string, std::string>> GlobalGroups() const
  {
    std::vector<std::pair<std::string, std::string>> globals;
    for (const GlobalDecl& g : m_globals) globals.emplace_back(g.var.name, g.group);
    return globals;
  }

private:
  struct FunctionDecl {
    std::string name;
    std::string result;
    std::vector<VarDecl> args;
    std::vector<VarDecl> locals;
    uint32_t crc = 0;
    int32_t address = 0;
  };
  struct TypeDecl {
    std::string name, result;
    std::vector<VarDecl> args;
  };
  struct SwitchDecl {
    std::string name, caseType, defaultLabel;
    std::vector<SwitchCaseDecl> cases;
  };
  struct GlobalDecl {
    VarDecl var;
    std::string group;
  };
  struct Fixup {
    size_t offset;
    int opcode;
    int operandIndex;
    int function;  // index of the function the instruction belongs to
    Operand operand;
    int32_t libraryHint;  // CALLHLL: library operand value, for the function operand
  };

  void AddSpecialFunctions();
  void EmitLocalInitialiser();
  int32_t Resolve(const Fixup& f, int32_t previous);
  int32_t ResolveSymbol(const Fixup& f, int32_t previous);
  VariableRecord MakeVariable(const VarDecl& v);
  std::vector<VariableRecord> MakeVariables(const std::vector<VarDecl>& args, const std::vector<VarDecl>& locals,
                                            int32_t* argumentSlots);
  int32_t StructNumber(const std::string& name) const;
  int32_t Find(const std::vector<std::string>& list, const std::string& name) const;

  std::vector<FunctionDecl> m_functions;
  std::vector<std::pair<std::string, std::vector<VarDecl>>> m_structs;
  std::vector<GlobalDecl> m_globals;
  std::vector<std::string> m_groups, m_strings, m_messages, m_files;
  std::vector<LibraryRecord> m_libraries;
  std::vector<std::vector<LibraryFunctionDecl>> m_libraryDecls;
  std::vector<TypeDecl> m_functionTypes, m_delegateTypes;
  std::vector<SwitchDecl> m_switches;
  std::map<std::string, size_t> m_labels;
  ByteWriter m_code;
  std::vector<Fixup> m_fixups;
};

}  // namespace testsupport::wex
