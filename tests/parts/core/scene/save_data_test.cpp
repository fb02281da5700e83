// The parts save data: the packed int-array form, the whole-state and one-part streams
// with their round trips, older versions, the filter, and damaged data refused with the
// scene or part left exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "foundation/feldor/compressor.h"
#include "foundation/feldor/inflate_ahead.h"
#include "parts/core/scene/save_data.h"
#include "parts/core/scene/save_streams.h"
#include "parts/core/scene/scene.h"
#include "parts/core/tree/part.h"
#include "tests/parts/core/parts_fixture.h"
#include "testsupport/parts/save_data_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

using namespace parts::core;
using parts_test::FakeHost;
using testsupport::parts::Bytes;
using testsupport::parts::SceneStreamFields;
using testsupport::parts::StreamPart;

// Builds small and large part scenes, turns them into save bytes or packed integer arrays, and
// checks that loading them gives the same state back. Most checks go round in a loop: build a
// scene, save it, load the bytes into a second scene, save that one and compare the two byte
// strings. Refused input is checked the same way, with the target saved before and after the
// attempt. Streams that no ordinary scene would write come from the record helpers, which lay out
// the fields by hand. The packed tests put a zlib layer, and in some cases an inflating worker, in
// front of the same loading.
constexpr int32_t kAuto = CGUIComponentList::kFirstAutoNumber;

// With no filter given, the save keeps the parts the filter would have dropped. The check inside
// is EXPECT, not ASSERT, because a gtest ASSERT can't be used in a function that returns a value;
// a failed save is reported and the test goes on with whatever bytes are there.
Bytes Saved(const CGUIScene& scene, PartFilter keep = nullptr)
{
  std::vector<uint8_t> stream;
  EXPECT_TRUE(SaveSceneStream(scene, keep, stream));
  return stream;
}

// Makes the part when the number is free, so it can't show that a part is missing; the tests ask
// FindComponent for that. A new part hangs under the root of the controller active at that moment.
CGUIComponent& Part(CGUIScene& scene, int32_t number) { return *scene.GetOrCreateComponent(number); }

// Two stacked controllers with the lower one active, a small tree under each, changed
// properties, an alpha clipper, the enable count, the click sound and both message lists.
void BuildBusyScene(CGUIScene& scene)
{
  CGUIControllerStack& stack = scene.GetControllers();
  // The second number is the root part: the tests later find 10 and 20 as the roots. Part 5 is
  // first asked for while this controller is on top, so its parent becomes 10.
  stack.PushController(11, 10, -1);
  Part(scene, 5).GetModel().SetAlpha(40);
  Part(scene, 5).GetModel().SetSoundName("click.ogg", 2);
  Part(scene, 5).GetTreeUnit().AttachChild(6);
  // The link is made twice on purpose: the tree unit holds the live link, while the model's child
  // list is the one the load test reads back as {6}.
  Part(scene, 5).GetModel().AddChild(6);
  Part(scene, 6).SetComponentPos(12.5f, -3.0f);
  Part(scene, 6).GetModel().SetUserValue(66);
  Part(scene, 6).SetAlphaClipper(5);
  stack.PushController(21, 20, -1);
  // Part 7 has to be made after the second push and before controller 10 is activated again, or
  // its parent would be 10 and not 20.
  Part(scene, 7).GetModel().SetMulColor(1, 2, 3);
  stack.ActivateController(10);
  stack.EnableInput();
  stack.SetClickSoundName("tick");
  CGUIMessage message;
  message.senderNumber = 5;
  message.userValue = 3;
  message.type = 22;
  message.arguments = {CGUIMessageVariable::Int(4), CGUIMessageVariable::String("ab")};
  scene.GetMessages().GetQueue().push_back(message);
  // The same message object is used again: push_back has copied it, so the queued one keeps type
  // 22 and the raised one differs only in having type 9.
  message.type = 9;
  scene.GetMessages().GetRaised().push_back(message);
}

