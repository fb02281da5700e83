/*
 * Writes the records of three controls as chains of typed writes, where the order and width of the
 * writes are the format itself. The seeds put a selector byte in front of such records and add a
 * form that ends too early and a panel with an extreme size.
 */
#include "testsupport/parts/frame_control_records.h"

#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {

using testsupport::wex::ByteWriter;

uint8_t FrameControlSelector(int32_t control, int32_t version)
{
  // Undone by the reader's byte % 3 and 1 + byte / 3 % 18: control 2 at version 18 gives 2 + 51 =
  // 53, which splits back into 2 and 18.
  return static_cast<uint8_t>(control + 3 * (version - 1));
}

ControlBytes LayoutBoxRecord(int32_t version)
{
  ByteWriter w;
  w.I32(1).U8(1);
  if (version >= 4) {
    w.F32(150.5f).U8(1);
  } else {
    w.I32(150);
  }
  w.I32(9).I32(1).I32(2).I32(3).I32(4);
  return w.Take();
}

ControlBytes PanelRecord()
{
  ByteWriter w;
  w.I32(40).I32(30).I32(10).I32(20).I32(30).I32(200).I32(4).I32(0).I32(-2).I32(3);
  return w.Take();
}

ControlBytes FormRecord(const std::string& title)
{
  ByteWriter w;
  w.I32(1).I32(300).I32(250).Text("ic").Text(title).I32(1).I32(2).I32(300);
  return w.Take();
}

testsupport::seeds::SeedFiles FrameControlRecordSeeds()
{
  testsupport::seeds::SeedFiles files;
  files.emplace_back("good_layout_box_v18.ctl", WithSelector(FrameControlSelector(0, 18), LayoutBoxRecord(18)));
  files.emplace_back("good_layout_box_v3.ctl", WithSelector(FrameControlSelector(0, 3), LayoutBoxRecord(3)));
  files.emplace_back("good_panel.ctl", WithSelector(FrameControlSelector(1, 18), PanelRecord()));
  files.emplace_back("good_form.ctl", WithSelector(FrameControlSelector(2, 18), FormRecord("T\"\\\n")));
  ControlBytes cut = FormRecord("title");
  // The form ends in three four-byte colour values, so dropping 9 bytes leaves 3 bytes of the
  // first one.
  cut.resize(cut.size() - 9);
  files.emplace_back("form_cut.ctl", WithSelector(FrameControlSelector(2, 18), cut));
  ControlBytes huge = PanelRecord();
  // Width and height are the panel's first two ints, low byte first, so bytes 3 and 7 are the high
  // ones.
  for (int i = 0; i < 8; ++i) huge[static_cast<size_t>(i)] = i % 4 == 3 ? 0x7F : 0xFF;  // 0x7FFFFFFF x 0x7FFFFFFF
  files.emplace_back("good_panel_huge.ctl", WithSelector(FrameControlSelector(1, 18), huge));
  return files;
}

}  // namespace testsupport::parts
