#pragma once
// The text box's and spin box's records in the parts save data as the tests write them,
// byte by byte from their layouts and independent of the runtime's writers, and the fuzz
// seeds made of them.
#include <cstdint>
#include <string>

#include "testsupport/parts/control_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

// A text box of 160 x 28, read-only, the buttons' font, `text`, at most 8 characters,
// colours (1, 2, 3), (4, 5, 6), (7, 8, 9), (10, 11, 300), CG "tb", spacing 2, and its input
// state off (written only from version 5 on).
ControlBytes TextBoxRecord(int32_t version, const std::string& text = "typed");
// A spin box of 100 x 30, the buttons' font, not read-only, value 2.5, default 1, maximum
// 10, minimum -10, step 0.5, 1 decimal, the text box's colours, CG "sp", spacing 1.
ControlBytes SpinBoxRecord();

// Fuzz inputs: one byte that selects the control (byte % 2: text box, spin box) and the
// save-data version (1 + byte / 2 % 18), then its record. Inputs whose names begin "good"
// load.
testsupport::seeds::SeedFiles TextEntryRecordSeeds();
uint8_t TextEntrySelector(int32_t control, int32_t version);

}  // namespace testsupport::parts