TEST(SaveDataPacking, AStreamPacksAsItsCountThenTheZlibBytesAndUnpacksBack)
{
  Bytes longer;
  // 7 and 251 share no factor, so the values run through 0 to 250 and repeat every 251 bytes. That
  // gives 5000 bytes with long repeats for zlib to shorten, next to a stream of only 4 bytes.
  for (int i = 0; i < 5000; ++i) longer.push_back(static_cast<uint8_t>(i * 7 % 251));
  for (const Bytes& stream : {Bytes{18, 0, 0, 0}, longer}) {
    std::vector<int32_t> packed;
    ASSERT_TRUE(PackSaveData(stream, packed));
    // The same layout as zlib itself at the default level gives, padded to whole elements.
    EXPECT_EQ(packed, testsupport::parts::PackedArray(stream, 6));
    EXPECT_EQ(packed[0], static_cast<int32_t>(stream.size()));
    std::vector<uint8_t> back;
    ASSERT_TRUE(UnpackSaveData(packed, back));
    EXPECT_EQ(back, stream);
    // The second overload fills an owned buffer with a size in place of a vector, and has to give
    // the same bytes.
    SUnpackedStream buffer;
    ASSERT_TRUE(UnpackSaveData(packed, buffer));
    EXPECT_EQ(Bytes(buffer.Span().begin(), buffer.Span().end()), stream);
  }
  std::vector<int32_t> untouched{1, 2, 3};
  // An empty stream counts as success but writes nothing, so a caller that reuses its vector still
  // finds the old elements in it.
  EXPECT_TRUE(PackSaveData({}, untouched));
  EXPECT_EQ(untouched, (std::vector<int32_t>{1, 2, 3}));
}

TEST(SaveDataPacking, DamagedArraysAreRefusedAndTheStreamIsUntouched)
{
  Bytes stream;
  for (int i = 0; i < 300; ++i) stream.push_back(static_cast<uint8_t>(i));
  const std::vector<int32_t> good = testsupport::parts::PackedArray(stream);
  // Changes a copy, so each case carries just its own damage and the sound array stays as it was
  // for the next one.
  const auto with = [&](const std::function<void(std::vector<int32_t>&)>& change) {
    std::vector<int32_t> a = good;
    change(a);
    return a;
  };
  // The count must match exactly: the sound array says 300, and both 301 and 299 are refused
  // although the zlib bytes are intact. The case with 1 << 20 claims 1 MiB from a single element;
  // deflate gives at most about 1032 bytes for each byte, so 4 bytes could never reach it. Element
  // 0 is the count and element 1 the first four zlib bytes, so changing element 2 hits zlib bytes
  // 4 to 7.
  const struct {
    const char* what;
    std::vector<int32_t> packed;
  } cases[] = {
      {"empty", {}},
      {"only the count", {4}},
      {"negative count", with([](auto& a) { a[0] = -1; })},
      {"huge count", with([](auto& a) { a[0] = 0x7FFFFFFF; })},
      {"more than the bytes could give", {1 << 20, 0x12345678}},
      {"count one above", with([](auto& a) { ++a[0]; })},
      {"count one below", with([](auto& a) { --a[0]; })},
      {"truncated zlib", with([](auto& a) { a.resize(a.size() / 2); })},
      {"damaged zlib", with([](auto& a) { a[2] ^= 0x00FF00FF; })},
  };
  for (const auto& c : cases) {
    // The 9 is a marker: it shows that a refusal neither clears the output nor leaves
    // half-inflated bytes in it.
    std::vector<uint8_t> out{9};
    EXPECT_FALSE(UnpackSaveData(c.packed, out)) << c.what;
    EXPECT_EQ(out, std::vector<uint8_t>{9}) << c.what;
    SUnpackedStream buffer;
    buffer.bytes.reset(new uint8_t[1]{9});
    buffer.size = 1;
    EXPECT_FALSE(UnpackSaveData(c.packed, buffer)) << c.what;
    EXPECT_EQ(Bytes(buffer.Span().begin(), buffer.Span().end()), Bytes{9}) << c.what;
  }
}

