#pragma once
// Parts save-data records as the tests write them, byte by byte from their layouts and
// independent of the runtime's writers: a part's model record of a save-data version,
// the plain view's record and the part envelope (model record, int32 view type, view
// record), and the fuzz seeds made of them.
#include <cstdint>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

using Bytes = std::vector<uint8_t>;

// A model record with a distinct value in every field the version stores: user value 7,
// save flag off, state lock on, x 1.5, y -2.25, z 9, origin (3, 4), origin mode 5,
// vertical flip byte 1, horizontal flip byte 2 (reads false), show and both links on,
// alpha 128, add colour 1 2 3, multiply colour 4 5 6, draw filter 7, magnification 2 3,
// rotation 10 20 30, display area 11..14, margin 21..24, links 31..36, texture filtering
// 0, mipmap on, skip rate 5, parent 40, children 41 and 42, click on, pass off, drag on,
// swipe 3, gaze on, anchors top and left, pixel decide on, rate off, update lock 1,
// sounds "s0".."s3", time resets 0 1 0 1.
Bytes ModelRecord(int32_t version);
// The byte offset of the child count in ModelRecord(version).
size_t ChildCountOffset(int32_t version);
// Clip flag 1, slot count, then one kind per slot.
Bytes PlainViewRecord(const std::vector<int32_t>& kinds = {15, 15, 15, 15});
Bytes PartEnvelope(int32_t version, int32_t viewType, const Bytes& viewRecord);

// Fuzz inputs: one byte that selects the version (12 + byte % 7), then the record.
testsupport::seeds::SeedFiles PartRecordSeeds();
testsupport::seeds::SeedFiles PartEnvelopeSeeds();

}  // namespace testsupport::parts
