#pragma once
// The layout box's, panel's and form's records in the parts save data as the tests write
// them, byte by byte from their layouts and independent of the runtime's writers, and the
// fuzz seeds made of them.
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/parts/control_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

// A vertical box (type 1), wrapping at 150.5 (an int 150 before version 4, which has no
// rate flag), as a rate from version 4 on, alignment 9, padding 1, 2, 3, 4.
ControlBytes LayoutBoxRecord(int32_t version);
// A panel of 40 x 30, colour (10, 20, 30, 200), fades 4, 0, -2, 3.
ControlBytes PanelRecord();
// A form at close step 1, 300 x 250, icon "ic", title as given, caption colour (1, 2, 300).
ControlBytes FormRecord(const std::string& title);

// Fuzz inputs: one byte that selects the control (byte % 3: layout box, panel, form) and
// the save-data version (1 + byte / 3 % 18), then its record. Inputs whose names begin
// "good" load.
testsupport::seeds::SeedFiles FrameControlRecordSeeds();
uint8_t FrameControlSelector(int32_t control, int32_t version);

}  // namespace testsupport::parts
