/*
 * Serialises test descriptions of flat files into bytes, from the inside out: keys into layers,
 * layers into timeline records, records into library entries, and payloads into tagged chunks that
 * FlatWriter appends in call order. The version decides which fields a record has, and the same
 * version must be passed to all parts of a file. Optional count and size fields replace the true
 * numbers, which is how the seed functions at the end make damaged input. The substitution records
 * at the end are a separate format with versions of their own.
 */
#include "testsupport/flat/flat_writer.h"
#include "testsupport/flat/proxy_writer.h"

#include <cstdint>
#include <utility>

#include "parts/flat/flat_format.h"
#include "testsupport/audio/wav_writer.h"
#include "testsupport/wex/byte_writer.h"
#include "testsupport/writers/picture_files.h"

namespace testsupport::flat {

namespace format = parts::flat::format;
using wex::ByteWriter;

namespace {

// Here n is the length of the content just written, not the position in the buffer. A length of 5
// gets three zero bytes, a length of 8 gets none.
void Pad(ByteWriter& w, size_t n)
{
  while (n % 4) {
    w.U8(0);
    ++n;
  }
}

Bytes Scrambled(Bytes bytes)
{
  // XOR with one fixed byte keeps the length and undoes itself when applied twice.
  for (uint8_t& b : bytes) b ^= format::kScrambleByte;
  return bytes;
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

void WriteKey(ByteWriter& w, const GraphicKey& k, int32_t version)
{
  // Older versions store whole numbers, and the cast cuts towards zero: -4.5 is written as -4.
  if (version >= format::kVersionFloatPositions)
    w.F32(k.x).F32(k.y);
  else
    w.I32(int32_t(k.x)).I32(int32_t(k.y));
  w.F32(k.magnificationX).F32(k.magnificationY).F32(k.rotationX).F32(k.rotationY).F32(k.rotationZ);
  for (int32_t c : k.addColor) w.I32(c);
  for (int32_t c : k.mulColor) w.I32(c);
  w.I32(k.alpha);
  for (int32_t a : k.area) w.I32(a);
  w.I32(k.drawFilter);
  // Fields added by later versions sit in the middle of the record, so each check has to stay at
  // its place in the order.
  if (version >= format::kVersionTextureFiltering) w.I32(k.textureFiltering);
  w.I32(k.originX).I32(k.originY);
  if (version >= format::kVersionOriginMode) w.I32(k.originMode);
  w.I32(k.verticalFlip).I32(k.horizontalFlip);
}

void WriteLayer(ByteWriter& w, const Layer& layer, int32_t version)
{
  w.Raw(PaddedString(layer.name)).Raw(PaddedString(layer.item)).I32(layer.type);
  // Layers of other types end after the name, item and type.
  if (layer.type != format::kLayerGraphic && layer.type != format::kLayerSound && layer.type != format::kLayerScript)
    return;
  // Sound and script layers have no key per frame, so their length is 1 unless frameCount is set.
  const int32_t keys = layer.type == format::kLayerGraphic ? int32_t(layer.keys.size()) : 1;
  w.I32(layer.start).I32(layer.frameCount.value_or(keys));
  if (layer.type == format::kLayerGraphic) {
    // No separate key count is written for graphic layers. The frame count above is the one number
    // that tells how many keys follow, and keyCountField has no effect here.
    for (const GraphicKey& key : layer.keys) WriteKey(w, key, version);
  } else if (layer.type == format::kLayerSound) {
    w.U32(layer.keyCountField.value_or(uint32_t(layer.soundFrames.size())));
    for (int32_t frame : layer.soundFrames) w.I32(frame);
  } else {
    w.U32(layer.keyCountField.value_or(uint32_t(layer.scripts.size())));
    for (const ScriptKey& s : layer.scripts) {
      // A script key is its frame followed by tagged items up to the end tag. Jump and label are
      // optionals, so a jump to 0 or an empty label is still written when set.
      w.I32(s.frame);
      if (s.jump) w.U32(format::kScriptJump).U32(*s.jump);
      if (s.stop) w.U32(format::kScriptStop);
      if (s.label) w.U32(format::kScriptLabel).Raw(PaddedString(*s.label));
      // These go out as bare tags without any value, which lets a test insert tags of its own
      // choice.
      for (uint32_t tag : s.otherTags) w.U32(tag);
      w.U32(format::kScriptEnd);
    }
  }
}

}  // namespace

Bytes PaddedString(const std::string& text)
{
  ByteWriter w;
  // The length leaves out the padding: "abc" takes 4 + 3 + 1 = 8 bytes, and an empty text takes
  // just the 4 bytes of its length.
  w.U32(uint32_t(text.size())).Raw(text.data(), text.size());
  Pad(w, text.size());
  return w.Take();
}

Bytes TimelineRecord(const Timeline& timeline, int32_t version)
{
  ByteWriter w;
  w.U32(timeline.layerCountField.value_or(uint32_t(timeline.layers.size())));
  for (const Layer& layer : timeline.layers) WriteLayer(w, layer, version);
  return w.Take();
}

Bytes TimelinePayload(const Timeline& timeline, int32_t version)
{
  Bytes record = TimelineRecord(timeline, version);
  if (version < format::kVersionPackedTimelines) return record;
  ByteWriter w;
  // The size in front is that of the unpacked record, not of the compressed data after it.
  w.U32(uint32_t(record.size())).Raw(wex::Compress(record));
  return w.Take();
}

Bytes StopMotionRecord(const StopMotion& s)
{
  ByteWriter w;
  w.Raw(PaddedString(s.base)).I32(s.framesPerImage).I32(s.playback);
  return w.Take();
}

Bytes EmitterRecord(const Emitter& e, int32_t version)
{
  const bool longBlocks = version >= format::kVersionEmitterLongBlocks;
  ByteWriter w;
  w.Raw(PaddedString(e.image));
  if (longBlocks) w.I32(e.anchorMode);
  w.I32(e.shape).F32(e.shapeA).F32(e.shapeB).I32(e.count).I32(e.lifetime).F32(e.sizeStart);
  // Long blocks write 11 floats, older versions the first 5 of the same array. The rotation block
  // below follows the same rule.
  for (int i = 0; i < (longBlocks ? 11 : 5); ++i) w.F32(e.sizeBlock[i]);
  if (version >= format::kVersionSameRandom) w.I32(e.sizeSameRandom);
  w.I32(e.directionMode);
  for (float d : e.direction) w.F32(d);
  w.F32(e.spread).I32(e.stateMode);
  // The checks follow the order of the fields in the record, not the order in which versions
  // introduced them.
  if (version >= format::kVersionEmitterPosition) w.I32(e.positionInherit);
  if (version >= format::kVersionEmitterOrigin) w.I32(e.originInherit);
  if (version >= format::kVersionEmitterMore)
    for (int32_t i : e.inherit) w.I32(i);
  w.F32(e.speed).F32(e.acceleration).F32(e.extraTravel).F32(e.extraTravelCurve);
  if (version >= format::kVersionEmitterMore) w.F32(e.speedRandom);
  w.I32(e.gravity).F32(e.mass).F32(e.airResistance);
  if (version >= format::kVersionEmitterMore) w.I32(e.turnAlong);
  w.F32(e.rotationXStart);
  for (int i = 0; i < (longBlocks ? 11 : 5); ++i) w.F32(e.rotationBlock[i]);
  if (version >= format::kVersionSameRandom) w.I32(e.rotationSameRandom);
  w.I32(e.fadeIn).I32(e.fadeOut).I32(e.drawFilter).I32(e.seed).I32(e.pathMode);
  for (float c : e.control) w.F32(c);
  w.Raw(PaddedString(e.controlImage));
  return w.Take();
}

Entry ImageEntry(const std::string& name, const Bytes& picture, int32_t version, int32_t mipmap)
{
  ByteWriter w;
  // For versions without this word the mipmap argument is ignored and the entry is the bare
  // picture.
  if (version >= format::kVersionImageMipmapWord) w.I32(mipmap);
  w.Raw(picture);
  return {name, format::kEntryImage, w.Take(), {}};
}

Entry SoundEntry(const std::string& name, const Bytes& sound) { return {name, format::kEntrySound, sound, {}}; }

Entry TimelineEntry(const std::string& name, const Timeline& timeline, int32_t version)
{
  return {name, format::kEntryTimeline, TimelinePayload(timeline, version), {}};
}

Entry StopMotionEntry(const std::string& name, const StopMotion& stopMotion)
{
  return {name, format::kEntryStopMotion, StopMotionRecord(stopMotion), {}};
}

Entry EmitterEntry(const std::string& name, const Emitter& emitter, int32_t version)
{
  return {name, format::kEntryEmitter, EmitterRecord(emitter, version), {}};
}

Bytes HeaderPayload(const Header& h)
{
  ByteWriter w;
  // Layout 2 puts the version first, where it can be read before the rest. The other layout has it
  // as the last field.
  if (h.layout == 2) w.I32(h.version);
  w.I32(h.framesPerSecond).I32(h.viewWidth).I32(h.viewHeight).F32(h.cameraDistance).F32(h.viewWidthMetres);
  w.I32(h.partWidth).I32(h.partHeight);
  if (h.layout == 2) {
    w.I32(0);
    for (size_t i = 0; i < format::kHeaderLayout2Reserved; ++i) w.U8(0);
  } else {
    w.I32(h.version);
  }
  return w.Take();
}

Bytes LibraryPayload(const std::vector<Entry>& entries, bool scrambled)
{
  ByteWriter w;
  w.U32(uint32_t(entries.size()));
  for (const Entry& e : entries) {
    const Bytes name = BytesOf(e.name);
    // Scrambling covers the names of all entries but the data of just these two types. Images,
    // sounds and timelines are stored as they are.
    const bool record = e.type == format::kEntryStopMotion || e.type == format::kEntryEmitter;
    w.U32(uint32_t(name.size())).Raw(scrambled ? Scrambled(name) : name);
    Pad(w, name.size());
    // The size leaves out the padding. Padding is computed from the real data, so a false
    // sizeField does not move the next entry.
    w.U32(e.type).I32(e.sizeField.value_or(int32_t(e.data.size())));
    w.Raw(scrambled && record ? Scrambled(e.data) : e.data);
    Pad(w, e.data.size());
  }
  return w.Take();
}

Bytes AtlasPayload(const std::vector<Atlas>& atlases)
{
  ByteWriter w;
  w.U32(uint32_t(atlases.size()));
  for (const Atlas& a : atlases) {
    w.I32(a.imageSizeField.value_or(int32_t(a.image.size()))).Raw(a.image);
    Pad(w, a.image.size());
    w.I32(int32_t(a.rects.size()));
    for (const AtlasRect& r : a.rects) {
      // Names of atlas rectangles are scrambled in every file, unlike library names, which depend
      // on the flag.
      const Bytes name = Scrambled(BytesOf(r.name));
      w.U32(uint32_t(name.size())).Raw(name);
      Pad(w, name.size());
      w.I32(r.x).I32(r.y).I32(r.width).I32(r.height);
    }
  }
  return w.Take();
}

FlatWriter& FlatWriter::Chunk(const std::string& tag, const Bytes& payload, std::optional<uint32_t> sizeField)
{
  ByteWriter w;
  // The payload is written in full even when sizeField claims another length.
  w.Tag(tag).U32(sizeField.value_or(uint32_t(payload.size()))).Raw(payload);
  return Raw(w.Take());
}

FlatWriter& FlatWriter::Raw(const Bytes& bytes)
{
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

bool Scrambles(const Header& header, bool elna)
{
  // Without elna, scrambling needs both layout 2 and a high enough version, so a layout 1 file is
  // plain at any version.
  return elna || (header.layout == 2 && header.version >= format::kVersionScrambledHeader);
}

Bytes SampleFlat(const Header& header, bool elna)
{
  const int32_t v = header.version;
  writers::Picture atlasPicture = writers::GradientPicture(32, 32);
  writers::Picture bg = writers::GradientPicture(48, 20);
  writers::Picture frame = writers::RandomPicture(8, 8, 3);

  Timeline sub;
  // The item names a rectangle of the atlas below, not a library entry. With frameCount empty, the
  // two keys give the layer two frames.
  sub.layers.push_back({"inner", "atlas\\b.png", format::kLayerGraphic, 0, {}, {GraphicKey{}, GraphicKey{}}, {}, {}, {}});

  Timeline main;
  Layer graphic{"bg", "img\\bg.bmp", format::kLayerGraphic, 2, {}, {}, {}, {}, {}};
  // Positions are 0, 10 and 20 across and -4 down. All are whole, so versions that store integers
  // lose nothing. Starting at 2 with three keys, the layer covers frames 2 to 4.
  for (int i = 0; i < 3; ++i) {
    GraphicKey key;
    key.x = 10.0f * float(i);
    key.y = -4.0f;
    key.alpha = 200;
    key.originMode = 5;
    key.textureFiltering = 0;
    key.horizontalFlip = 1;
    graphic.keys.push_back(key);
  }
  main.layers.push_back(graphic);
  main.layers.push_back({"se", "se\\hit", format::kLayerSound, 0, 4, {}, {0, 3}, {}, {}});
  Layer script{"script", "", format::kLayerScript, 0, 5, {}, {}, {}, {}};
  script.scripts.push_back({1, {}, false, std::string("loop"), {}});
  // Puts a jump to 0, a stop and the extra tag 9 into one key, so a reader has to go through
  // several items before the end tag.
  script.scripts.push_back({4, 0u, true, {}, {9}});
  main.layers.push_back(script);

  // The library is written with the same answer that follows from the header and the elna flag, so
  // its names agree with what the file declares.
  const bool scrambled = Scrambles(header, elna);
  audio::WavLayout wav;
  wav.channels = 1;
  wav.bits = 8;
  wav.pcm = audio::MakePcm(1, 8, 64);
  Emitter spark;
  spark.image = "atlas\\a.png";
  std::vector<Entry> library = {
      ImageEntry("img\\bg.bmp", writers::WriteBmp(bg), v, 1),
      ImageEntry("walk.png", writers::WritePng(frame), v),
      ImageEntry("walk_01.png", writers::WritePng(frame), v),
      SoundEntry("se\\hit", audio::MakeWav(wav)),
      TimelineEntry("sub", sub, v),
      StopMotionEntry("anim\\walk", {"walk.png", 2, 2}),
      EmitterEntry("fx\\spark", spark, v),
  };
  // The second rectangle ends at 16 + 16 = 32 across and 8 + 24 = 32 down, exactly at the corner
  // of the 32 by 32 picture.
  Atlas atlas{writers::WritePng(atlasPicture), {{"atlas\\a.png", 0, 0, 16, 16}, {"atlas\\b.png", 16, 8, 16, 24}}, {}};

  FlatWriter w;
  w.Head(header);
  // Comes right after the header chunk and before the chunks that hold scrambled names.
  if (elna) w.Scramble();
  w.Atlases({atlas}).Library(library, scrambled).Main(main, v);
  return w.Take();
}

seeds::SeedFiles FlatSeeds()
{
  seeds::SeedFiles seeds;
  for (int layout : {1, 2})
    for (int32_t version : {0, 1, 4, 5, 8, 9, 10, 12})
      for (bool elna : {false, true}) {
        // Two of the eight versions also get an elna file, which makes 2 * (8 + 2) = 20 valid
        // seeds.
        if (elna && version != 1 && version != 9) continue;
        Header h;
        h.layout = layout;
        h.version = version;
        // Built by appending: GCC 12 misreads the operator+ form at -O3.
        std::string name = "v";
        name += std::to_string(version);
        name += "_layout";
        name += std::to_string(layout);
        name += elna ? "_elna.flat" : ".flat";
        seeds.emplace_back(name, SampleFlat(h, elna));
      }
  Bytes whole = SampleFlat(Header{}, false);
  seeds.emplace_back("bad_truncated.flat", Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)));
  // The chunk claims 0x7fffffff bytes and holds four.
  seeds.emplace_back("bad_chunk_size.flat", FlatWriter().Head(Header{}).Chunk("MTLC", {1, 2, 3, 4}, 0x7fffffffu).Take());
  Timeline huge;
  // The record claims this many layers and contains none.
  huge.layerCountField = 0x7fffffffu;
  seeds.emplace_back("bad_layer_count.flat", FlatWriter().Head(Header{}).Main(huge, 12).Take());
  // Graphic layers that start far before frame 0: the frames a player shows begin at 0.
  for (const auto& [name, start] : {std::pair<const char*, int32_t>{"far_start.flat", -150994946},
                                    std::pair<const char*, int32_t>{"lowest_start.flat", INT32_MIN}}) {
    Timeline early;
    early.layers.push_back(
        {"early", "img\\bg.bmp", format::kLayerGraphic, start, {}, {GraphicKey{}, GraphicKey{}}, {}, {}, {}});
    seeds.emplace_back(name, FlatWriter().Head(Header{}).Main(early, 12).Take());
  }
  return seeds;
}

// The substitution records of flat parts (proxy_writer.h).
std::vector<uint8_t> WriteProxyRecord(const ProxyRecord& record, int32_t version)
{
  wex::ByteWriter w;
  w.U32(record.cgCountField.value_or(static_cast<uint32_t>(record.cgPairs.size())));
  for (const auto& [key, name] : record.cgPairs) w.Text(key).Text(name);
  // From version 3 a sound is replaced by name, before that by number. The record does not store
  // its version, so a reader has to be told it.
  if (version >= 3) {
    w.U32(record.soundCountField.value_or(static_cast<uint32_t>(record.soundPairs.size())));
    for (const auto& [key, name] : record.soundPairs) w.Text(key).Text(name);
  } else {
    w.U32(record.soundCountField.value_or(static_cast<uint32_t>(record.soundNumbers.size())));
    for (const auto& [key, number] : record.soundNumbers) w.Text(key).U32(number);
  }
  w.F32(record.playRate);
  return w.Take();
}

seeds::SeedFiles FlatProxySeeds()
{
  const auto input = [](int32_t version, const ProxyRecord& record) {
    // The seed carries the version as one byte in front of the record.
    std::vector<uint8_t> bytes{static_cast<uint8_t>(version)};
    const std::vector<uint8_t> body = WriteProxyRecord(record, version);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  };
  ProxyRecord full;
  full.cgPairs = {{"img\\bg.bmp", "title_bg"}, {"atlas/a.png", "button"}};
  full.soundPairs = {{"se\\hit", "se_click"}};
  // Both sound lists are filled so that one record serves both layouts: version 4 writes the
  // pairs, version 2 the numbers.
  full.soundNumbers = {{"se\\hit", 12}};
  full.playRate = 0.5f;
  ProxyRecord huge;
  huge.cgCountField = 0x7fffffffu;
  seeds::SeedFiles seeds;
  seeds.emplace_back("empty_v4.bin", input(4, {}));
  seeds.emplace_back("pairs_v4.bin", input(4, full));
  seeds.emplace_back("numbers_v2.bin", input(2, full));
  std::vector<uint8_t> cut = input(4, full);
  // The record ends with the 4-byte play rate, so this leaves a single byte of it.
  cut.resize(cut.size() - 3);
  seeds.emplace_back("bad_truncated.bin", cut);
  seeds.emplace_back("bad_count.bin", input(4, huge));
  return seeds;
}

}  // namespace testsupport::flat