TEST(SaveDataStreams, AWholeSceneRoundTripsIntoAFreshSceneByteForByte)
{
  const struct {
    const char* what;
    std::function<void(CGUIScene&)> build;
  } cases[] = {
      {"only the base controller", [](CGUIScene&) {}},
      {"a default controller and one part", [](CGUIScene& s) { Part(s, 3); }},
      {"two controllers, trees, clipper, messages", &BuildBusyScene},
  };
  for (const auto& c : cases) {
    // A new host for each case, so the check for no messages and no errors at the end speaks of
    // this case alone.
    FakeHost host;
    CGUIScene scene(host, nullptr);
    c.build(scene);
    const Bytes first = Saved(scene);
    ASSERT_GE(first.size(), 4u);
    // The stream opens with the version as a little-endian 32-bit number, so 18 sits in its first
    // byte.
    EXPECT_EQ(first[0], 18) << c.what;
    CGUIScene loaded(host, nullptr);
    Part(loaded, 99);  // replaced by the load
    ASSERT_TRUE(LoadSceneStream(loaded, first)) << c.what;
    EXPECT_EQ(loaded.FindComponent(99), nullptr) << c.what;
    // Saving the loaded scene again and comparing bytes covers the saved fields together, without
    // naming them one by one.
    EXPECT_EQ(Saved(loaded), first) << c.what;
    EXPECT_EQ(loaded.GetControllers().GetStackedCount(), scene.GetControllers().GetStackedCount()) << c.what;
    EXPECT_TRUE(host.messages.empty() && host.errors.empty()) << c.what;
  }
}

TEST(SaveDataStreams, LoadingRestoresLinksControllersAndTheActiveOne)
{
  FakeHost host;
  CGUIScene scene(host, nullptr);
  BuildBusyScene(scene);
  CGUIScene loaded(host, nullptr);
  ASSERT_TRUE(LoadSceneStream(loaded, Saved(scene)));
  CGUIControllerStack& stack = loaded.GetControllers();
  EXPECT_EQ(stack.GetActiveRootNumber(), 10);
  ASSERT_EQ(stack.GetStackedCount(), 2u);
  EXPECT_EQ(stack.GetStacked(1)->GetRootPart().GetNumber(), 20);
  EXPECT_EQ(stack.GetInputEnableCount(), 1);
  EXPECT_EQ(stack.GetClickSoundName(), "tick");
  // Compared by pointer with the part found in the loaded scene, so the link must lead to the new
  // scene's own part 5 and not to the source's.
  EXPECT_EQ(Part(loaded, 6).GetParent(), loaded.FindComponent(5));
  EXPECT_EQ(Part(loaded, 5).GetModel().Data().children, std::vector<int32_t>{6});
  EXPECT_EQ(Part(loaded, 5).GetModel().Data().parent, 10);
  EXPECT_EQ(Part(loaded, 7).GetModel().Data().parent, 20);
  EXPECT_EQ(Part(loaded, 6).GetModel().Data().userValue, 66);
  EXPECT_TRUE(Part(loaded, 10).IsControllerPart());
  // The clipper table counts the parts that clip with a number; part 6 alone clips with 5, so the
  // count is 1.
  EXPECT_EQ(loaded.GetTable().GetClippers().at(5), 1);
  ASSERT_EQ(loaded.GetMessages().GetQueue().size(), 1u);
  EXPECT_EQ(loaded.GetMessages().GetQueue()[0].arguments[1].stringValue, "ab");
  EXPECT_EQ(loaded.GetMessages().GetRaised()[0].type, 9);
  // The automatic numbers of the loaded controllers are taken again.
  EXPECT_TRUE(loaded.GetTable().IsAutoNumberUsed(kAuto + 1));
  // New parts hang under the restored active controller's root.
  EXPECT_EQ(Part(loaded, 8).GetModel().Data().parent, 10);
}

