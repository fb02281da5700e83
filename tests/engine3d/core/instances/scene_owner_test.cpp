// What the 3D application hands each scene: queued error messages shown together, instance
// lists on the shared worker, light parameters read whole before they are taken.
#include <gtest/gtest.h>

#include "engine3d/core/scene_owner.h"
#include "foundation/thread/worker.h"
#include "tests/engine3d/core/instances/instance_fakes.h"

namespace {

using engine3d::core::CSceneLights;
using engine3d::core::CSceneOwner;
using engine3d_instances_test::CFakeJobs;

// Checks the services a scene gets from its owner and the saving and reading of light parameters.
// Error texts go to a callback that the test records, at once or held back until a flush, and
// reading lights is split in two: Read parses the block and hands back a pending object, and only
// its Apply changes the lights.
TEST(SceneOwner, MessagesShowAtOnceOrTogetherAfterAQueuedStep)
{
  thread::CWorkerThreadManager worker;
  CFakeJobs jobs;
  std::vector<std::string> shown;
  CSceneOwner owner(worker, jobs, [&](const std::string& text) { shown.push_back(text); });
  EXPECT_FALSE(owner.Report3DError("a"));
  owner.SetErrorQueueing(true);
  owner.Report3DError("b");
  owner.Report3DError("c");
  EXPECT_EQ(shown, (std::vector<std::string>{"a"}));
  owner.Flush3DErrors();
  // The second flush finds an empty queue and must not show anything, not even an empty message.
  owner.Flush3DErrors();
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "b\nc"}));
  // Fresh light parameters start from the list's defaults.
  EXPECT_EQ(owner.MakeLightParams()->GetValue(40), engine3d::data::CLightParamList().Get(40));
  auto instances = owner.MakeInstanceList();
  EXPECT_FALSE(instances->IsLoading());
}

TEST(SceneOwner, LightParametersAreTakenOnlyWhenTheWholeBlockRead)
{
  CSceneLights saved;
  saved.List().Set(7, 3.5f);
  fileimage::CFileImageMaker writer;
  ASSERT_TRUE(saved.Save(writer));
  const auto& bytes = writer.GetBytes();

  CSceneLights lights;
  // One byte short, so the block cannot be read to its end.
  fileimage::CFileImageAnalyser cut(bytes.data(), bytes.size() - 1);
  EXPECT_EQ(lights.Read(cut), nullptr);
  fileimage::CFileImageAnalyser whole(bytes.data(), bytes.size());
  auto pending = lights.Read(whole);
  ASSERT_NE(pending, nullptr);
  // The read succeeded, yet the value is untouched until Apply.
  EXPECT_NE(lights.GetValue(7), 3.5f);
  pending->Apply();
  EXPECT_EQ(lights.GetValue(7), 3.5f);
}

}  // namespace
