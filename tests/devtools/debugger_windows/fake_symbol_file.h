/*
 * Answers the debugger's questions about sources, line addresses, functions and variable
 * references out of plain public vectors that a test fills by hand. CSymbolFile owns the objects
 * and hands out raw pointers to them, so it has to outlive its readers, and the vectors of texts
 * and references must not grow while such a pointer is in use. The position in a vector is the
 * index the interface works with. Functions can be looked up by name; structs and constants are
 * never found that way.
 */
#pragma once
// A debug-information file for the window tests: sources with texts and line addresses
// (from the debugger's fake), plus functions, structs with member functions and variable
// references.
#include <memory>
#include <string>
#include <vector>

#include "contracts/debuginfo/debug_file.h"
#include "fake_machine.h"

namespace windows_test {

struct SFakeArg {
  int type;
  std::string typeName, name;
};

class CFakeFunction final : public IDebugFileFunction {
public:
  CFakeFunction(std::string name, std::string source, int line, std::vector<SFakeArg> args = {})
      : name(std::move(name)), source(std::move(source)), line(line), args(std::move(args))
  {
  }
  const char* GetName() override { return name.c_str(); }
  int GetReturnTypeCode() override { return 0; }
  int GetReturnStructIndex() override { return -1; }
  const char* GetReturnTypeName() override { return ""; }
  int GetVariableCount() override { return int(args.size()); }
  // The index is not checked, here or in the two type calls below: it has to lie in 0 to
  // GetVariableCount() - 1.
  const char* GetVariableName(int i) override { return args[size_t(i)].name.c_str(); }
  int GetVariableTypeCode(int i) override { return args[size_t(i)].type; }
  bool HasVariableValue(int) override { return false; }
  int GetVariableInt(int) override { return 0; }
  bool GetVariableBool(int) override { return false; }
  float GetVariableFloat(int) override { return 0; }
  const char* GetVariableString(int) override { return ""; }
  int GetVariableStructIndex(int) override { return -1; }
  const char* GetVariableTypeName(int i) override { return args[size_t(i)].typeName.c_str(); }
  const char* GetText() override { return source.c_str(); }
  int GetValue() override { return line; }

  std::string name, source;
  int line;
  std::vector<SFakeArg> args;
};

class CFakeStruct final : public IDebugFileStruct {
public:
  const char* GetName() override { return name.c_str(); }
  const char* GetText() override { return source.c_str(); }
  int GetValue() override { return line; }
  int GetMemberCount() override { return int(members.size()); }
  IDebugFileFunction* FindMember(const char*) override { return nullptr; }
  IDebugFileFunction* GetMember(int i) override { return members[size_t(i)].get(); }

  std::string name, source;
  int line = 0;
  std::vector<std::unique_ptr<CFakeFunction>> members;
};

class CFakeVarSource final : public IDebugFileVarSource {
public:
  CFakeVarSource(int kind, int start, int line, int end, std::string name)
      : kind(kind), start(start), line(line), end(end), name(std::move(name))
  {
  }
  int GetA() override { return kind; }
  int GetTypeCode() override { return typeCode; }
  const char* GetName() override { return name.c_str(); }
  int GetB() override { return start; }
  int GetC() override { return line; }
  int GetD() override { return end; }
  int GetE() override { return 0; }
  int GetF() override { return -1; }
  int GetG() override { return 0; }
  int GetStructIndex() override { return -1; }
  const char* GetTypeName() override { return ""; }
  int GetH() override { return 7; }
  int GetI() override { return 0; }
  float GetJ() override { return 0; }
  const char* GetK() override { return ""; }

  int kind, start, line, end;
  std::string name;
  int typeCode = 2;
};

class CSymbolFile final : public IDebugFile {
public:
  struct SLine {
    uint32_t start, end;
    int source, line;
  };
  void AddSource(const std::string& name, const std::string& text)
  {
    // Names and texts grow together, so one index means the same source in both.
    names.push_back(name);
    texts.emplace_back();
    texts.back().bytes.assign(text.begin(), text.end());
    // The stored text ends in a NUL, which makes it one byte longer than the string passed in.
    texts.back().bytes.push_back(0);
  }

  int GetFunctionCount() override { return int(functions.size()); }
  bool Load(const std::string&) override { return true; }
  bool IsDebugMode() override { return true; }
  void FindSourceLine(int& source, int& line, uint32_t address) override
  {
    // An address outside all the ranges leaves both results at -1. The loop runs to the end, so
    // where ranges overlap the last one wins.
    source = line = -1;
    for (const SLine& l : lines) {
      if (address >= l.start && address < l.end) {
        source = l.source;
        line = l.line;
      }
    }
  }
  bool GetLineAddress(int source, int line, uint32_t& address) override
  {
    const SLine* best = nullptr;
    for (const SLine& l : lines) {
      if (l.source == source && l.line <= line && (!best || l.line > best->line)) best = &l;
    }
    if (!best) return false;
    address = best->start;
    return true;
  }
  int GetStructCount() override { return int(structs.size()); }
  IDebugFileStruct* FindStruct(const char*) override { return nullptr; }
  IDebugFileStruct* GetStruct(int i) override
  {
    return i >= 0 && size_t(i) < structs.size() ? structs[size_t(i)].get() : nullptr;
  }
  IDebugFileFunction* FindFunction(const char* name) override
  {
    // Empty entries are skipped here although GetFunctionCount() counts them; of equal names the
    // first is returned.
    for (auto& f : functions) {
      if (f && f->name == name) return f.get();
    }
    return nullptr;
  }
  IDebugFileFunction* GetFunction(int i) override
  {
    return i >= 0 && size_t(i) < functions.size() ? functions[size_t(i)].get() : nullptr;
  }
  int GetSourceCount() override { return int(names.size()); }
  const char* GetSourceName(int i) override
  {
    return i >= 0 && size_t(i) < names.size() ? names[size_t(i)].c_str() : nullptr;
  }
  IMemory* GetSourceText(int i) override { return i >= 0 && size_t(i) < texts.size() ? &texts[size_t(i)] : nullptr; }
  int GetVarSourceListCount() override { return int(refs.size()); }
  int GetVarSourceCount(int list) override
  {
    return list >= 0 && size_t(list) < refs.size() ? int(refs[size_t(list)].size()) : 0;
  }
  // Unlike the count above, this checks neither index, so callers have to stay below
  // GetVarSourceCount(list).
  IDebugFileVarSource* GetVarSource(int list, int i) override { return &refs[size_t(list)][size_t(i)]; }
  int GetConstVarCount() override { return 0; }
  IDebugFileConstVariable* FindConstVar(const char*) override { return nullptr; }
  IDebugFileConstVariable* GetConstVar(int) override { return nullptr; }

  std::vector<std::string> names;
  std::vector<debugger_test::CFakeMemory> texts;
  std::vector<SLine> lines;
  std::vector<std::unique_ptr<CFakeFunction>> functions;
  std::vector<std::unique_ptr<CFakeStruct>> structs;
  std::vector<std::vector<CFakeVarSource>> refs;
};

}  // namespace windows_test