TEST(SaveDataStreams, OlderVersionsLoadAndVersionsBelow12AreRefusedWithTheMessage)
{
  // Starts at 11, the one refused version in the range, so both sides of the limit at 12 are tried
  // with the same records.
  for (int32_t version = 11; version <= 18; ++version) {
    SceneStreamFields f;
    f.version = version;
    f.parts = {{5, kAuto + 2, {6}}, {6, 5, {}}, {kAuto + 2, 0, {5}}, {kAuto + 3, 0, {}}};
    // The second number is the controller's root, which the check below expects to be the active
    // one after the load.
    f.stacked = {{kAuto + 3, kAuto + 2}};
    FakeHost host;
    CGUIScene scene(host, nullptr);
    // Part 40 marks the old scene: it must survive a refusal and be gone after a load.
    Part(scene, 40);
    const Bytes before = Saved(scene);
    const bool loaded = LoadSceneStream(scene, testsupport::parts::SceneStream(f));
    if (version < 12) {
      EXPECT_FALSE(loaded);
      // The text says that parts data below version 12 can't be loaded. It is compared whole,
      // full-width digits included, so a change of wording has to be made here too.
      EXPECT_EQ(host.Errors(),
                std::vector<std::string>{"バージョン１２未満のパーツデータはロードすることが出来ません"});
      EXPECT_EQ(Saved(scene), before);
      continue;
    }
    ASSERT_TRUE(loaded) << version;
    EXPECT_EQ(Part(scene, 6).GetParent(), scene.FindComponent(5)) << version;
    EXPECT_EQ(scene.FindComponent(40), nullptr) << version;
    EXPECT_EQ(scene.GetControllers().GetActiveRootNumber(), kAuto + 2) << version;
    EXPECT_TRUE(host.errors.empty()) << version;
  }
}

TEST(SaveDataStreams, EveryCutOrDamagedStreamIsRefusedWithTheSceneUntouched)
{
  FakeHost host;
  CGUIScene source(host, nullptr);
  BuildBusyScene(source);
  const Bytes good = Saved(source);
  CGUIScene scene(host, nullptr);
  Part(scene, 77).GetModel().SetAlpha(9);
  const Bytes before = Saved(scene);
  // Every cut inside the header, then cuts through every record.
  for (size_t cut = 0; cut < good.size(); cut += cut < 48 ? 1 : 11) {
    // The step of 11 is not a multiple of 4, so the later cuts (48, 59, 70 and so on) fall at
    // different places inside the 4-byte fields.
    ASSERT_FALSE(LoadSceneStream(scene, std::span(good.data(), cut))) << cut;
  }
  // The steps of 11 may jump over the last byte, so the stream that is short by just one is tried
  // by itself.
  ASSERT_FALSE(LoadSceneStream(scene, std::span(good.data(), good.size() - 1)));
  SceneStreamFields f;
  f.parts = {{5, 0, {}}};
  // Each case starts from the same sound fields and changes one thing, so a refusal can be put
  // down to that change. The message bytes FF FF FF 7F read as the little-endian count 2147483647.
  const auto crafted = [&](const std::function<void(SceneStreamFields&)>& change) {
    SceneStreamFields g = f;
    change(g);
    return testsupport::parts::SceneStream(g);
  };
  const struct {
    const char* what;
    Bytes stream;
  } cases[] = {
      {"negative stacked count", crafted([](auto& g) { g.stackedCount = -5; })},
      {"stacked count past the data", crafted([](auto& g) { g.stackedCount = 0x7FFFFFFF; })},
      {"part number 0", crafted([](auto& g) { g.parts[0].number = 0; })},
      {"base controller on one part", crafted([](auto& g) {
         g.base = {5, 5};
       })},
      {"open activities", crafted([](auto& g) { g.activityCount = 1; })},
      {"message count past the data", crafted([](auto& g) {
         g.messages = {0xFF, 0xFF, 0xFF, 0x7F};
       })},
  };
  for (const auto& c : cases) EXPECT_FALSE(LoadSceneStream(scene, c.stream)) << c.what;
  // One comparison after all the refusals is enough, since nothing in between puts the scene back.
  EXPECT_EQ(Saved(scene), before);
  // The part table must still report its making and deleting of parts to the controllers; a
  // refused load may not leave that switched off.
  EXPECT_EQ(scene.GetTable().GetComponentMaker(), &scene.GetControllers());
  // The same stream without the damage loads.
  EXPECT_TRUE(LoadSceneStream(scene, testsupport::parts::SceneStream(f)));
}

