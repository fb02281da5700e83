// The sound engine's life and the "NemboSoundEngine" library over it.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "contracts/definitions/exreader.h"
#include "contracts/folders/folder_interfaces.h"
#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "datafiles/definitions/reader.h"
#include "foundation/common/string_wrapper.h"
#include "foundation/filesystem/file_functions.h"
#include "media/nembo/library/sound_library.h"
#include "media/nembo/nembo_sound_engine.h"
#include "media/nembo/sound_debug_rows.h"
#include "platform/window/message_box.h"
#include "services/debugqueries/debug_queries.h"
#include "tests/media/nembo/engine_rig.h"

namespace {

namespace lib = nembo::library;
using nembo_test::EngineRig;

// The library and the tools' rows read the engine while the binding lives.
struct ScopedBinding {
  // Hands the same engine to both users, so they cannot end up looking at different ones. Declare
  // the binding after the engine: it is then destroyed first, and neither keeps a pointer to a
  // dead engine.
  explicit ScopedBinding(nembo::CNemboSoundEngine* engine)
  {
    lib::BindSoundEngine(engine);
    nembo::debugrows::BindSoundEngine(engine);
  }
  ~ScopedBinding()
  {
    lib::BindSoundEngine(nullptr);
    nembo::debugrows::BindSoundEngine(nullptr);
  }
  // A copy's destructor would unbind the engine while the original binding is still in use.
  ScopedBinding(const ScopedBinding&) = delete;
  ScopedBinding& operator=(const ScopedBinding&) = delete;
};

TEST(SoundEngine, AFailedStartStaysFailedAndTerminateIsFinal)
{
  EngineRig rig;
  {
    nembo::CNemboSoundEngine engine;
    // With no callbacks to register with, Init fails. Switching them back on does not help the
    // same object, since a failed start is remembered.
    rig.mainSystem.noCallbacks = true;
    EXPECT_FALSE(engine.Init(&rig.mainSystem, rig.hooks));
    EXPECT_EQ(engine.Core(), nullptr);
    rig.mainSystem.noCallbacks = false;
    EXPECT_FALSE(engine.Init(&rig.mainSystem, rig.hooks));
  }
  // A new engine on the same rig starts normally, so the failure belonged to the object and not to
  // the rig.
  nembo::CNemboSoundEngine engine;
  ASSERT_TRUE(engine.Init(&rig.mainSystem, rig.hooks));
  // Init on a running engine succeeds without doing its work again: one callback is registered,
  // not two.
  EXPECT_TRUE(engine.Init(&rig.mainSystem, rig.hooks));
  ASSERT_NE(engine.Core(), nullptr);
  ASSERT_EQ(rig.mainSystem.callbacks.added.size(), 1u);
  engine.Volumes().SetGroupCount(2);
  engine.Volumes().SetGroupVolume(1, 40);
  // The finaliser ends the engine for good, saving the volumes.
  EXPECT_EQ(rig.mainSystem.callbacks.added[0]->Release(), 0);
  // After the finaliser the core is gone, and Init below refuses to bring it back.
  EXPECT_EQ(engine.Core(), nullptr);
  EXPECT_FALSE(engine.Init(&rig.mainSystem, rig.hooks));
  const std::filesystem::path saved = rig.mainSystem.dir / "SaveData" / "Volume.sav";
  EXPECT_TRUE(std::filesystem::exists(saved));
  // One reference is left, the rig's own; the engines have given back what they took.
  EXPECT_EQ(rig.factory.RefCount(), 1);
}

TEST(SoundEngine, TheVolumesAreSavedOnceWhenTheEngineEnds)
{
  EngineRig rig;
  // Declared before the engine, so the sink is still in place when the engine's destructor runs
  // and would catch a box shown there.
  platform::window::RecordingMessageBoxSink boxes;
  platform::window::ScopedMessageBoxSink scoped(&boxes);
  const std::filesystem::path saved = rig.mainSystem.dir / "SaveData" / "Volume.sav";
  {
    nembo::CNemboSoundEngine engine;
    ASSERT_TRUE(engine.Init(&rig.mainSystem, rig.hooks));
    ASSERT_EQ(rig.mainSystem.callbacks.added.size(), 1u);
    // Dropping the last reference runs the finaliser, which does the one save.
    EXPECT_EQ(rig.mainSystem.callbacks.added[0]->Release(), 0);
    ASSERT_TRUE(std::filesystem::exists(saved));
    // Where the file was, a folder: a second write at destruction would fail with a box.
    std::filesystem::remove(saved);
    std::filesystem::create_directory(saved);
  }
  EXPECT_TRUE(std::filesystem::is_directory(saved));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(SoundLibrary, AnswersWithAndWithoutAnEngine)
{
  // The old text shows that a failed lookup clears the name instead of leaving it.
  common::CStringWrapper name("stale");
  // Without an engine the library gives neutral answers: no number, no success, full volume.
  EXPECT_EQ(lib::FindFreeSetNumber(1, 10), 0);
  EXPECT_FALSE(lib::SetSetOptions(7, 100, true));
  EXPECT_EQ(lib::GetGroupVolume(3), 1.0f);
  EXPECT_EQ(lib::GetSoundName(1, &name), 0);
  EXPECT_STREQ(name.Get(), "");
  // 1500 * 44100 / 1000 = 66150. For -1 and 999 the quotient is -0.999, which comes out as 0 and
  // not -1.
  EXPECT_EQ(lib::MulDiv1000(1500, 44100), 66150);
  EXPECT_EQ(lib::MulDiv1000(-1, 999), 0);
  EXPECT_EQ(lib::MulDiv1000(100000, 100000), 10000000);  // the product needs 64 bits

  EngineRig rig;
  auto engine = std::make_unique<nembo::CNemboSoundEngine>();
  // Held in an optional so that the test can end the binding and later make another. The engine is
  // bound before Init, and the library picks it up once it runs.
  std::optional<ScopedBinding> binding(std::in_place, engine.get());
  ASSERT_TRUE(engine->Init(&rig.mainSystem, rig.hooks));
  EXPECT_FALSE(lib::IsSetNumberUsed(7));
  EXPECT_TRUE(lib::SetSetOptions(7, 100, true));
  EXPECT_TRUE(lib::IsSetNumberUsed(7));
  // Releasing the set succeeds but does not free its number, as the next check shows.
  EXPECT_TRUE(lib::ReleaseSet(7));
  EXPECT_TRUE(lib::IsSetNumberUsed(7));
  // 7 is taken, so 8 is the first free number. A range with equal ends gives 0, the answer for
  // none found.
  EXPECT_EQ(lib::FindFreeSetNumber(7, 9), 8);
  EXPECT_EQ(lib::FindFreeSetNumber(1, 1), 0);

  EXPECT_FALSE(lib::ChannelExists(12));
  // Setting a loop count creates the channel. Playing does not: channel 13 was not set up, so
  // PlayChannel fails.
  EXPECT_TRUE(lib::SetChannelLoopCount(12, 3));
  EXPECT_TRUE(lib::ChannelExists(12));
  EXPECT_EQ(lib::GetChannelGroup(12), 1);  // streaming
  EXPECT_FALSE(lib::PlayChannel(13));
  // A name without an entry falls back to group 2.
  EXPECT_EQ(lib::GetSoundGroup("none"), 2);

  engine->Volumes().SetGroupVolume(0, 50);
  EXPECT_FLOAT_EQ(lib::GetGroupVolume(0), 0.5f);
  engine->Volumes().SetGroupMute(0, true);
  // Group 4 was not muted itself; muting group 0 silences it too.
  EXPECT_EQ(lib::GetGroupVolume(4), 0.0f);
  engine->Volumes().SetGroupMute(0, false);
  lib::SetPlayInBackground(false);
  engine->SetWindowActive(false);
  // The window is inactive and background play is off, so the volume reads 0. The stored 50 is
  // kept and comes back with the window.
  EXPECT_EQ(lib::GetGroupVolume(0), 0.0f);
  engine->SetWindowActive(true);
  EXPECT_FLOAT_EQ(lib::GetGroupVolume(0), 0.5f);

  // The tools' rows: low-level channels by number, then the sets' channels.
  namespace rows = nembo::debugrows;
  const uint8_t sound[8] = {};
  ASSERT_TRUE(engine->Core()->PlaySetMemorySound(2, sound, sizeof sound, 0));
  ASSERT_TRUE(lib::SetChannelLoopCount(3, 0));
  // The rows are a snapshot taken here, so the channels must exist before this call.
  rows::Sound_UpdateList();
  ASSERT_EQ(rows::Sound_GetNumofSound(), 3);
  // Channel 3 was made after 12 but is listed first, because low-level rows go by number. The
  // set's channel follows them.
  const int ids[] = {3, 12, 2};
  const bool low[] = {true, true, false};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(rows::Sound_GetID(r), ids[r]);
    EXPECT_EQ(rows::Sound_IsLowLevel(r), low[r]);
  }
  EXPECT_TRUE(rows::Sound_IsPlay(2));
  EXPECT_EQ(rows::Sound_GetGroup(2), 2);
  // Rows outside 0 to 2 give a fixed answer for their type: -1, an empty string or -1.0f.
  EXPECT_EQ(rows::Sound_GetID(-1), -1);
  EXPECT_STREQ(rows::Sound_GetSoundName(3), "");
  EXPECT_EQ(rows::Sound_GetVolume(3), -1.0f);
  // A new engine empties the rows.
  nembo::CNemboSoundEngine fresh;
  // Ends the old binding before the new one is made, so its destructor cannot clear the pointers
  // just set.
  binding.reset();
  binding.emplace(&fresh);
  EXPECT_EQ(rows::Sound_GetNumofSound(), 0);
  EXPECT_EQ(rows::Sound_GetParentGroup(6), -1);
  // `fresh` was declared after the binding and is destroyed before it, so the binding has to end
  // here while that engine still exists.
  binding.reset();
  EXPECT_FALSE(lib::IsSetNumberUsed(7)) << "unbound: the library answers as without an engine";
}

TEST(SoundLibrary, TheDebuggerRowsAreRegisteredForTheTools)
{
  // The registry is shared by the whole process, so names left by another test are cleared first.
  debugqueries::UnregisterAll();
  // The function is a mere non-null pointer for the check and is not called through this cast.
  EXPECT_FALSE(debugqueries::RegisterFunc("", reinterpret_cast<debugqueries::Function>(&lib::MulDiv1000)));
  EXPECT_FALSE(debugqueries::RegisterFunc("Sound_GetID", nullptr));
  ASSERT_TRUE(nembo::debugrows::RegisterDebugQueries());
  ASSERT_TRUE(nembo::debugrows::RegisterDebugQueries()) << "again: the names take the functions anew";
  const std::vector<std::string> names = {"Sound_UpdateList", "Sound_GetNumofSound", "Sound_IsLowLevel",
                                          "Sound_GetID",      "Sound_GetSoundName",  "Sound_GetGroup",
                                          "Sound_IsPlay",     "Sound_GetVolume",     "Sound_GetPlayPos",
                                          "Sound_GetLength",  "Sound_GetParentGroup"};
  // The comparison covers order and count, so a refused registration that left a name, or a second
  // entry from registering twice, would fail it.
  EXPECT_EQ(debugqueries::RegisteredNames(), names);

  // The tools call through what they looked up, with the signature the name promises.
  EngineRig rig;
  nembo::CNemboSoundEngine engine;
  ScopedBinding binding(&engine);
  ASSERT_TRUE(engine.Init(&rig.mainSystem, rig.hooks));
  ASSERT_TRUE(lib::SetChannelLoopCount(4, 0));
  debugqueries::Find<void()>("Sound_UpdateList")();
  EXPECT_EQ(debugqueries::Find<int()>("Sound_GetNumofSound")(), 1);
  EXPECT_EQ(debugqueries::Find<int(int)>("Sound_GetID")(0), 4);
  // There is one row, so row 1 is just past the end.
  EXPECT_EQ(debugqueries::Find<float(int)>("Sound_GetVolume")(1), -1.0f);
  // An unknown name gives null, so a caller has to check before calling through the result.
  EXPECT_EQ(debugqueries::Find<void()>("Sound_Missing"), nullptr);
  // Leaves the registry empty for the tests that follow.
  debugqueries::UnregisterAll();
}

}  // namespace
