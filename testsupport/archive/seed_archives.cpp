#include "testsupport/archive/seed_archives.h"

#include "testsupport/archive/opk_writer.h"

namespace testsupport::archive {
namespace {

std::vector<std::pair<std::string, SArchiveLayout>> SeedLayouts()
{
  SArchiveLayout basic({{"bg\\room01.png", SeedBytes("room one"), 1, 2},
                        {"BG/Room010.qnt", SeedBytes("ten")},
                        {"\x95\x5C\\sys.bmp", SeedBytes("sjis")},
                        {"se/click.ogg", SeedBytes("")}});
  SArchiveLayout duplicates({{"a.qnt", SeedBytes("1")}, {"A.png", SeedBytes("2")}}, 0);
  SArchiveLayout pastEnd({{"pad", SeedBytes("0123456789")}, {"late", {}, 0, 0, 8, 50}});
  SArchiveLayout badCount({{"x", SeedBytes("1")}});
  badCount.entryCount = 1000;
  return {{"basic", basic},
          {"empty", SArchiveLayout()},
          {"duplicates", duplicates},
          {"past_end", pastEnd},
          {"bad_count", badCount}};
}

}  // namespace

SeedFiles ArchiveSeeds(int version)
{
  SeedFiles files;
  for (const auto& [seed, layout] : SeedLayouts())
    files.emplace_back(seed + ".opk", version == 2 ? WriteArchiveV2(layout) : WriteArchiveV3(layout));
  return files;
}

SeedFiles ArchiveEntrySeeds()
{
  SeedFiles files;
  for (auto& [name, bytes] : ArchiveSeeds(2)) files.emplace_back("v2_" + name, bytes);
  for (auto& [name, bytes] : ArchiveSeeds(3)) files.emplace_back("v3_" + name, bytes);
  return files;
}

}  // namespace testsupport::archive
