// demoprogram LISTING OUTPUT [DEBUGINFO]: assembles the demo game's program listing into a
// program image, with the "PartsEngine" and "TorvinEngine" library blocks made from the
// libraries' own function tables put in front (a program binds library functions by
// position, and those libraries have several hundred). With DEBUGINFO it also writes the
// program's debug-information file: the listing is the source the debugger shows, each
// label's row maps to the label's code, and the functions carry their names. Beside it
// (same name, extension ".DebugV") goes the variable group file that lists the listing's
// globals for the variable viewer: those of a save group in that group, the others in
// the group "running".
// Exit code 0 on success, 1 with a message on any error.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/filesystem/file_functions.h"
#include "testsupport/debuginfo/debug_file_writer.h"
#include "testsupport/debuginfo/group_file_writer.h"
#include "testsupport/engine3d/torvin_declarations.h"
#include "testsupport/parts/library_declarations.h"
#include "testsupport/wex/assembler.h"
#include "testsupport/wex/listing.h"

namespace {

std::string Trimmed(const std::string& line)
{
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

// The listing's rows mapped to code (label rows only), its functions by number with their
// names, and the listing itself as the one source file.
testsupport::debuginfo::DebugInfo DebugInfoOf(const std::string& listing, const testsupport::wex::Assembler& assembler)
{
  testsupport::debuginfo::DebugInfo info;
  std::vector<uint32_t> rows;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = Trimmed(line);
    uint32_t code = testsupport::debuginfo::kNoCode;
    if (text.size() > 1 && text.back() == ':' && text.find_first_of(" \t\";") == std::string::npos) {
      const int offset = assembler.LabelOffset(text.substr(0, text.size() - 1));
      if (offset >= 0) code = uint32_t(offset);
    } else if (text.rfind("function ", 0) == 0) {
      const std::string name = text.substr(9, text.find(' ', 9) - 9);
      const int number = assembler.FunctionNumber(name);
      if (number >= 0) {
        if (info.functions.size() <= size_t(number)) info.functions.resize(size_t(number) + 1);
        info.functions[size_t(number)].name = name;
      }
    }
    rows.push_back(code);
  }
  // One record for every function of the image, the special ones added at the end too.
  info.functions.resize(assembler.FunctionCount());
  info.addressMaps = {rows};
  info.sources = {{"game.lst", listing}};
  return info;
}

// The program's globals with their group paths ("game\\<group>\\<name>"), those of no
// group in "running".
std::vector<std::pair<std::string, std::string>> GlobalGroupsOf(const testsupport::wex::Assembler& assembler)
{
  std::vector<std::pair<std::string, std::string>> records;
  for (const auto& [name, group] : assembler.GlobalGroups())
    records.emplace_back(name, "game\\" + (group.empty() ? std::string("running") : group) + "\\" + name);
  return records;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: demoprogram LISTING OUTPUT [DEBUGINFO]\n");
    return 1;
  }
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(argv[1], bytes)) {
    std::fprintf(stderr, "demoprogram: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string listing(bytes.begin(), bytes.end());
  const std::string declarations =
      testsupport::parts::PartsEngineDeclarations() + testsupport::engine3d::TorvinDeclarations();
  testsupport::wex::Assembler assembler;
  testsupport::wex::Bytes image;
  try {
    testsupport::wex::AssembleListing(assembler, declarations + listing);
    image = assembler.BuildFile();
  } catch (const std::exception& e) {
    // The error names a line of the whole text: the library blocks come first.
    std::fprintf(stderr, "demoprogram: %s: %s (less %td lines of the library blocks)\n", argv[1], e.what(),
                 std::count(declarations.begin(), declarations.end(), '\n'));
    return 1;
  }
  if (!filesystem::WriteWholeFile(argv[2], image)) {
    std::fprintf(stderr, "demoprogram: cannot write %s\n", argv[2]);
    return 1;
  }
  if (argc == 4) {
    const auto debug = testsupport::debuginfo::WriteDebugFile(DebugInfoOf(listing, assembler));
    if (!filesystem::WriteWholeFile(argv[3], debug)) {
      std::fprintf(stderr, "demoprogram: cannot write %s\n", argv[3]);
      return 1;
    }
    std::string groupsPath = argv[3];
    const size_t dot = groupsPath.find_last_of("./");
    if (dot != std::string::npos && groupsPath[dot] == '.') groupsPath.erase(dot);
    groupsPath += ".DebugV";
    if (!filesystem::WriteWholeFile(groupsPath, testsupport::debuginfo::GroupFileBytes(GlobalGroupsOf(assembler)))) {
      std::fprintf(stderr, "demoprogram: cannot write %s\n", groupsPath.c_str());
      return 1;
    }
  }
  return 0;
}
