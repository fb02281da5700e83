/*
 * Writes the save records of four kinds of control field by field, and seeds that put a selector
 * byte before them. The version given to the selector and to the record must be the same, since it
 * decides which fields are present.
 */
#include "testsupport/parts/control_records.h"

#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {

namespace {

using testsupport::wex::ByteWriter;

}  // namespace

// Type, size, colour blue, green, red, weight, edge, edge colour blue, green, red.
void ControlFont(ByteWriter& w) { w.I32(1).I32(20).I32(3).I32(2).I32(1).F32(1.5f).F32(2.0f).I32(6).I32(5).I32(4); }

ControlBytes WithSelector(uint8_t selector, ControlBytes record)
{
  record.insert(record.begin(), selector);
  return record;
}

// Control 1 at version 16 gives 1 + 4 * 15 = 61; back again, 61 % 4 is 1 and 1 + 61 / 4 % 18 is
// 16. Controls 0 to 3 and versions 1 to 18 reach 71 at most.
uint8_t ControlSelector(int32_t control, int32_t version) { return static_cast<uint8_t>(control + 4 * (version - 1)); }

ControlBytes ButtonRecord(int32_t version)
{
  ByteWriter w;
  w.I32(120).I32(40).U8(0).I32(300).I32(-1).I32(7);
  ControlFont(w);
  w.Text("cg");
  if (version > 1) w.Text("fl");
  w.Text("OK").I32(9).I32(2).I32(3);
  return w.Take();
}

ControlBytes CheckBoxRecord(int32_t version)
{
  ByteWriter w;
  w.I32(20).I32(21);
  // Up to version 15 the checked state follows the size directly; the seeds for 15 and 16 stand on
  // either side of this change.
  if (version > 15) w.U8(0);
  w.U8(1).I32(1).I32(2).I32(300);
  ControlFont(w);
  w.Text("c");
  if (version > 1) w.Text("f");
  w.Text("t").I32(6).U8(1).I32(2).I32(3);
  return w.Take();
}

ControlBytes ComboBoxRecord()
{
  ByteWriter w;
  w.I32(120).I32(20).I32(4).I32(3).Text("bg").Text("item");
  ControlFont(w);
  w.I32(2);
  return w.Take();
}

// The count is not compared with the numbers, which lets a seed claim 0x7FFFFFFF and supply one.
ControlBytes RadioBoxRecord(int32_t count, const std::vector<int32_t>& numbers)
{
  ByteWriter w;
  w.I32(count);
  for (int32_t n : numbers) w.I32(n);
  return w.Take();
}

testsupport::seeds::SeedFiles ControlRecordSeeds()
{
  testsupport::seeds::SeedFiles files;
  files.emplace_back("good_button_v18.ctl", WithSelector(ControlSelector(0, 18), ButtonRecord(18)));
  files.emplace_back("good_button_v1.ctl", WithSelector(ControlSelector(0, 1), ButtonRecord(1)));
  files.emplace_back("good_check_box_v16.ctl", WithSelector(ControlSelector(1, 16), CheckBoxRecord(16)));
  files.emplace_back("good_check_box_v15.ctl", WithSelector(ControlSelector(1, 15), CheckBoxRecord(15)));
  files.emplace_back("good_combo_box.ctl", WithSelector(ControlSelector(2, 18), ComboBoxRecord()));
  files.emplace_back("good_radio_box.ctl", WithSelector(ControlSelector(3, 18), RadioBoxRecord(3, {40, 41, 40})));
  ControlBytes cut = ButtonRecord(18);
  // Ends the record halfway through the last spacing's four bytes.
  cut.resize(cut.size() - 2);
  files.emplace_back("button_cut.ctl", WithSelector(ControlSelector(0, 18), cut));
  files.emplace_back("radio_box_huge.ctl", WithSelector(ControlSelector(3, 18), RadioBoxRecord(0x7FFFFFFF, {40})));
  return files;
}

}  // namespace testsupport::parts