TEST(SaveDataStreams, ALoadPurgesUnusedGraphicsOnceTheSceneItReplacedIsGone)
{
  FakeHost host;
  CGUIScene source(host, nullptr);
  Part(source, 5);
  const Bytes good = Saved(source);
  CGUIScene scene(host, nullptr);
  Part(scene, 40);
  bool oldPartGone = false;
  // Looks at the scene from inside the purge call: part 40 must be gone and part 5 in place by
  // then. Purging earlier would find the old scene's graphics still in use.
  host.onPurge = [&] { oldPartGone = scene.FindComponent(40) == nullptr && scene.FindComponent(5) != nullptr; };
  ASSERT_TRUE(LoadSceneStream(scene, good));
  EXPECT_EQ(host.purges, 1);
  EXPECT_TRUE(oldPartGone);
  // A damaged stream read past its version also lets go of what it read; a refused version
  // reads nothing.
  host.onPurge = nullptr;
  EXPECT_FALSE(LoadSceneStream(scene, std::span(good.data(), good.size() - 1)));
  EXPECT_EQ(host.purges, 2);
  Bytes old = good;
  // Turns version 18 into 11 by its low byte and leaves the other records sound, so only the
  // version can be the reason for the refusal.
  old[0] = 11;
  EXPECT_FALSE(LoadSceneStream(scene, old));
  EXPECT_EQ(host.purges, 2);
}

TEST(SaveDataStreams, AFailedStackLoadSwitchesThePartMakerBackOn)
{
  FakeHost host;
  CGUIMessageList messages;
  CGUIControllerStack stack(host, &messages);
  stack.Clear();
  const Bytes stream = testsupport::parts::SceneStream({});
  // The version is passed to Load as a number of its own, so the reader starts after its 4 bytes.
  fileimage::CFileImageAnalyser in(stream.data() + 4, 12);  // ends inside the parts table
  EXPECT_FALSE(stack.Load(in, 18));
  EXPECT_EQ(stack.GetTable().GetComponentMaker(), &stack);
}

TEST(SaveDataStreams, CyclicParentsLoadAndEveryWalkEnds)
{
  SceneStreamFields f;
  // Parts 5 and 6 name each other as parent and child, and part 7 names itself. The load takes
  // them, so code that climbs parents or goes down child lists has to end by itself.
  f.parts = {{5, 6, {6}}, {6, 5, {5}}, {7, 7, {7}}};
  FakeHost host;
  CGUIScene scene(host, nullptr);
  ASSERT_TRUE(LoadSceneStream(scene, testsupport::parts::SceneStream(f)));
  // The save check climbs the parents looking for an unsaved one. In a ring it finds none and must
  // answer true; if it failed to stop, this test would hang and not fail.
  EXPECT_TRUE(IsPartSaveTarget(Part(scene, 5)));
  EXPECT_TRUE(IsPartSaveTarget(Part(scene, 7)));
  scene.Update({16}, {});
  EXPECT_FALSE(Saved(scene).empty());
}

TEST(SaveDataStreams, TheFilterDropsUnsavedSubtreesAnd3DLayers)
{
  FakeHost host;
  CGUIScene scene(host, nullptr);
  Part(scene, 5).GetModel().SetSaveFlag(false);
  // Makes the chain 5, 6, 7. Only part 5 has its save flag off, so part 7 is dropped because of a
  // part two levels above it.
  for (auto [parent, child] : {std::pair{5, 6}, {6, 7}}) {
    Part(scene, parent).GetTreeUnit().AttachChild(child);
    Part(scene, parent).GetModel().AddChild(child);
  }
  // Part 8 is under no unsaved part and is left out for its type alone, while part 9, left plain,
  // must be kept.
  ASSERT_TRUE(Part(scene, 8).SetType(25, 1));
  Part(scene, 9);
  EXPECT_FALSE(IsPartSaveTarget(Part(scene, 7)));
  EXPECT_FALSE(IsPartSaveTarget(Part(scene, 8)));
  CGUIScene loaded(host, nullptr);
  ASSERT_TRUE(LoadSceneStream(loaded, Saved(scene, &IsPartSaveTarget)));
  for (int32_t gone : {5, 6, 7, 8}) EXPECT_EQ(loaded.FindComponent(gone), nullptr) << gone;
  EXPECT_NE(loaded.FindComponent(9), nullptr);
  // The unfiltered save keeps them all.
  CGUIScene all(host, nullptr);
  ASSERT_TRUE(LoadSceneStream(all, Saved(scene)));
  for (int32_t kept : {5, 6, 7, 8, 9}) EXPECT_NE(all.FindComponent(kept), nullptr) << kept;
}

