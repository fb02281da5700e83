#pragma once
// Parts save-data records as the tests write them, byte by byte from their layouts and
// independent of the runtime's writers: a part's model record of a save-data version,
// the plain view's record and the part envelope (model record, int32 view type, view
// record), and the fuzz seeds made of them.
#include <cstdint>
#include <string>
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
// The sprite holder's record: clip flag, slot count, then each slot's kind and record.
struct SlotRecord {
  int32_t kind = 15;
  Bytes record;  // the kind's own record
};
Bytes SpriteHolderRecord(const std::vector<SlotRecord>& slots, uint8_t clip = 1);
// Kind 15: name, deform, area; kind 23: name, area.
Bytes CGSpriteRecord(const std::string& name, int32_t deform, int32_t x, int32_t y, int32_t w, int32_t h);
Bytes CGDetectionRecord(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h);

// Fuzz inputs: one byte that selects the version (12 + byte % 7), then the record.
testsupport::seeds::SeedFiles PartRecordSeeds();
testsupport::seeds::SeedFiles PartEnvelopeSeeds();
// Holder records; the names of those that load on a holder without pictures begin "good".
testsupport::seeds::SeedFiles SpriteHolderSeeds();

// A scene's message list record: count 3, then an input controller's MouseClick (sender
// 0, user value -1, three ints 10 20 1), part 100's ChangedFlg (user value 7, bool true)
// and part 200's message of type 29 with a float 1.5, an empty string, "ab" and a value of
// the unknown type 9 (no value bytes).
Bytes MessageListRecord();
// An input controller's record: enabled and position-valid bytes, last x and y.
Bytes InputControllerRecord(uint8_t enabled, uint8_t valid, int32_t x, int32_t y);
// Fuzz inputs for the parts message and controller records: one byte, even for a message
// list record, odd for an input controller record, then the record.
testsupport::seeds::SeedFiles PartsMessageSeeds();

}  // namespace testsupport::parts
