// Code address to source line and back.
#include "datafiles/debugfile/debug_file.h"
#include "testsupport/debuginfo/debug_file_writer.h"

#include <gtest/gtest.h>

namespace {

namespace dbg = testsupport::debuginfo;
using dbg::kNoCode;

// Each inner list is one source: the element at index i is the code address of line i, or kNoCode
// for a line without code. Lines and sources count from 0.
debugfile::CDebugFile& Load(debugfile::CDebugFile& file, std::vector<std::vector<uint32_t>> maps)
{
  dbg::DebugInfo info;
  info.addressMaps = std::move(maps);
  EXPECT_TRUE(file.LoadBytes(dbg::WriteDebugFile(info)));
  return file;
}

TEST(DebugQueries, FindSourceLineTakesTheLineWhoseCodeHoldsTheAddress)
{
  debugfile::CDebugFile file;
  // Map 1 starts where map 0's last line starts; map 3 is unordered.
  Load(file, {{100, kNoCode, 140}, {140, 150}, {}, {300, 200, 250}});
  struct Case {
    uint32_t address;
    int source, line;
  } const cases[] = {
      {99, -1, -1}, {100, 0, 0},   {120, 0, 0},           {139, 0, 0},
      {140, 1, 0},  // map 0's last line has no end: the next map answers
      {149, 1, 0},  {150, -1, -1}, {0xFFFFFFFFu, -1, -1}, {250, -1, -1},  // 300..200 is no range, 200..250 ends before
      {200, 3, 1},  {249, 3, 1},
  };
  for (const Case& c : cases) {
    // Starting from 7 shows that a failed search writes -1 to both outputs and does not leave them
    // as they were.
    int source = 7, line = 7;
    file.FindSourceLine(source, line, c.address);
    EXPECT_EQ(source, c.source) << c.address;
    EXPECT_EQ(line, c.line) << c.address;
  }
}

TEST(DebugQueries, LinesSharingAnAddressGiveItToTheLastOfThem)
{
  debugfile::CDebugFile file;
  Load(file, {{100, 100, kNoCode, 120, 120, 130}});
  struct Case {
    uint32_t address;
    int line;
  } const cases[] = {{99, -1}, {100, 1}, {119, 1}, {120, 4}, {129, 4}, {130, -1}};
  for (const Case& c : cases) {
    int source = 7, line = 7;
    file.FindSourceLine(source, line, c.address);
    EXPECT_EQ(line, c.line) << c.address;
    EXPECT_EQ(source, c.line < 0 ? -1 : 0) << c.address;
  }
}

TEST(DebugQueries, TheLastLineWithCodeAloneMatchesNothing)
{
  debugfile::CDebugFile file;
  Load(file, {{100, kNoCode, 140}});
  int source = 0, line = 0;
  file.FindSourceLine(source, line, 140);
  EXPECT_EQ(source, -1);
  EXPECT_EQ(line, -1);
}

TEST(DebugQueries, GetLineAddressWalksBackToALineWithCode)
{
  debugfile::CDebugFile file;
  Load(file, {{100, kNoCode, 140, kNoCode}, {kNoCode, kNoCode}, {}});
  struct Case {
    int source, line;
    bool found;
    uint32_t address;
  } const cases[] = {
      {0, 0, true, 100}, {0, 1, true, 100}, {0, 2, true, 140}, {0, 3, true, 140}, {0, 4, false, 0},  {0, -1, false, 0},
      {1, 0, false, 0},  {1, 1, false, 0},  {2, 0, false, 0},  {3, 0, false, 0},  {-1, 0, false, 0},
  };
  for (const Case& c : cases) {
    uint32_t address = 0;
    EXPECT_EQ(file.GetLineAddress(c.source, c.line, address), c.found) << c.source << ":" << c.line;
    // The address is compared only on success; its value after a failed call is left open.
    if (c.found) {
      EXPECT_EQ(address, c.address) << c.source << ":" << c.line;
    }
  }
}

}  // namespace
