// Every definition-file fuzz seed (written by write-fuzz-seeds) still parses the way it
// was meant to.
#include <gtest/gtest.h>

#include "datafiles/definitions/binary_analyser.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "testsupport/definitions/definition_writer.h"

// Log and factory are new for each seed, so a failed parse leaves nothing behind for the next.
TEST(DefinitionSeeds, WholeSeedsParseAndBentOnesFail)
{
  const auto seeds = testsupport::definitions::SeedFiles();
  for (const auto& [name, bytes] : seeds) {
    exfile::CDebugOutputWrapper log;
    exfile::CDefineDataFactory factory;
    const bool ok = exfile::CEXBinaryAnalyser(&log).Parse(bytes.data(), bytes.size(), factory);
    // Any seed not named here is expected to fail, so a new seed that should parse has to be added
    // to this list.
    const bool meantToParse =
        name == "every_type.ex" || name == "int.ex" || name == "table.ex" || name == "tree.ex" || name == "overlong.ex";
    EXPECT_EQ(ok, meantToParse) << name << "\n" << log.Text();
  }
}
