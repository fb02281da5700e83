// What the scene does when a part of a frame fails.
#include <gtest/gtest.h>

#include <string>

#include "foundation/common/ref_forms.h"
#include "graphics/spriteengine/stand_in_3d_layer_plugin.h"
#include "scene_fixture.h"

namespace {

using namespace spriteengine_test;

// A started transition that writes its calls into a log.
class CRecordingTransition : public common::CKeptRefCount<IViewTransitionD3D9> {
public:
  bool Prepare(ITransitionDevice*, int, int, int) override { return true; }
  bool Start(int) override { return true; }
  bool End() override { return true; }
  bool BeginSource(ITransitionDevice* device) override { return Note("BS", device != nullptr); }
  bool EndSource() override { return Note("ES", true); }
  bool BeginDestination(ITransitionDevice* device) override { return Note("BD", device != nullptr); }
  bool EndDestination() override { return Note("ED", true); }
  bool Draw(ITransitionDevice*) override { return Note("D", true); }
  bool IsStarted() override { return true; }
  void SetProgress(float) override {}

  std::string m_log;

private:
  bool Note(const char* what, bool result)
  {
    m_log += what;
    m_log += ' ';
    return result;
  }
};

// A failing 3D layer fails the list, but the picture it was drawn into is still ended, so
// that the frame's target comes back; the build stays for another try.
TEST_F(SceneTest, AFailedPictureIsStillEnded)
{
  CRecordingTransition transition;
  m_scene->SetTransition(&transition);
  auto surface = graphics_test::NewSurface(4, 4);
  auto* layer = new spriteengine::CStandIn3DLayerPlugin(m_engine, 0, 0, 2, 2, 0xFFFFFFFF);
  layer->SetBuildResult(false);
  spriteengine::CSprite* holder = AddSprite(surface.Get(), 0, 0);
  holder->Set3DLayerPlugin(layer);
  layer->Release();
  m_scene->QueueSprite(holder);
  ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  EXPECT_FALSE(m_scene->Draw(m_engine));
  EXPECT_EQ(transition.m_log, "BD ED BS ES ");
  EXPECT_TRUE(m_scene->IsBuilt());
  m_scene->SetTransition(nullptr);
  m_engine->ResetRenderState();
}

// A run whose shader cannot be set is reported and left out; the rest of the list is drawn.
TEST_F(SceneTest, ARunWithoutShaderIsLeftOut)
{
  const Picture picture = testsupport::writers::GradientPicture(7, 5);
  auto surface = graphics_test::FromPicture(picture);
  spriteengine::CSprite* unknownBlend = AddSprite(surface.Get(), 1, 1);
  unknownBlend->SetBlendMode(4);
  m_scene->QueueSprite(unknownBlend);
  m_scene->QueueSprite(AddSprite(surface.Get(), 12, 9));
  CReferenceTarget expected(kViewWidth, kViewHeight);
  expected.Draw({&picture, 12, 9});
  EXPECT_TRUE(SamePicture("run_without_shader", Capture(kViewWidth, kViewHeight), expected.Result()));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{common::SJIS("スプライトレンダラのシェーダ設定に失敗しました")});
}

}  // namespace
