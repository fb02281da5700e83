/*
 * Builds the save-data records of parts, their views, sprites, messages and input controller with
 * a small byte writer of its own. Records nest by plain concatenation: a part envelope is the
 * model record, a view type and the view's bytes, and a sprite holder is a count followed by kind
 * and record pairs. No lengths are stored for nested records, so a reader has to parse one fully
 * to find the next. The seed functions put a version or selector byte in front and damage some
 * records by cutting bytes or overwriting counts.
 */
#include "testsupport/parts/part_records.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace testsupport::parts {

namespace {

// Appends values low byte first whatever the host's byte order, and returns itself so that writes
// can be chained. The buffer is public because finished records are spliced into it as they are.
class Writer {
public:
  Writer& I32(int32_t v)
  {
    // The cast to unsigned makes the shift work on the plain bit pattern: 0x12345678 becomes 78 56
    // 34 12, and -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Writer& F32(float f)
  {
    uint32_t bits;
    // Copying the bits keeps the float exact, where a cast would convert the number: 1.5 goes out
    // as 0x3FC00000.
    std::memcpy(&bits, &f, 4);
    return I32(static_cast<int32_t>(bits));
  }
  Writer& U8(uint8_t v)
  {
    bytes.push_back(v);
    return *this;
  }
  Writer& Str(const std::string& s)
  {
    // The zero byte is the text's only end mark, so a zero inside the string would end it early
    // for a reader.
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return *this;
  }
  Bytes bytes;
};

// Writes the record up to (not including) the child count.
Writer Head(int32_t version)
{
  // ModelRecord and ChildCountOffset both build on this, so a field added here moves the child
  // count for both at once.
  Writer w;
  w.I32(7).U8(0).U8(1).F32(1.5f).F32(-2.25f).I32(9);
  if (version >= 14) w.I32(3).I32(4);
  w.I32(5);
  if (version >= 14) w.U8(1).U8(2);
  w.U8(1).U8(1);
  if (version >= 12) w.U8(1);
  w.I32(128).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).I32(7);
  w.F32(2.0f).F32(3.0f).F32(10.0f).F32(20.0f).F32(30.0f);
  if (version >= 14) w.I32(11).I32(12).I32(13).I32(14);
  w.I32(21).I32(22).I32(23).I32(24);
  // Six links with distinct values, 31 to 36, so two links read in the wrong order give different
  // numbers.
  for (int32_t link = 31; link <= 36; ++link) w.I32(link);
  w.I32(0).U8(1).I32(5).I32(40);
  return w;
}

Bytes WithVersionByte(int32_t version, const Bytes& record)
{
  Bytes out(record.size() + 1);
  // Version 12 is stored as 0 and version 18 as 6; a version below 12 would wrap round to a large
  // byte.
  out[0] = static_cast<uint8_t>(version - 12);
  std::copy(record.begin(), record.end(), out.begin() + 1);
  return out;
}

}  // namespace

// Measuring a real head keeps the offset in step with the version gates: it is 130 for version 13
// and 156 for version 18.
size_t ChildCountOffset(int32_t version) { return Head(version).bytes.size(); }

Bytes ModelRecord(int32_t version)
{
  Writer w = Head(version);
  // The child count comes first, at ChildCountOffset, followed by the two children it announces.
  w.I32(2).I32(41).I32(42);
  w.U8(1).U8(0).U8(1).U8(3);
  // Five more flags sit in the middle of the record from version 18 on, so the flags after them
  // move too.
  if (version >= 18) w.U8(1).U8(1).U8(0).U8(1).U8(0);
  w.U8(1).U8(0);
  if (version >= 15) w.I32(1);
  w.Str("s0").Str("s1").Str("s2").Str("s3");
  w.I32(0).I32(1).I32(0).I32(1);
  return w.bytes;
}

Bytes PlainViewRecord(const std::vector<int32_t>& kinds)
{
  Writer w;
  // The count follows the list, so a seed gets an unusual number of slots simply by passing more
  // kinds.
  w.U8(1).I32(static_cast<int32_t>(kinds.size()));
  for (int32_t kind : kinds) w.I32(kind);
  return w.bytes;
}

