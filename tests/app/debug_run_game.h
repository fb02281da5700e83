#pragma once
// Games for debug runs: a program with its debug-information file and the debug tools'
// support library in its Zd folder.
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/brenvik_process.h"
#include "testsupport/debuginfo/debug_file_writer.h"
#include "testsupport/wex/assembler.h"
#include "testsupport/wex/listing.h"

namespace app_test {

// The source row of the waiting loop and the row the breakpoint goes on (from 0).
inline constexpr int kLoopRow = 3;
inline constexpr int kBreakpointRow = 5;

// Writes the start-up file, the assembled program, its debug-information file (with one
// function record for each of the program's functions, the first named "main") and the
// support library.
inline void WriteDebugGameFiles(const TempFolder& game, testsupport::wex::Assembler& assembler,
                                testsupport::debuginfo::DebugInfo info)
{
  const testsupport::wex::Bytes image = assembler.BuildFile();
  info.functions.resize(size_t(assembler.FunctionNumber("message::detail::GetReadMessageTextColor") + 1));
  info.functions[0].name = "main";
  const auto debugBytes = testsupport::debuginfo::WriteDebugFile(info);
  std::string library;
  {
    std::ifstream in(BRENVIK_SUPPORT_LIBRARY, std::ios::binary);
    library.assign(std::istreambuf_iterator<char>(in), {});
  }
  WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
  game.Write("code.wex", std::string(image.begin(), image.end()));
  game.Write("code.DebugA", std::string(debugBytes.begin(), debugBytes.end()));
  game.Write("Zd/VaRudava.so", library);
}

// A program that says "ready", waits (pumping the window's messages) until "go.txt" appears
// in its folder and then says "passed the breakpoint", its source rows mapped to the code.
inline void WriteDebugRunGame(const TempFolder& game)
{
  testsupport::wex::Assembler assembler;
  testsupport::wex::AssembleListing(
      assembler,
      "function main int()\n"
      "start:\nS_PUSH \"ready\"\nCALLSYS 7\nS_POP\n"
      "loop:\nCALLSYS 20\nPUSH 10\nCALLSYS 21\nS_PUSH \"go.txt\"\nCALLSYS 10\nJUMPZ @loop\n"
      "bp:\nS_PUSH \"passed the breakpoint\"\nCALLSYS 7\nS_POP\n"
      "finish:\nPUSH 0\nCALLSYS 0\nPUSH 0\nRETURN\nend\n");
  testsupport::debuginfo::DebugInfo info;
  info.sources = {{"main.src",
                   "int main()\r\n"
                   "{\r\n"
                   "\tsystem.MsgBox(\"ready\");\r\n"
                   "\twhile (!system.ExistFile(\"go.txt\")) { system.Peek(); system.Sleep(10); }\r\n"
                   "\r\n"
                   "\tsystem.MsgBox(\"passed the breakpoint\");\r\n"
                   "\tsystem.Exit(0);\r\n"
                   "}\r\n"}};
  const auto at = [&assembler](const char* label) { return uint32_t(assembler.LabelOffset(label)); };
  const uint32_t none = testsupport::debuginfo::kNoCode;
  info.addressMaps = {{none, none, at("start"), at("loop"), none, at("bp"), at("finish"), none}};
  WriteDebugGameFiles(game, assembler, std::move(info));
}

}  // namespace app_test
