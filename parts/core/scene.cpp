/*
 * Runs one scene over the SSceneWorld it owns: finds or makes parts by number, closes activities
 * by name, and saves and loads single parts. Each frame, Update hands DrawPart to the stack's
 * update and afterwards moves the raised messages to the queue. Clear, which the destructor also
 * runs, empties the stack first and the messages second.
 */
#include "parts/core/scene.h"

#include "parts/core/part.h"

namespace parts::core {
namespace {

// Each shown part queues what its view shows.
void DrawPart(CGUIComponent& part)
{
  if (CGUIView* view = part.GetView()) view->Draw();
}

}  // namespace

CGUIScene::CGUIScene(IPartsHost& host, CActivityEngine* activities)
    : m_host(host), m_activityEngine(activities), m_world(std::make_unique<SSceneWorld>(host))
{
}

CGUIScene::~CGUIScene() { Clear(); }

CGUIComponent* CGUIScene::GetUnlockedComponent(int32_t number)
{
  // Checked before the lookup, because GetOrCreateComponent could otherwise make or hand out a
  // part under a locked number.
  if (GetControllers().IsSystemLocked(number)) return nullptr;
  return GetOrCreateComponent(number);
}

int32_t CGUIScene::GetPartsUserValue(int32_t number) const
{
  const CGUIComponent* part = FindComponent(number);
  return part ? part->GetModel().Data().userValue : -1;
}

const CActivityData* CGUIScene::FindActivity(const std::string& name) const
{
  auto it = m_world->activities.find(name);
  return it == m_world->activities.end() ? nullptr : &it->second;
}

bool CGUIScene::CloseActivity(const std::string& name, std::vector<int32_t>& userValues)
{
  auto& activities = m_world->activities;
  auto it = activities.find(name);
  if (it == activities.end()) return false;
  for (int32_t number : it->second.partNumbers) {
    // A number whose part is gone adds no value: three numbers with one gone give two user values,
    // so the result need not line up with partNumbers.
    if (!FindComponent(number)) continue;
    // Read before the delete, while the part can still be found.
    userValues.push_back(GetPartsUserValue(number));
    GetTable().DeleteNonRootComponent(number);
  }
  activities.erase(it);
  return true;
}

void CGUIScene::Update(const SControllerFrame& frame, const SInputFrame& input)
{
  static const PartCallback draw = &DrawPart;
  m_world->stack.UpdateAll(frame, input, draw);
  m_world->messages.MoveRaisedToQueue();
}

void CGUIScene::Clear()
{
  m_world->stack.Clear();
  m_world->messages.Clear();
}

bool CGUIScene::SavePart(int32_t number, fileimage::CFileImageMaker& out)
{
  CGUIComponent* part = GetOrCreateComponent(number);
  return part && part->Save(out);
}

bool CGUIScene::LoadPart(int32_t number, int32_t version, fileimage::CFileImageAnalyser& in)
{
  CGUIComponent* part = GetOrCreateComponent(number);
  return part && part->Load(in, version);
}

}  // namespace parts::core
