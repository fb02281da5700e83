#pragma once
// The multi-line text box's record in the parts save data as the tests write it, byte by
// byte from its layout and independent of the runtime's writer, and the fuzz seeds made
// of it.
#include <cstdint>
#include <string>

#include "testsupport/parts/control_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

// A box of 300 x 120, read-only, the buttons' font, `text`, at most 8 characters, colours
// (1, 2, 3), (4, 5, 6), (7, 8, 9), (10, 11, 300), scroll position (12, 5), the vertical bar
// hidden and the horizontal shown (written from version 13 on), CG "mt", character spacing
// 2, line spacing 4 and padding (1, 2, 3, 4) (written from version 9 on).
ControlBytes MultiTextBoxRecord(int32_t version, const std::string& text = "one\ntwo");

// Fuzz inputs: one byte that selects the save-data version (1 + byte % 18), then the
// record. Inputs whose names begin "good" load.
testsupport::seeds::SeedFiles MultiTextBoxRecordSeeds();

}  // namespace testsupport::parts
