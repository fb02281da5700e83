/*
 * Answers the debugger's questions about sources and lines from three vectors that a test fills.
 * AddSource keeps names and texts at matching indexes, while ranges are appended straight to lines
 * and refer to a source by that index. Look-ups go both ways, from address to line and from line
 * to address; functions, structs and variables are reported as absent.
 */
#pragma once
// A debug-information file for the debugger's tests: sources with names and texts, and
// code address ranges of their lines.
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/debuginfo/debug_file.h"
#include "fake_machine.h"

namespace debugger_test {

class CFakeDebugFile final : public IDebugFile {
public:
  struct SLine {
    uint32_t start, end;  // [start, end)
    int source, line;
  };
  std::vector<std::string> names;
  std::vector<CFakeMemory> texts;  // one per source; empty: no text
  std::vector<SLine> lines;

  void AddSource(const std::string& name, const std::string& text)
  {
    names.push_back(name);
    // Added even when there is no text, so that the indexes of names and texts stay equal.
    texts.emplace_back();
    if (!text.empty()) {
      texts.back().bytes.assign(text.begin(), text.end());
      // The closing zero lets the data be read as a C string; it counts in the size, so "abc"
      // takes 4 bytes.
      texts.back().bytes.push_back(0);
    }
  }

  int GetFunctionCount() override { return 0; }
  bool Load(const std::string&) override { return true; }
  bool IsDebugMode() override { return true; }
  // The first matching range wins. An address outside all ranges gives -1 for both source and
  // line.
  void FindSourceLine(int& source, int& line, uint32_t address) override
  {
    ++lookUps;
    source = line = -1;
    for (const SLine& l : lines) {
      if (address >= l.start && address < l.end) {
        source = l.source;
        line = l.line;
        return;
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
  int GetStructCount() override { return 0; }
  IDebugFileStruct* FindStruct(const char*) override { return nullptr; }
  IDebugFileStruct* GetStruct(int) override { return nullptr; }
  IDebugFileFunction* FindFunction(const char*) override { return nullptr; }
  IDebugFileFunction* GetFunction(int) override { return nullptr; }
  int GetSourceCount() override { return int(names.size()); }
  const char* GetSourceName(int i) override
  {
    return i >= 0 && size_t(i) < names.size() ? names[size_t(i)].c_str() : nullptr;
  }
  // The memory stays owned by this object, and a later AddSource may move it.
  IMemory* GetSourceText(int i) override
  {
    if (i < 0 || size_t(i) >= texts.size() || texts[size_t(i)].bytes.empty()) return nullptr;
    return &texts[size_t(i)];
  }
  int GetVarSourceListCount() override { return 0; }
  int GetVarSourceCount(int) override { return 0; }
  IDebugFileVarSource* GetVarSource(int, int) override { return nullptr; }
  int GetConstVarCount() override { return 0; }
  IDebugFileConstVariable* FindConstVar(const char*) override { return nullptr; }
  IDebugFileConstVariable* GetConstVar(int) override { return nullptr; }

  int lookUps = 0;
};

}  // namespace debugger_test
