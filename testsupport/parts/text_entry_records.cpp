/*
 * Writes text box and spin box records field by field and turns them into fuzz seeds behind a
 * selector byte. Both kinds share the font and the colour block, and only the text box's layout
 * changes with the version.
 */
#include "testsupport/parts/text_entry_records.h"

#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {

namespace {

using testsupport::wex::ByteWriter;

// Background, read-only background, frame and selection colours, red first.
void BoxColors(ByteWriter& w)
{
  for (int32_t c : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 300}) w.I32(c);
}

}  // namespace

// Control 1 at version 18 gives 1 + 2 * 17 = 35, which reads back as 35 % 2 = 1 and 1 + 35 / 2 =
// 18.
uint8_t TextEntrySelector(int32_t control, int32_t version)
{
  return static_cast<uint8_t>(control + 2 * (version - 1));
}

ControlBytes TextBoxRecord(int32_t version, const std::string& text)
{
  ByteWriter w;
  w.I32(160).I32(28);
  ControlFont(w);
  // The text goes in whole even when it is longer than the limit of 8 written after it.
  w.U8(1).Text(text).I32(8);
  BoxColors(w);
  w.Text("tb").I32(2);
  if (version >= 5) w.U8(0);
  return w.Take();
}

ControlBytes SpinBoxRecord()
{
  ByteWriter w;
  w.I32(100).I32(30);
  ControlFont(w);
  w.U8(0).F32(2.5f).F32(1.0f).F32(10.0f).F32(-10.0f).F32(0.5f).I32(1);
  BoxColors(w);
  w.Text("sp").I32(1);
  return w.Take();
}

testsupport::seeds::SeedFiles TextEntryRecordSeeds()
{
  testsupport::seeds::SeedFiles files;
  files.emplace_back("good_text_box_v18.ctl", WithSelector(TextEntrySelector(0, 18), TextBoxRecord(18)));
  files.emplace_back("good_text_box_v4.ctl", WithSelector(TextEntrySelector(0, 4), TextBoxRecord(4)));
  // Two letters and two double-byte characters, a lone lead byte at the end: cut to 8.
  files.emplace_back("good_text_box_long.ctl",
                     WithSelector(TextEntrySelector(0, 18), TextBoxRecord(18, "ab\x82\xA0\x82\xA2xyzuvw\x82")));
  files.emplace_back("good_spin_box.ctl", WithSelector(TextEntrySelector(1, 18), SpinBoxRecord()));
  // Drops just the input state byte, leaving a version 4 layout under a version 18 selector.
  ControlBytes cut = TextBoxRecord(18);
  cut.resize(cut.size() - 1);
  files.emplace_back("text_box_cut.ctl", WithSelector(TextEntrySelector(0, 18), cut));
  // Leaves one byte of the closing int32, the spacing.
  ControlBytes spinCut = SpinBoxRecord();
  spinCut.resize(spinCut.size() - 3);
  files.emplace_back("spin_box_cut.ctl", WithSelector(TextEntrySelector(1, 18), spinCut));
  return files;
}

}  // namespace testsupport::parts