TEST(SaveDataStreams, OnePartRoundTripsAndADamagedRecordLeavesThePartAsItWas)
{
  FakeHost host;
  CGUIScene scene(host, nullptr);
  BuildBusyScene(scene);
  std::vector<uint8_t> stream;
  ASSERT_TRUE(SavePartStream(scene, 5, stream));
  EXPECT_EQ(stream[0], 18);
  CGUIScene other(host, nullptr);
  // Child 44 is there to be replaced: the list must come back as {6} and not be joined with the
  // old one.
  Part(other, 5).GetModel().AddChild(44);
  ASSERT_TRUE(LoadPartStream(other, 5, stream));
  std::vector<uint8_t> again;
  ASSERT_TRUE(SavePartStream(other, 5, again));
  EXPECT_EQ(again, stream);
  EXPECT_EQ(Part(other, 5).GetModel().Data().children, std::vector<int32_t>{6});

  // Makes the part differ from the stream, so that a cut stream which wrote even some of its
  // fields would show in the comparison.
  Part(other, 5).GetModel().SetAlpha(3);
  std::vector<uint8_t> before;
  ASSERT_TRUE(SavePartStream(other, 5, before));
  for (size_t cut = 0; cut < stream.size(); ++cut)
    ASSERT_FALSE(LoadPartStream(other, 5, std::span(stream.data(), cut)));
  std::vector<uint8_t> after;
  ASSERT_TRUE(SavePartStream(other, 5, after));
  EXPECT_EQ(after, before);
  // Part number 0 is refused even with a sound stream.
  EXPECT_FALSE(LoadPartStream(other, 0, stream));

  const Bytes old = testsupport::parts::PartStream(11, {5, 0, {}});
  EXPECT_FALSE(LoadPartStream(other, 5, old));
  // The host has served since the start of the test, so this single message also shows that the
  // cut streams and part number 0 were refused without one.
  EXPECT_EQ(host.Errors(), std::vector<std::string>{"バージョン１２未満のパーツデータはロードすることが出来ません"});
  EXPECT_TRUE(LoadPartStream(other, 5, testsupport::parts::PartStream(12, {5, 0, {}})));
}

// The packed array with the last byte of the zlib check sum flipped: every byte inflates
// right and only the end of the stream tells.
std::vector<int32_t> PackedWithCheckSumDamaged(const Bytes& stream)
{
  const auto compressor = common::CRef<ICompressor>::Adopt(feldor::CreateZlibCompressor(6));
  const auto zlib = common::CRef<IMemory>::Adopt(compressor->Compress(stream.data(), static_cast<int>(stream.size())));
  const auto size = static_cast<size_t>(zlib->GetSize());
  // One element for the count, then the zlib size rounded up to whole elements: 10 bytes give (10
  // + 3) / 4 = 3, so 4 elements with the last 2 bytes left at zero.
  std::vector<int32_t> packed(1 + (size + 3) / 4, 0);
  packed[0] = static_cast<int32_t>(stream.size());
  std::memcpy(packed.data() + 1, zlib->GetData(), size);
  // Uses the zlib size and not the end of the array, because up to 3 padding bytes may follow the
  // check sum and flipping one of those would damage nothing.
  reinterpret_cast<uint8_t*>(packed.data() + 1)[size - 1] ^= 1;
  return packed;
}