Bytes PartEnvelope(int32_t version, int32_t viewType, const Bytes& viewRecord)
{
  Writer w;
  // The model record becomes the start of the buffer; the view type and the view's bytes must
  // follow in that order, since the type tells how to read them.
  w.bytes = ModelRecord(version);
  w.I32(viewType);
  w.bytes.insert(w.bytes.end(), viewRecord.begin(), viewRecord.end());
  return w.bytes;
}

Bytes SpriteHolderRecord(const std::vector<SlotRecord>& slots, uint8_t clip)
{
  Writer w;
  w.U8(clip).I32(static_cast<int32_t>(slots.size()));
  for (const SlotRecord& slot : slots) {
    w.I32(slot.kind);
    // Nothing checks that the bytes suit the kind, which lets a seed pair a kind with a foreign
    // record.
    w.bytes.insert(w.bytes.end(), slot.record.begin(), slot.record.end());
  }
  return w.bytes;
}

Bytes CGSpriteRecord(const std::string& name, int32_t deform, int32_t x, int32_t y, int32_t w, int32_t h)
{
  // The writer is called out here because w is the width.
  Writer out;
  out.Str(name).I32(deform).I32(x).I32(y).I32(w).I32(h);
  return out.bytes;
}

Bytes CGDetectionRecord(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h)
{
  Writer out;
  out.Str(name).I32(x).I32(y).I32(w).I32(h);
  return out.bytes;
}

Bytes Layer3DRecord(const Bytes& state)
{
  Writer out;
  // The flag comes from the state itself: an empty one gives a lone zero byte, any other gives 1
  // and then the state.
  out.U8(state.empty() ? 0 : 1);
  out.bytes.insert(out.bytes.end(), state.begin(), state.end());
  return out.bytes;
}

Bytes MovieSpriteRecord(bool created, const std::string& name, int32_t soundId, int32_t soundGroup, int32_t r,
                        int32_t g, int32_t b, int32_t playTime)
{
  Writer out;
  // All fields are written even when no movie was created, so the layout does not depend on the
  // flag.
  out.U8(created ? 1 : 0).Str(name).I32(soundId).I32(soundGroup).I32(r).I32(g).I32(b).I32(playTime);
  return out.bytes;
}

testsupport::seeds::SeedFiles PartRecordSeeds()
{
  testsupport::seeds::SeedFiles files;
  for (int32_t version = 12; version <= 18; ++version) {
    std::string name = "v";
    name += std::to_string(version);
    name += ".rec";
    files.emplace_back(name, WithVersionByte(version, ModelRecord(version)));
  }
  Bytes cut = ModelRecord(18);
  // The model record ends in a four-byte int, of which one byte is left.
  cut.resize(cut.size() - 3);
  files.emplace_back("cut.rec", WithVersionByte(18, cut));
  Bytes huge = ModelRecord(18);
  const size_t at = ChildCountOffset(18);
  // Low byte first, FF FF FF 7F reads as 0x7FFFFFFF children, while the record still holds two.
  huge[at] = huge[at + 1] = huge[at + 2] = 0xFF;
  huge[at + 3] = 0x7F;
  files.emplace_back("huge_children.rec", WithVersionByte(18, huge));
  return files;
}

testsupport::seeds::SeedFiles PartEnvelopeSeeds()
{
  testsupport::seeds::SeedFiles files;
  files.emplace_back("plain_v18.part", WithVersionByte(18, PartEnvelope(18, 14, PlainViewRecord({15, 16, 17, 26}))));
  files.emplace_back("plain_v13.part", WithVersionByte(13, PartEnvelope(13, 14, PlainViewRecord())));
  // The view record is an ordinary one; the view type is 15 where the plain seeds have 14.
  files.emplace_back("type15.part", WithVersionByte(18, PartEnvelope(18, 15, PlainViewRecord())));
  files.emplace_back("slots5.part", WithVersionByte(18, PartEnvelope(18, 14, PlainViewRecord({15, 15, 15, 15, 15}))));
  return files;
}

Bytes MessageListRecord()
{
  Writer w;
  // Three messages follow, each made of four ints, the last being the argument count, and then its
  // arguments as a type and a value. The third message announces four: a float, an empty text,
  // "ab" and a type 9 without a value.
  w.I32(3);
  w.I32(0).I32(-1).I32(4).I32(3).I32(1).I32(10).I32(1).I32(20).I32(1).I32(1);
  w.I32(100).I32(7).I32(22).I32(1).I32(3).U8(1);
  w.I32(200).I32(-1).I32(29).I32(4).I32(2).F32(1.5f).I32(4).Str("").I32(4).Str("ab").I32(9);
  return w.bytes;
}

