/*
 * Writes a snapshot field by field through ImageBuilder, with version checks wherever the layouts
 * differ. Function numbers, addresses and checksums are looked up in the running machine's
 * program, so the image fits that program. The order of the calls is the file layout itself, and
 * moving one shifts everything after it.
 */
#include "testsupport/fakes/old_snapshots.h"

#include "testsupport/fakes/resume_image_builder.h"
#include "vm/pages/page.h"

namespace testsupport::fakes {

using namespace korv43vm;

int32_t FunctionNumber(CHelvoVM& vm, const std::string& name)
{
  const auto& fs = *vm.Program().functions;
  for (size_t i = 0; i < fs.size(); ++i)
    if (fs[i].name == name) return int32_t(i);
  return -1;
}

int32_t Address(CHelvoVM& vm, const std::string& name)
{
  // The function must exist: the -1 of a failed lookup would index far outside the list.
  return (*vm.Program().functions)[size_t(FunctionNumber(vm, name))].address;
}

std::vector<uint8_t> OldImage(CHelvoVM& vm, int32_t version, const std::string& key)
{
  // The program needs a main, whose entry is read below.
  const int32_t main = FunctionNumber(vm, "main"), helper = FunctionNumber(vm, "helper");
  const int32_t f = int32_t(vm.Program().functions->size());
  const uint32_t mainCrc = (*vm.Program().functions)[size_t(main)].crc;
  const int32_t mainAt = Address(vm, "main");
  ImageBuilder b(version);
  b.Header(key, {"line"});
  // The place is given twice, as an absolute address and as offset 2 within main. ImageBuilder
  // drops the name, offset and checksum up to version 3.
  b.Address(mainAt + 2, "main", 2, mainCrc).Int(0);
  b.Stack({7, 6});  // values: 6 is the array page
  if (version <= 3) b.Stack({-1});
  b.Stack({1}).Stack({kFrameMain}).Stack({3});
  if (version >= 4) b.Int(1).Address(-1, "", 0, 0);
  if (version >= 11) b.Int(1).Int(4).Int(0).Int(1);
  b.Int(0).Int(0).Int(2).Int(0).Int(0).Int(0).Int(0);  // global page, reserved, two reserved pairs
  if (version >= 9) b.Int(500);
  // The number of page records that follow, 0 to 8. It must change along with them.
  b.Int(9);
  // Slots refer to pages by their position in this sequence, noted at the end of the lines: the
  // global page holds the int 42 and then page 2, the string "abc".
  b.Common(kPageGlobal, 1, 11).Int(-1).Stack({10, 12}).Data({42, 2});  // 0
  b.Common(kPageLocal, 1, 12);                                         // 1
  // Up to version 4 functions and types are given by number, from version 5 by name. The struct
  // and array pages below switch at the same point.
  if (version <= 4)
    b.Int(main);
  else
    b.Text("main");
  b.Stack({});
  if (version >= 8) b.Int(-1);
  b.Data({});
  b.Common(kPageString, 1, 13).Int(0).Int(4).Text("abc");  // 2
  b.Common(kPageStruct, 2, 14);                            // 3
  if (version <= 4) {
    b.Int(0).Int(0);
    if (version >= 2) b.Int(0);
    b.Int(f);
  } else {
    b.Text("").Text("").Int(0).Text("Pt");
  }
  b.Stack({10, 12}).Data({5, 5});
  // Two entries of three values: page, function, serial. The first has no page and names helper,
  // the second points to page 3 with that page's serial 14.
  b.Common(kPageDelegate, 2, 15).Data({-1, helper, 0, 3, 999, 14});  // 4
  b.Common(kPageString, 1, 16).Int(0).Int(1).Text("");               // 5
  b.Common(kPageArray, 1, 17).Int(1).Int(14);                        // 6
  if (version <= 4)
    b.Int(-1);
  else
    b.Text("");
  // The elements are pages 7 and 8, inner arrays of one and three cells.
  b.Int(2).Int(1).Data({7, 8});
  b.Common(kPageArray, 1, 18).Int(0).Int(10);  // 7
  if (version <= 4)
    b.Int(-1);
  else
    b.Text("");
  b.Int(1).Int(1).Data({1});
  b.Common(kPageArray, 1, 19).Int(0).Int(10);  // 8
  if (version <= 4)
    b.Int(-1);
  else
    b.Text("");
  b.Int(1).Int(1).Data({1, 2, 3});
  // The names are listed in function number order, so a position in this list is the number used
  // in the image.
  if (version >= 6) {
    b.Int(f);
    for (int32_t i = 0; i < f; ++i) b.Text(std::string((*vm.Program().functions)[size_t(i)].name));
  }
  return b.bytes;
}

}  // namespace testsupport::fakes
