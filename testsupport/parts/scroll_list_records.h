#pragma once
// The scroll bar's and the list box's records in the parts save data as the tests write
// them, byte by byte from their layouts and independent of the runtime's writers, and the
// fuzz seeds made of them.
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

using ScrollListBytes = std::vector<uint8_t>;

// A scroll bar of length 300, width 20, buttons 10 and 12, total 50, visible 5, position 7,
// rate 0.25, click step 3, CG "sb", flat "fl" (from version 2), links 40 and 41 (from
// version 13).
ScrollListBytes ScrollbarRecord(int32_t version);
// A list box of 120 x 90 with the row height given, margins 4 and 3, CG "bg", scroll
// position 1, font type 1 size 14, the items (the count as given: it may claim more than
// follow), selected index 2, spacing 5.
ScrollListBytes ListBoxRecord(int32_t rowHeight, int32_t count, const std::vector<std::string>& items);

// Fuzz inputs: one byte that selects the control (byte % 3: vertical bar, horizontal bar,
// list box) and the save-data version (1 + byte / 3 % 18), then its record. Inputs whose
// names begin "good" load.
testsupport::seeds::SeedFiles ScrollListSeeds();
uint8_t ScrollListSelector(int32_t control, int32_t version);

}  // namespace testsupport::parts
