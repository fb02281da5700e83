/*
 * Turns a fixed set of small archive descriptions into named byte buffers. The descriptions do not
 * depend on a version; the requested version only picks the writer they pass through, so both
 * formats cover the same cases. The entry-read set joins the two results under different prefixes,
 * which keeps equal seed names apart.
 */
#include "testsupport/archive/seed_archives.h"

#include "testsupport/archive/opk_writer.h"

namespace testsupport::archive {
namespace {

std::vector<std::pair<std::string, SArchiveLayout>> SeedLayouts()
{
  // The third name starts with a two-byte code page 932 character whose second byte is 0x5C, the
  // same as a backslash, so splitting that path byte by byte would cut the character in half.
  SArchiveLayout basic({{"bg\\room01.png", seeds::SeedBytes("room one"), 1, 2},
                        {"BG/Room010.qnt", seeds::SeedBytes("ten")},
                        {"\x95\x5C\\sys.bmp", seeds::SeedBytes("sjis")},
                        {"se/click.ogg", seeds::SeedBytes("")}});
  SArchiveLayout duplicates({{"a.qnt", seeds::SeedBytes("1")}, {"A.png", seeds::SeedBytes("2")}}, 0);
  // "late" has no data but states offset 8 and size 50, so its range runs to 58 while the entries
  // hold 10 bytes in all.
  SArchiveLayout pastEnd({{"pad", seeds::SeedBytes("0123456789")}, {"late", {}, 0, 0, 8, 50}});
  SArchiveLayout badCount({{"x", seeds::SeedBytes("1")}});
  badCount.entryCount = 1000;
  return {{"basic", basic},
          {"empty", SArchiveLayout()},
          {"duplicates", duplicates},
          {"past_end", pastEnd},
          {"bad_count", badCount}};
}

}  // namespace

seeds::SeedFiles ArchiveSeeds(int version)
{
  seeds::SeedFiles files;
  // A version other than 2 selects the version 3 writer.
  for (const auto& [seed, layout] : SeedLayouts())
    files.emplace_back(seed + ".opk", version == 2 ? WriteArchiveV2(layout) : WriteArchiveV3(layout));
  return files;
}

seeds::SeedFiles ArchiveEntrySeeds()
{
  seeds::SeedFiles files;
  for (auto& [name, bytes] : ArchiveSeeds(2)) files.emplace_back("v2_" + name, bytes);
  for (auto& [name, bytes] : ArchiveSeeds(3)) files.emplace_back("v3_" + name, bytes);
  return files;
}

}  // namespace testsupport::archive
