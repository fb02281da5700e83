#pragma once
// The controls' records in the parts save data as the tests write them, byte by byte from
// their layouts and independent of the runtime's writers, and the fuzz seeds made of them.
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"
#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {

using ControlBytes = std::vector<uint8_t>;

// A button of 120 x 40, disabled, colour (300, -1, 7), font type 1 size 20 colour (1, 2,
// 3) weight 1.5 edge 2.0 edge colour (4, 5, 6), CG "cg", flat "fl" (only above version
// 1), text "OK", position 9, spacings 2 and 3.
ControlBytes ButtonRecord(int32_t version);
// A check box of 20 x 21, disabled (only above version 15), checked, colour (1, 2, 300),
// the button's font, CG "c", flat "f" (above version 1), text "t", position 6, button
// mode, spacings 2 and 3.
ControlBytes CheckBoxRecord(int32_t version);
// A combo box of 120 x 20, margins 4 and 3, CG "bg", text "item", the button's font,
// spacing 2.
ControlBytes ComboBoxRecord();
// The count, then the numbers (the count as given: it may claim more than follow).
ControlBytes RadioBoxRecord(int32_t count, const std::vector<int32_t>& numbers);

// Fuzz inputs: one byte that selects the control (byte % 4: button, check box, combo box,
// radio-button box) and the save-data version (1 + byte / 4 % 18), then its record.
// Inputs whose names begin "good" load.
testsupport::seeds::SeedFiles ControlRecordSeeds();
uint8_t ControlSelector(int32_t control, int32_t version);
// A font block as the controls' records hold it.
void ControlFont(testsupport::wex::ByteWriter& w);
// The record with the selector byte in front.
ControlBytes WithSelector(uint8_t selector, ControlBytes record);

}  // namespace testsupport::parts
