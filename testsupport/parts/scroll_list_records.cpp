/*
 * Writes scroll bar and list box records field by field, then puts a selector byte in front of
 * each to form a fuzz seed. The selector and the record must be built for the same version,
 * because the fields present depend on it.
 */
#include "testsupport/parts/scroll_list_records.h"

#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {

namespace {

using testsupport::wex::ByteWriter;

ScrollListBytes Selected(uint8_t selector, ScrollListBytes record)
{
  record.insert(record.begin(), selector);
  return record;
}

}  // namespace

// Packs both choices into one byte. Control 2 at version 18 gives 2 + 3 * 17 = 53, and back again
// 53 % 3 = 2 and 1 + 53 / 3 = 18. Versions count from 1 and controls from 0 to 2.
uint8_t ScrollListSelector(int32_t control, int32_t version)
{
  return static_cast<uint8_t>(control + 3 * (version - 1));
}

ScrollListBytes ScrollbarRecord(int32_t version)
{
  ByteWriter w;
  w.I32(300).I32(20).I32(10).I32(12).I32(50).I32(5).I32(7).F32(0.25f).I32(3).Text("sb");
  if (version >= 2) w.Text("fl");
  if (version >= 13) w.I32(40).I32(41);
  return w.Take();
}

ScrollListBytes ListBoxRecord(int32_t rowHeight, int32_t count, const std::vector<std::string>& items)
{
  ByteWriter w;
  w.I32(120).I32(rowHeight).I32(90).I32(4).I32(3).Text("bg").I32(1);
  // Type, size, colour blue, green, red, weight, edge, edge colour blue, green, red.
  w.I32(1).I32(14).I32(3).I32(2).I32(1).F32(0.0f).F32(1.0f).I32(6).I32(5).I32(4);
  // Written as given, not taken from the list, so a seed can claim 0x7FFFFFFF items and supply
  // one.
  w.I32(count);
  for (const std::string& item : items) w.Text(item);
  w.I32(2).I32(5);
  return w.Take();
}

testsupport::seeds::SeedFiles ScrollListSeeds()
{
  testsupport::seeds::SeedFiles files;
  files.emplace_back("good_vertical_bar_v18.ctl", Selected(ScrollListSelector(0, 18), ScrollbarRecord(18)));
  files.emplace_back("good_horizontal_bar_v1.ctl", Selected(ScrollListSelector(1, 1), ScrollbarRecord(1)));
  files.emplace_back("good_list_box.ctl", Selected(ScrollListSelector(2, 18), ListBoxRecord(16, 3, {"a", "b", "c"})));
  files.emplace_back("good_list_box_row_0.ctl", Selected(ScrollListSelector(2, 18), ListBoxRecord(0, 1, {"a"})));
  files.emplace_back("list_box_huge.ctl", Selected(ScrollListSelector(2, 18), ListBoxRecord(16, 0x7FFFFFFF, {"a"})));
  // Version 18 ends with the int32 link 41, so the cut leaves half of it.
  ScrollListBytes cut = ScrollbarRecord(18);
  cut.resize(cut.size() - 2);
  files.emplace_back("vertical_bar_cut.ctl", Selected(ScrollListSelector(0, 18), cut));
  return files;
}

}  // namespace testsupport::parts