// Enough parts, with sound names and child lists, that the stream spans many of the
// worker's chunks and records and strings straddle their ends.
void BuildLargeScene(CGUIScene& scene)
{
  BuildBusyScene(scene);
  // Adds 2000 parts, 100 to 2099, to the busy scene.
  for (int32_t n = 100; n < 2100; ++n) {
    CGUIComponent& part = Part(scene, n);
    part.SetComponentPos(static_cast<float>(n % 640), static_cast<float>(n % 480));
    part.GetModel().SetUserValue(n);
    // Lengths run from 0 to 28: part 102 gets 15 letters 'y', while part 174 gets an empty name.
    if (n % 3 == 0) part.GetModel().SetSoundName(std::string(static_cast<size_t>(n % 29), 'a' + n % 26), n % 4);
    // Parts 101 to 109 go under part 100, and so on for each ten. Going upwards makes the parent
    // first, and the child list gets the number only when the tree took the link.
    if (n % 10 != 0 && Part(scene, n - n % 10).GetTreeUnit().AttachChild(n))
      Part(scene, n - n % 10).GetModel().AddChild(n);
  }
}

TEST(SaveDataPackedLoad, ScenesInflatedOnTheWorkerLoadAsTheWholeStreamDoes)
{
  const struct {
    const char* what;
    std::function<void(CGUIScene&)> build;
  } cases[] = {
      {"only the base controller", [](CGUIScene&) {}},
      {"two controllers, trees, clipper, messages", &BuildBusyScene},
      {"thousands of parts", &BuildLargeScene},
  };
  feldor::CInflateWorker worker;
  worker.SetMinBytes(1);  // every stream, however small
  feldor::CInflateWorker lazy;
  // The two workers serve the cases one after another, so each must be ready for a new stream once
  // a load has ended.
  for (const auto& c : cases) {
    FakeHost host;
    CGUIScene scene(host, nullptr);
    c.build(scene);
    const Bytes first = Saved(scene);
    const std::vector<int32_t> packed = testsupport::parts::PackedArray(first);
    // The worker's path, the calling thread's (below the hand-over size) and none at all.
    for (feldor::CInflateWorker* w : {&worker, &lazy, static_cast<feldor::CInflateWorker*>(nullptr)}) {
      CGUIScene loaded(host, nullptr);
      Part(loaded, 99);
      ASSERT_TRUE(LoadPackedScene(loaded, packed, w)) << c.what;
      EXPECT_EQ(loaded.FindComponent(99), nullptr) << c.what;
      EXPECT_EQ(Saved(loaded), first) << c.what;
    }
    EXPECT_TRUE(host.messages.empty() && host.errors.empty()) << c.what;
  }
}