Bytes InputControllerRecord(uint8_t enabled, uint8_t valid, int32_t x, int32_t y)
{
  Writer w;
  w.U8(enabled).U8(valid).I32(x).I32(y);
  return w.bytes;
}

testsupport::seeds::SeedFiles PartsMessageSeeds()
{
  // The record is taken by value, so adding the selector leaves the caller's list unchanged for
  // the next seed.
  auto with = [](uint8_t selector, Bytes record) {
    record.insert(record.begin(), selector);
    return record;
  };
  testsupport::seeds::SeedFiles files;
  const Bytes list = MessageListRecord();
  files.emplace_back("queue.msg", with(0, list));
  files.emplace_back("cut.msg", with(0, Bytes(list.begin(), list.end() - 2)));
  Bytes huge = list;
  // The list's count takes 4 bytes and the message's first three ints 12 more, which puts its
  // argument count at byte 16.
  huge[4 + 12] = huge[4 + 13] = huge[4 + 14] = 0xFF;  // the first message's argument count
  huge[4 + 15] = 0x7F;
  files.emplace_back("huge_args.msg", with(0, huge));
  // Four FF bytes are the int -1, sent under selector 2.
  files.emplace_back("negative.msg", with(2, Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  files.emplace_back("input.ctl", with(1, InputControllerRecord(1, 1, 40, 50)));
  files.emplace_back("input_cut.ctl", with(1, InputControllerRecord(1, 0, 40, 50)));
  // Seven bytes keep the selector, both flags and x, so y is missing. This has to come right after
  // the seed is added, because back() means the newest one.
  files.back().second.resize(7);
  return files;
}

testsupport::seeds::SeedFiles SpriteHolderSeeds()
{
  // An unnamed CG of kind 15 fills the slots that a seed does not care about.
  const SlotRecord empty{15, CGSpriteRecord("", 0, 0, 0, 0, 0)};
  testsupport::seeds::SeedFiles files;
  files.emplace_back("good_new.rec", WithVersionByte(18, SpriteHolderRecord({empty, empty, empty, empty})));
  // Four different kinds with clip 0; the last slot gives kind 99 a record laid out like a CG
  // sprite's.
  files.emplace_back("good_kinds.rec",
                     WithVersionByte(18, SpriteHolderRecord({empty,
                                                             {23, CGDetectionRecord("area", 1, 2, 3, 4)},
                                                             {17, TextSpriteRecord({})},
                                                             {99, CGSpriteRecord("", 1, 0, 0, 8, 8)}},
                                                            0)));
  files.emplace_back(
      "missing_cg.rec",
      WithVersionByte(18, SpriteHolderRecord({empty, {15, CGSpriteRecord("gone", 0, 0, 0, 0, 0)}, empty, empty})));
  // One slot more than the four that the other seeds here have.
  files.emplace_back("count5.rec", WithVersionByte(18, SpriteHolderRecord({empty, empty, empty, empty, empty})));
  const SlotRecord noMovie{26, MovieSpriteRecord(false, "", 0, 0, 0, 0, 0, -1)};
  // The 3D layer without a state shrinks to one zero byte, while the two movies keep their full
  // records with the created flag at 0 and a play time of -1.
  files.emplace_back("good_released.rec",
                     WithVersionByte(18, SpriteHolderRecord({empty, {25, Layer3DRecord({})}, noMovie, noMovie})));
  // A 3D state (version 1, a colour) and a movie that is not there.
  const Bytes state{1, 0, 0, 0, 0x30, 0x20, 0x10, 0xFF};
  files.emplace_back(
      "layer_movie.rec",
      WithVersionByte(18, SpriteHolderRecord({empty,
                                              {25, Layer3DRecord(state)},
                                              {26, MovieSpriteRecord(true, "movie.qmov", 3, 2, 1, 2, 3, 40)},
                                              empty})));
  Bytes cut = SpriteHolderRecord({empty, empty, empty, empty});
  // The last slot's record ends in the CG's height, which loses half its bytes.
  cut.resize(cut.size() - 2);
  files.emplace_back("cut.rec", WithVersionByte(18, cut));
  return files;
}

namespace {

// Twelve four-byte values, 48 bytes in all, with both colours in blue, green, red order. A text
// record starts with two of these, so the ruby's begins at byte 48.
void Decoration(Writer& w, const TextDecorationFields& d)
{
  w.I32(d.type).I32(d.size).I32(d.b).I32(d.g).I32(d.r).F32(d.weight).F32(d.edge);
  w.I32(d.edgeB).I32(d.edgeG).I32(d.edgeR).I32(d.charSpacing).I32(d.lineSpacing);
}

Bytes Prefixed(uint8_t first, const Bytes& rest)
{
  // Unlike WithVersionByte, this stores the first byte as given, because here it selects the kind
  // of input.
  Bytes out(rest.size() + 1);
  out[0] = first;
  std::copy(rest.begin(), rest.end(), out.begin() + 1);
  return out;
}

}  // namespace

Bytes TextSpriteRecord(const TextSpriteFields& f)
{
  Writer w;
  Decoration(w, f.decoration);
  Decoration(w, f.ruby);
  w.U8(f.showLineBreaks).I32(f.elapsed).I32(f.msPerChar).I32(f.position);
  for (int32_t v : f.area) w.I32(v);
  // A negative count stands for the list's real size; zero or more is written as it is, even if
  // the list has another length.
  w.I32(f.highlightCount >= 0 ? f.highlightCount : static_cast<int32_t>(f.highlights.size()));
  for (const auto& h : f.highlights)
    for (int32_t v : h) w.I32(v);
  w.Str(f.text).U8(f.tagProcessing).U8(f.dashJoin);
  return w.bytes;
}

testsupport::seeds::SeedFiles TextSpriteSeeds()
{
  // The first byte is 0 or 2 for the markup texts and 1 for the records. The text has no
  // terminator and runs to the end of the input.
  auto text = [](uint8_t first, const std::string& body) { return Prefixed(first, Bytes(body.begin(), body.end())); };
  testsupport::seeds::SeedFiles files;
  // Code page 932 bytes: 右上, かんじ, 漢字 and マリア (whose マ ends in a closing brace).
  files.emplace_back("markup_tags.txt",
                     text(0,
                          "abc${font size=32 r=255 bold=1.5}DEF${/font}${pos \x89\x45\x8F\xE3}x${time 50}yz"
                          "${/time}\n${ruby text=\"\x82\xA9\x82\xF1\x82\xB6\" size=12}\x8A\xBF\x8E\x9A${/ruby}"
                          "\x81\x5C\x81\x5C\x81\x5C"));
  // Broken in several ways: a tag interrupted by line breaks, closing tags that do not match the
  // open ones, and a final \xFB, a lead byte with no second byte.
  files.emplace_back("markup_broken.txt",
                     text(2, "abc${def\n\n${ruby text=\"\x83\x7D\x83\x8A\x83\x41\"}a${/pos}${/font}${time}\xFB"));
  TextSpriteFields good;
  good.text = "ab\n${font size=20}cd${/font}";
  good.tagProcessing = 1;
  // With 45 ms elapsed at 30 ms per character, the text is saved one and a half characters' time
  // in.
  good.msPerChar = 30;
  good.elapsed = 45;
  good.area[2] = 10;
  good.area[3] = 8;
  good.highlights = {{1, 2, 255, 0, 0}};
  files.emplace_back("good_text.rec", Prefixed(1, TextSpriteRecord(good)));
  files.emplace_back("good_empty.rec", Prefixed(1, TextSpriteRecord({})));
  Bytes cut = TextSpriteRecord(good);
  // The record ends in the text's zero byte and two flags, so the cut takes exactly these and
  // leaves the text open at the end.
  cut.resize(cut.size() - 3);
  files.emplace_back("cut.rec", Prefixed(1, cut));
  TextSpriteFields huge = good;
  // The list still holds one highlight, so the text and flags follow where far more highlights are
  // announced.
  huge.highlightCount = 0x7FFFFFFF;
  files.emplace_back("huge_count.rec", Prefixed(1, TextSpriteRecord(huge)));
  return files;
}

}  // namespace testsupport::parts
