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
// Kind 25: the byte 0 without a plug-in state, else 1 and the state record.
Bytes Layer3DRecord(const Bytes& state);
// Kind 26: created byte, name, sound id, sound group, r, g, b, play time.
Bytes MovieSpriteRecord(bool created, const std::string& name, int32_t soundId, int32_t soundGroup, int32_t r,
                        int32_t g, int32_t b, int32_t playTime);

// Kind 17: the text sprite's record. Decorations are written type, size, colour blue,
// green, red, weight, edge, edge colour blue, green, red, character and line spacing.
struct TextDecorationFields {
  int32_t type = 0, size = 16;
  int32_t r = 255, g = 255, b = 255;
  float weight = 0.0f, edge = 0.0f;
  int32_t edgeR = 0, edgeG = 0, edgeB = 0;
  int32_t charSpacing = 0, lineSpacing = 0;
};
struct TextSpriteFields {
  TextDecorationFields decoration;
  TextDecorationFields ruby{0, 10};
  uint8_t showLineBreaks = 0;
  int32_t elapsed = 0, msPerChar = 0, position = 7;
  int32_t area[4] = {0, 0, 0, 0};
  std::vector<std::vector<int32_t>> highlights;  // start, count, r, g, b
  int32_t highlightCount = -1;                   // the count written; -1: the list's size
  std::string text;
  uint8_t tagProcessing = 0, dashJoin = 1;
};
Bytes TextSpriteRecord(const TextSpriteFields& fields);

// Fuzz inputs: one byte that selects the version (12 + byte % 7), then the record.
testsupport::seeds::SeedFiles PartRecordSeeds();
testsupport::seeds::SeedFiles PartEnvelopeSeeds();
// Holder records; the names of those that load on a holder without pictures begin "good".
testsupport::seeds::SeedFiles SpriteHolderSeeds();

// The text sprite's fuzz inputs: a first byte with bit 0 clear, then markup text (bit 1:
// line breaks shown); with bit 0 set, a text sprite record. Records whose names begin
// "good" load.
testsupport::seeds::SeedFiles TextSpriteSeeds();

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
