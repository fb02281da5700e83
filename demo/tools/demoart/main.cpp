// demoart OUTPUT: writes the demo game's CG archive, every picture of the demo drawn
// from code and stored as PNG under its name.
// Exit code 0 on success, 1 with a message on any error.
#include <cstdio>

#include "demo/tools/art/demo_art.h"
#include "foundation/common/sjis.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/writers/picture_files.h"

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: demoart OUTPUT\n");
    return 1;
  }
  std::vector<testsupport::archive::SEntryLayout> entries;
  for (const auto& [name, picture] : demo::art::AllPictures())
    entries.emplace_back(common::ToSjis(name), testsupport::writers::WritePng(picture));
  if (!testsupport::archive::WriteBytes(argv[1], testsupport::archive::WriteArchiveV3({entries}))) {
    std::fprintf(stderr, "demoart: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
