/*
 * Runs a scene's frame update, clearing and single-part records by passing them to the controller
 * stack, message lists and parts table in its world block.
 */
#include "parts/core/scene/scene.h"

#include "parts/core/tree/part.h"

namespace parts::core {

CGUIScene::CGUIScene(IPartsHost& host, CActivityEngine* activities)
    : m_host(host), m_activityEngine(activities), m_world(std::make_unique<SSceneWorld>(host))
{
}

CGUIScene::~CGUIScene() { Clear(); }

CGUIComponent* CGUIScene::GetUnlockedComponent(int32_t number)
{
  if (GetControllers().IsSystemLocked(number)) return nullptr;
  return GetOrCreateComponent(number);
}

int32_t CGUIScene::GetPartsUserValue(int32_t number) const
{
  const CGUIComponent* part = FindComponent(number);
  // A stored user value of -1 looks the same as a missing part.
  return part ? part->GetModel().Data().userValue : -1;
}

void CGUIScene::Update(const SControllerFrame& frame, const SInputFrame& input)
{
  static const PartCallback draw = &DrawPartView;
  m_world->stack.UpdateAll(frame, input, draw);
  // Moved after the update, so messages raised during this frame are in the queue when it ends.
  m_world->messages.MoveRaisedToQueue();
}

void CGUIScene::Clear()
{
  m_world->stack.Clear();
  m_world->messages.Clear();
  m_world->activities.clear();
}

bool CGUIScene::SavePart(int32_t number, fileimage::CFileImageMaker& out)
{
  CGUIComponent* part = GetOrCreateComponent(number);
  return part && part->Save(out);
}

bool CGUIScene::LoadPart(int32_t number, int32_t version, fileimage::CFileImageAnalyser& in)
{
  CGUIComponent* part = GetOrCreateComponent(number);
  // Reads straight into the live part, so a damaged record can leave it half read; LoadPartStream
  // tries the record on a scratch part first.
  return part && part->Load(in, version);
}

}  // namespace parts::core
