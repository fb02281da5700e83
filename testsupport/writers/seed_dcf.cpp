/*
 * Builds the seeds by writing two good layouts, one around a QNT and one around a PNG, and then
 * copies of the QNT layout with one field bent in each. The last seed is a good file cut short.
 */
#include "testsupport/writers/seed_dcf.h"

#include "testsupport/writers/dcf_writer.h"
#include "testsupport/writers/picture_files.h"

namespace testsupport::writers {

std::vector<SeedDcf> DcfSeeds()
{
  const Picture picture = GradientPicture(40, 36);
  DcfLayout qnt;
  qnt.baseName = "bg01";
  qnt.flags = {1, 0, 0, 1};
  qnt.picture = WriteQnt(picture);
  DcfLayout png = qnt;
  png.baseName = "ev\x83\x5c";  // a Shift-JIS name whose trail byte is a backslash
  png.picture = WritePng(picture, {6, 8});

  std::vector<SeedDcf> seeds = {{"qnt.dcf", WriteDcf(qnt), true}, {"png.dcf", WriteDcf(png), true}};
  const auto bad = [&](const char* name, DcfLayout layout) { seeds.push_back({name, WriteDcf(layout), false}); };
  // Each copy gets a single change, so a refusal can have only that cause.
  DcfLayout version = qnt, shortStream = qnt, tooFew = qnt, nameRunsOn = qnt, badTag = qnt;
  version.version = 2;
  shortStream.droppedFlagBytes = 2;
  // Leaves three flags where the good layout has four.
  tooFew.flags.pop_back();
  nameRunsOn.nameLength = 4096;
  badTag.pictureTag = "dcgx";
  bad("version2.dcf", version);
  bad("short_flag_stream.dcf", shortStream);
  bad("too_few_flags.dcf", tooFew);
  bad("name_runs_on.dcf", nameRunsOn);
  bad("picture_tag.dcf", badTag);
  seeds.push_back({"cut.dcf", Truncated(WriteDcf(qnt), 40), false});
  return seeds;
}

}  // namespace testsupport::writers
