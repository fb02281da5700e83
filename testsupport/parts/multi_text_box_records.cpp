/*
 * Writes the multi-line text box's record with the fields its save-data version has, and makes
 * seeds by prefixing a version selector. The version gates must match the layout, since a missing
 * or extra field shifts everything after it.
 */
#include "testsupport/parts/multi_text_box_records.h"

#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {

namespace {

ControlBytes Selected(int32_t version, const ControlBytes& record)
{
  // The reader computes 1 + byte % 18, so version 18 is stored as 17.
  return WithSelector(static_cast<uint8_t>(version - 1), record);
}

}  // namespace

ControlBytes MultiTextBoxRecord(int32_t version, const std::string& text)
{
  testsupport::wex::ByteWriter w;
  w.I32(300).I32(120);
  ControlFont(w);
  w.U8(1).Text(text).I32(8);
  for (int32_t c : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 300}) w.I32(c);
  w.I32(12).I32(5);
  if (version >= 13) w.U8(0).U8(1);
  w.Text("mt").I32(2).I32(4);
  if (version >= 9) w.I32(1).I32(2).I32(3).I32(4);
  return w.Take();
}

testsupport::seeds::SeedFiles MultiTextBoxRecordSeeds()
{
  testsupport::seeds::SeedFiles files;
  // The three versions cover the gates: 18 has bar flags and padding, 12 has padding alone, 8 has
  // neither.
  for (int32_t version : {18, 12, 8}) {
    files.emplace_back("good_multi_text_box_v" + std::to_string(version) + ".ctl",
                       Selected(version, MultiTextBoxRecord(version)));
  }
  // Longer than the maximum: loaded whole.
  files.emplace_back("good_multi_text_box_long.ctl",
                     Selected(18, MultiTextBoxRecord(18, "ab\x82\xA0\ncd\x82\xA2xyzuvw\n\x82")));
  ControlBytes cut = MultiTextBoxRecord(18);
  // One byte of the last padding value is left.
  cut.resize(cut.size() - 3);
  files.emplace_back("multi_text_box_cut.ctl", Selected(18, cut));
  return files;
}

}  // namespace testsupport::parts