TEST(SaveDataPackedLoad, DamagedArraysThroughTheWorkerLeaveTheSceneAsItWas)
{
  FakeHost host;
  CGUIScene source(host, nullptr);
  BuildLargeScene(source);
  const Bytes stream = Saved(source);
  const std::vector<int32_t> good = testsupport::parts::PackedArray(stream);
  const auto with = [&](const std::function<void(std::vector<int32_t>&)>& change) {
    std::vector<int32_t> a = good;
    change(a);
    return a;
  };
  // Bytes after the records, which the load does not read: the records are all read
  // before the inflating ends.
  Bytes padded = stream;
  // Adds 102400 zero bytes. The reading of records can then succeed while the inflating still has
  // a verdict to give, and the load has to wait for it.
  padded.resize(stream.size() + 100 * 1024, 0);
  const std::vector<int32_t> paddedGood = testsupport::parts::PackedArray(padded);
  // Most damage near the end of the zlib bytes: thousands of records are read first.
  const struct {
    const char* what;
    std::vector<int32_t> packed;
    // The answer expected from both ways of reading, inflating the whole array first and loading
    // through the worker. Cutting two elements takes off 8 bytes, of which at most 3 are padding,
    // so the 4-byte check sum is lost entirely.
    bool loads;
  } cases[] = {
      {"count one above", with([](auto& a) { ++a[0]; }), false},
      {"count one below", with([](auto& a) { --a[0]; }), false},
      {"count far below", with([](auto& a) { a[0] /= 2; }), false},
      {"truncated zlib", with([](auto& a) { a.resize(a.size() / 2); }), false},
      {"the check sum cut", with([](auto& a) { a.resize(a.size() - 2); }), false},
      {"the check sum damaged", PackedWithCheckSumDamaged(stream), false},
      {"padded", paddedGood, true},
      {"padded, the check sum damaged", PackedWithCheckSumDamaged(padded), false},
      {"padded, count one below",
       [&] {
         // Copies the padded array by hand because the helper above starts from the unpadded one.
         // The records are all sound here, and only the count disagrees.
         std::vector<int32_t> a = paddedGood;
         --a[0];
         return a;
       }(),
       false},
      {"damaged near the end", with([](auto& a) { a[a.size() - 8] ^= 0x5A5A5A5A; }), false},
      {"damaged at the start", with([](auto& a) { a[3] ^= 0x00FF00FF; }), false},
      {"bytes after the stream", with([](auto& a) {
         // Whole elements after the end of the zlib stream are ignored as long as the count fits
         // what was inflated.
         a.insert(a.end(), {7, 8, 9});
       }),
       true},
  };
  feldor::CInflateWorker worker;
  worker.SetMinBytes(1);  // every stream, however small
  for (const auto& c : cases) {
    std::vector<uint8_t> unpacked;
    ASSERT_EQ(UnpackSaveData(c.packed, unpacked), c.loads) << c.what;
    CGUIScene scene(host, nullptr);
    // Unlike the source scene, so a kept scene and a loaded one can't be mistaken for each other.
    BuildBusyScene(scene);
    const Bytes before = Saved(scene);
    ASSERT_EQ(LoadPackedScene(scene, c.packed, &worker), c.loads) << c.what;
    // The padded array also saves back as the plain stream, since the added zeros never become
    // part of the scene.
    EXPECT_EQ(Saved(scene), c.loads ? stream : before) << c.what;
  }
  EXPECT_TRUE(host.errors.empty());
}

TEST(SaveDataPackedLoad, AnOldVersionShowsItsMessageOnlyWhenTheWholeStreamInflates)
{
  FakeHost host;
  CGUIScene source(host, nullptr);
  BuildLargeScene(source);
  Bytes old = Saved(source);
  old[0] = 11;
  std::vector<int32_t> packed = testsupport::parts::PackedArray(old);
  feldor::CInflateWorker worker;
  worker.SetMinBytes(1);  // every stream, however small
  CGUIScene scene(host, nullptr);
  // The version is at the very start and inflates well before this damage near the end. The
  // message must still be held back, or a damaged array would be reported as an old one.
  packed[packed.size() - 4] ^= 0x5A5A5A5A;
  EXPECT_FALSE(LoadPackedScene(scene, packed, &worker));
  EXPECT_TRUE(host.errors.empty());
  // The same XOR a second time restores the element, and now the whole stream inflates and the
  // message is due.
  packed[packed.size() - 4] ^= 0x5A5A5A5A;
  EXPECT_FALSE(LoadPackedScene(scene, packed, &worker));
  EXPECT_EQ(host.errors.size(), 1u);
}

TEST(SaveDataSeeds, TheCommittedSeedsAreTheWritersFilesAndLoad)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("parts_save_data", testsupport::parts::SaveDataSeeds()),
            std::vector<std::string>{});
  for (const auto& [name, bytes] : testsupport::parts::SaveDataSeeds()) {
    // The first byte picks the kind of load and the rest are packed elements: 41 bytes give 10 of
    // them. They are copied out because data starting at byte 1 is not aligned for 32-bit reads.
    std::vector<int32_t> packed((bytes.size() - 1) / 4);
    std::memcpy(packed.data(), bytes.data() + 1, packed.size() * 4);
    std::vector<uint8_t> stream;
    ASSERT_TRUE(UnpackSaveData(packed, stream)) << name;
    FakeHost host;
    CGUIScene scene(host, nullptr);
    // An even first byte means a whole scene, an odd one a single part, which is loaded into part
    // 5.
    EXPECT_TRUE(bytes[0] % 2 == 0 ? LoadSceneStream(scene, stream) : LoadPartStream(scene, 5, stream)) << name;
  }
}

}  // namespace
