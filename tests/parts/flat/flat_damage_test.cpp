// Damaged and unusual shapes: what fails the whole file, and what is read on.
#include <gtest/gtest.h>

#include <functional>

#include "flat_fixture.h"
#include "parts/flat/flat_format.h"
#include "parts/flat/flat_records.h"
#include "testsupport/wex/byte_writer.h"
#include "testsupport/writers/picture_files.h"

namespace flat_test {
namespace {

using tf::Bytes;

// The version also decides how the records after the header are laid out, so the same number must
// go to the writers of the entries and timelines that follow.
tf::Header Version(int32_t version, int layout = 2)
{
  tf::Header h;
  h.version = version;
  h.layout = layout;
  return h;
}

// A small picture that decodes, for the places where the picture must not be the fault.
Bytes Png() { return testsupport::writers::WritePng(testsupport::writers::GradientPicture(4, 4)); }

// One key for each frame: 3 frames from start 10 cover 10, 11 and 12. The item need not exist in a
// library for the file to be read. A negative count cannot be passed here, since the resize would
// turn it into a huge size; set frameCount instead.
tf::Layer GraphicLayer(int32_t frames, int32_t start = 0)
{
  tf::Layer layer;
  layer.name = "g";
  layer.item = "pic";
  layer.start = start;
  layer.keys.resize(size_t(frames));
  return layer;
}

// A whole file with one main timeline of these layers.
Bytes WithMain(const tf::Timeline& timeline, int32_t version = 12)
{
  return tf::FlatWriter().Head(Version(version)).Main(timeline, version).Take();
}

// The default version 9 matches the 9 that the callers pass to ImageEntry and EmitterEntry.
Bytes WithLibrary(const std::vector<tf::Entry>& entries, int32_t version = 9)
{
  return tf::FlatWriter().Head(Version(version)).Library(entries, false).Take();
}

// A packed timeline payload whose raw-size word is replaced.
Bytes PackedWithRawSize(uint32_t rawSize)
{
  Bytes payload = tf::TimelinePayload({{GraphicLayer(2)}, {}}, 12);
  // The word is stored lowest byte first: 0x7FFFFFFF becomes FF FF FF 7F. The packed stream behind
  // it stays intact, so only the stated size is wrong.
  for (int i = 0; i < 4; ++i) payload[size_t(i)] = uint8_t(rawSize >> (8 * i));
  return tf::FlatWriter().Head(Version(12)).Chunk("MTLC", payload).Take();
}

// The bytes are built by a function, so nothing is written until the test runs rather than while
// the static table is set up.
struct Damage {
  const char* name;
  std::function<Bytes()> make;
};

class DamagedFlat : public Decoding, public ::testing::WithParamInterface<Damage> {};

// Any reason passes, so a new row should be damaged in one way only; otherwise another fault could
// hide the one it is named for.
TEST_P(DamagedFlat, FailsTheWholeFileWithAReason)
{
  const Bytes bytes = GetParam().make();
  EXPECT_FALSE(Read(bytes));
  EXPECT_FALSE(m_lastError.empty());
}

// Where a size is given to Chunk, it replaces the true one: the first row claims 5 bytes and has
// 4. The duplicate names are found because the second, "a/s", is looked up as "a\s", which is how
// the first is stored.
const Damage kDamages[] = {
    {"ChunkPastTheEnd", [] { return tf::FlatWriter().Head(Version(12)).Chunk("ZZZZ", {1, 2, 3, 4}, 5).Take(); }},
    {"ShortChunkHeader", [] { return tf::FlatWriter().Head(Version(12)).Raw({'M', 'T', 'L', 'C', 0}).Take(); }},
    {"HugeChunkSize", [] { return tf::FlatWriter().Chunk("LIBL", {}, 0xFFFFFFFFu).Take(); }},
    {"EntryWithoutData",
     [] {
       // Empty data is refused here as it is by AddBlob.
       tf::Entry entry = tf::SoundEntry("s", {});
       return WithLibrary({entry});
     }},
    {"NegativeEntrySize",
     [] {
       tf::Entry entry = tf::SoundEntry("s", {1, 2, 3, 4});
       // The size field overrides the written length while the four data bytes stay. Read as
       // unsigned, -4 would be close to 4 GB.
       entry.sizeField = -4;
       return WithLibrary({entry});
     }},
    {"EntryPastTheChunk",
     [] {
       tf::Entry entry = tf::SoundEntry("s", {1, 2, 3, 4});
       entry.sizeField = 400;
       return WithLibrary({entry});
     }},
    {"DuplicateNames", [] { return WithLibrary({tf::SoundEntry("a\\s", {1}), tf::SoundEntry("a/s", {2})}); }},
    {"RectangleNamedLikeALaterImage",
     [] {
       // The order matters: the atlas comes first and has already taken the name when the image
       // arrives. With the library first the file is read, as a later test shows.
       return tf::FlatWriter()
           .Head(Version(9))
           .Atlases({{Png(), {{"pic", 0, 0, 2, 2}}, {}}})
           .Library({tf::ImageEntry("pic", Png(), 9)}, false)
           .Take();
     }},
    {"NegativeAtlasImageSize", [] { return tf::FlatWriter().Atlases({{Png(), {}, -1}}).Take(); }},
    {"UndecodableAtlasPicture", [] { return tf::FlatWriter().Atlases({{Bytes(12, 0x41), {}, {}}}).Take(); }},
    {"UndecodableImage", [] { return WithLibrary({tf::ImageEntry("pic", Bytes(12, 0x41), 9)}); }},
    {"ImageShorterThanItsMipmapWord",
     [] { return WithLibrary({{"pic", parts::flat::format::kEntryImage, {1, 2}, {}}}); }},
    {"StopMotionWithoutFrames", [] { return WithLibrary({tf::StopMotionEntry("m", {"pic", 0, 0})}); }},
    {"TruncatedEmitter",
     [] {
       tf::Entry entry = tf::EmitterEntry("e", tf::Emitter{}, 9);
       // Cutting the tail leaves the record's beginning valid, so the reader runs out of bytes
       // partway through the emitter.
       entry.data.resize(entry.data.size() - 8);
       return WithLibrary({entry});
     }},
    {"TimelineThatDoesNotInflate",
     [] { return tf::FlatWriter().Head(Version(12)).Chunk("MTLC", {16, 0, 0, 0, 1, 2, 3, 4, 5}).Take(); }},
    {"TimelineShorterThanItsRawSize",
     [] {
       // This must be the same timeline that PackedWithRawSize packs. Only then is the stated size
       // exactly one byte more than the stream inflates to.
       const Bytes record = tf::TimelineRecord({{GraphicLayer(2)}, {}}, 12);
       return PackedWithRawSize(uint32_t(record.size() + 1));
     }},
    {"TimelineRawSizeBeyondTheStream", [] { return PackedWithRawSize(0x7FFFFFFFu); }},
    {"PackedTimelineWithoutRawSize", [] { return tf::FlatWriter().Head(Version(4)).Chunk("MTLC", {1, 2}).Take(); }},
    {"LayerCountBeyondTheBytes",
     [] {
       tf::Timeline t;
       // The largest count with a clear top bit. From 0x80000000 on it would be taken as no
       // layers, which is not an error.
       t.layerCountField = 0x7FFFFFFFu;
       return WithMain(t);
     }},
    {"GraphicKeysBeyondTheBytes",
     [] {
       tf::Layer layer = GraphicLayer(2);
       // The layer holds two keys but claims fifty million.
       layer.frameCount = 50000000;
       return WithMain({{layer}, {}});
     }},
    {"NegativeFrameCount",
     [] {
       tf::Layer layer = GraphicLayer(0);
       // The layer is built with no keys, and the negative number goes straight into the count
       // field.
       layer.frameCount = -3;
       return WithMain({{layer}, {}});
     }},
    {"SoundKeyCountBeyondTheBytes",
     [] {
       // The last value replaces the count of sound keys, of which one is stored. Its top bit is
       // clear, so it is a real count and not the "no keys" form.
       tf::Layer layer{"s", "", 4, 0, {}, {}, {1}, {}, 0x10000000u};
       return WithMain({{layer}, {}});
     }},
    {"SoundFrameTwice", [] { return WithMain({{tf::Layer{"s", "", 4, 0, {}, {}, {3, 3}, {}, {}}}, {}}); }},
    {"ScriptFrameTwice",
     [] { return WithMain({{tf::Layer{"s", "", 5, 0, {}, {}, {}, {{2, 1u, false, {}, {}}, {2, {}, true, {}, {}}}, {}}}, {}}); }},
    {"ScriptKeyWithoutEnd",
     [] {
       // The record goes into the chunk unpacked, as version 3 has it, so dropping the last four
       // bytes cuts the script key itself and not a compressed stream.
       Bytes bytes = tf::TimelineRecord({{tf::Layer{"s", "", 5, 0, {}, {}, {}, {{2, {}, true, {}, {}}}, {}}}, {}}, 3);
       bytes.resize(bytes.size() - 4);
       return tf::FlatWriter().Head(Version(3)).Chunk("MTLC", bytes).Take();
     }},
    {"TruncatedEntryCount", [] { return tf::FlatWriter().Chunk("LIBL", {1, 0}).Take(); }},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Shapes, DamagedFlat, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The atlas chunk is empty, so no picture can be at fault: the null decoder alone makes the read
// fail. The fixture's own Read is bypassed in order to pass that null.
TEST_F(Decoding, LibraryAndAtlasesNeedTheDecoder)
{
  const Bytes library = WithLibrary({tf::SoundEntry("s", {1})});
  const Bytes atlases = tf::FlatWriter().Atlases({}).Take();
  for (const Bytes* bytes : {&library, &atlases}) {
    Flat flat = Flat::Adopt(new CFlatData);
    EXPECT_FALSE(flat->Read(*bytes, nullptr));
  }
}

TEST_F(Decoding, AFlatChunkOfAnotherSizeIsSkippedAndTheFileIsVersionZero)
{
  // The header inside says version 12, so a version of 0 below shows that the chunk was passed
  // over and not partly read.
  Bytes header48 = tf::HeaderPayload(Version(12));
  header48.resize(48);
  tf::Timeline t{{GraphicLayer(1)}, {}};
  // Version 0: the timeline is not packed, and names are not scrambled.
  Flat flat = Read(tf::FlatWriter().Chunk("FLAT", header48).Main(t, 0).Take());
  ASSERT_TRUE(flat) << m_lastError;
  EXPECT_EQ(flat->GetVersion(), 0);
  EXPECT_FALSE(flat->IsScrambled());
  // One key at frame 0 makes 0 the last frame.
  EXPECT_EQ(flat->GetEndFrame(), 0);
}

TEST_F(Decoding, ReadsOnPastShapesThatAreNotErrors)
{
  tf::Layer other{"x", "y", 7, 0, {}, {}, {}, {}, {}};
  // The sound layer starts at 2 and has 3 frames, so it ends at 4 and does not decide the end
  // frame.
  tf::Layer none{"s", "", 4, 2, 3, {}, {}, {}, 0x80000005u};
  tf::Timeline t{{other, GraphicLayer(3, 10), none}, {}};
  Flat flat = Read(tf::FlatWriter()
                       .Chunk("ABCD", {1, 2, 3})
                       .Head(Version(12))
                       .Library({{"odd", 9, {1, 2, 3}, {}}}, true)
                       .Atlases({{{}, {{"dropped", 0, 0, 1, 1}}, {}}})
                       .Main(t, 12)
                       .Take());
  ASSERT_TRUE(flat) << m_lastError;
  const auto& layers = flat->GetMainTimeLine()->GetLayers();
  // Three layers from the file and the root sound layer that each main timeline gets.
  ASSERT_EQ(layers.size(), 4u);
  // A layer of another type ends after its type; the next bytes are the next layer.
  EXPECT_EQ(layers[0]->GetType(), 7);
  EXPECT_EQ(layers[1]->GetStartFrame(), 10);
  EXPECT_TRUE(layers[1]->HasKey(12));
  // The end frame is the last one with content, not one past it: 10 + 3 - 1.
  EXPECT_EQ(flat->GetEndFrame(), 12);
  // A key count with its top bit set means no keys.
  EXPECT_TRUE(layers[2]->GetSoundKeys().empty());
  // An entry of an unknown type is accepted and ignored; rectangles of an atlas without
  // a picture are dropped.
  EXPECT_EQ(flat->GetCGCount(), 0u);
}

TEST_F(Decoding, AnEmptyTimelineHasOnlyTheRootSoundLayer)
{
  // A count with its top bit set is read as zero layers, just like a plain 0.
  for (uint32_t count : {0u, 0x80000000u}) {
    tf::Timeline t;
    t.layerCountField = count;
    Flat flat = Read(WithMain(t, 5));
    ASSERT_TRUE(flat) << m_lastError;
    EXPECT_EQ(flat->GetMainTimeLine()->GetLayers().size(), 1u);
    EXPECT_EQ(flat->GetEndFrame(), 0);
  }
  Flat without = Read(tf::FlatWriter().Head(Version(5)).Take());
  ASSERT_TRUE(without);
  // Without a timeline chunk there is no timeline object, and the end frame is -1; an empty
  // timeline gives 0. Callers must check the pointer before use.
  EXPECT_EQ(without->GetMainTimeLine(), nullptr);
  EXPECT_EQ(without->GetEndFrame(), -1);
}

TEST_F(Decoding, StoredNamesAreNotNormalisedButLookupsAre)
{
  Flat flat = Read(WithLibrary({tf::SoundEntry("a/b", {1}), tf::SoundEntry("c\\d", {2})}));
  ASSERT_TRUE(flat) << m_lastError;
  // The lookup turns "/" into "\" while the stored name keeps its "/", so this entry cannot be
  // found under either spelling. The other one is stored with "\" and answers to both.
  EXPECT_EQ(flat->GetSoundData("a/b"), nullptr);
  EXPECT_EQ(flat->GetSoundData("a\\b"), nullptr);
  EXPECT_NE(flat->GetSoundData("c/d"), nullptr);
  EXPECT_NE(flat->GetSoundData("c\\d"), nullptr);
  // A double-byte character whose second byte is "/"... is not a separator: 0x81 0x2F
  // is no valid character, but the lookup form keeps the byte after a lead byte as is.
  EXPECT_EQ(parts::flat::NormalizeFlatName("\x81/x/y"), "\x81/x\\y");
}

// The reverse of the damaged shape above: here the image is read before the atlas, and the shared
// name is no error.
TEST_F(Decoding, ARectangleNamedLikeAnEarlierImageIsSimplyAdded)
{
  Flat flat = Read(tf::FlatWriter()
                       .Head(Version(9))
                       .Library({tf::ImageEntry("pic", Png(), 9)}, false)
                       .Atlases({{Png(), {{"pic", 1, 1, 2, 2}, {"pic", 0, 0, 3, 3}}, {}}})
                       .Take());
  ASSERT_TRUE(flat) << m_lastError;
  common::CRect rect;
  ASSERT_TRUE(flat->GetAtlasRect("pic", rect));
  EXPECT_TRUE(rect.IsEqual({1, 1, 2, 2}));  // the first rectangle of a name stays
  // The name occurs three times in the file, once as an image and twice as a rectangle, but the
  // repeated rectangle adds nothing to the count.
  EXPECT_EQ(flat->GetCGCount(), 2u);
}

TEST_F(Decoding, ZeroRatesDoNotDivide)
{
  tf::Header h = Version(12);
  h.framesPerSecond = 0;
  h.viewWidthMetres = 0.0f;
  Flat flat = Read(tf::FlatWriter().Head(h).Take());
  ASSERT_TRUE(flat);
  // A plain float division would give infinity here; a zero rate gives 0 instead, in both
  // directions of the metre conversion.
  EXPECT_EQ(flat->GetHeader().secondsPerFrame, 0.0f);
  EXPECT_EQ(flat->GetHeader().pixelsPerMetre, 0.0f);
  EXPECT_EQ(flat->GetHeader().metresPerPixel, 0.0f);
  tf::Emitter e;
  // Lifetime and mass are divisors too, and their inverses follow the same rule.
  e.lifetime = 0;
  e.mass = 0.0f;
  Flat withEmitter = Read(WithLibrary({tf::EmitterEntry("e", e, 9)}));
  ASSERT_TRUE(withEmitter) << m_lastError;
  EXPECT_EQ(withEmitter->GetEmitter("e")->Get().inverseLifetime, 0.0f);
  EXPECT_EQ(withEmitter->GetEmitter("e")->Get().inverseMass, 0.0f);
}

TEST_F(Decoding, SoundBlobsAreCopiedAndReplaced)
{
  Flat flat = Read(tf::FlatWriter().Head(Version(9)).Take());
  ASSERT_TRUE(flat);
  const Bytes one = {1, 2, 3};
  // Empty data is refused, but an empty name is a valid key.
  EXPECT_FALSE(flat->AddBlob("", {}));
  EXPECT_TRUE(flat->AddBlob("", one));
  // Adding under a name already present replaces the blob, so the size becomes 1 and the count
  // stays 1. Inside a library chunk the same repetition fails the file.
  EXPECT_TRUE(flat->AddBlob("", Bytes{9}));
  ASSERT_NE(flat->GetSoundData(""), nullptr);
  EXPECT_EQ(flat->GetSoundData("")->GetSize(), 1);
  EXPECT_EQ(flat->GetSoundCount(), 1u);
}

TEST_F(Decoding, TheDebugTextFollowsItsLines)
{
  tf::Header h = Version(9);
  // With a view 1280 pixels wide, 10 metres give the 128 pixels per metre expected below.
  h.viewWidthMetres = 10.0f;
  // The first picture has the mipmap word set and the second has not. With no main timeline in the
  // file, the end frame line reads -1.
  Flat flat = Read(tf::FlatWriter()
                       .Head(h)
                       .Library({tf::ImageEntry("pic", Png(), 9, 1), tf::ImageEntry("q", testsupport::writers::WriteBmp(
                                                                                      testsupport::writers::GradientPicture(5, 3)),
                                                                                  9)},
                                false)
                       .Take());
  ASSERT_TRUE(flat) << m_lastError;
  // 4 x 4 with mipmaps: 16 x 0.005859375; 5 x 3 is counted as 8 x 4 without: 32 x 0.00390625.
  const std::string expected = Sjis(
      "FPS\n > 30\n\n"
      "ビューサイズ (px)\n > [1280, 720]\n\n"
      "カメラからの距離 (m)\n > 10.000000\n\n"
      "１ｍのピクセル数\n > 128.000000\n\n"
      "パーツとしてのサイズ (px)\n > [640, 360]\n\n"
      "終了フレーム\n > -1\n\n"
      "サウンド数\n > 0\n\n"
      "テクスチャ数\n > 2枚 0.218750 kb\n\n"
      " >> pic [4 x 4]\n >> αマップあり ミップマップあり\n >> 0.093750 kb\n\n"
      " >> q [5 x 3]\n >> αマップなし ミップマップなし\n >> 0.125000 kb\n\n");
  // Both sides are converted to UTF-8 only so that a mismatch prints readably; the text itself is
  // Shift-JIS.
  EXPECT_EQ(common::ToUtf8(flat->GetDebugText()), common::ToUtf8(expected));
}

}  // namespace
}  // namespace flat_test
