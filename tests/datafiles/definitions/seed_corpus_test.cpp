// Writes the fuzz seed corpus when BRENVIK_WRITE_DEFINITION_CORPUS names a folder; otherwise
// checks that every seed still parses the way it was meant to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "datafiles/definitions/binary_analyser.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "testsupport/definitions/definition_writer.h"

TEST(DefinitionSeeds, WholeSeedsParseAndBentOnesFail)
{
  const auto seeds = testsupport::definitions::SeedFiles();
  if (const char* dir = std::getenv("BRENVIK_WRITE_DEFINITION_CORPUS")) {
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : seeds)
      std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  for (const auto& [name, bytes] : seeds) {
    exfile::CDebugOutputWrapper log;
    exfile::CDefineDataFactory factory;
    const bool ok = exfile::CEXBinaryAnalyser(&log).Parse(bytes.data(), bytes.size(), factory);
    const bool meantToParse = name == "every_type.ex" || name == "int.ex" || name == "table.ex" ||
                              name == "tree.ex" || name == "overlong.ex";
    EXPECT_EQ(ok, meantToParse) << name << "\n" << log.Text();
  }
}
