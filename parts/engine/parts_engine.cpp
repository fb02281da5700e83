/*
 * Joins the two scenes to the flat, activity, sound and construction services and runs the frames
 * and the script's operations over them. The constructor connects the pieces; Init then binds the
 * main system, starts the services and hands the finalizer to the callback list. Each frame
 * empties the sprite scene's queue and updates scene B, then scene A, with one shared input, which
 * the controls' cursor service reads too. When the finalizer is released, scene A is emptied and
 * scene B replaced, while the engine object itself lives on.
 */
#include "parts/engine/parts_engine.h"

#include <algorithm>
#include <utility>

#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "foundation/common/sjis.h"
#include "foundation/feldor/inflate_ahead.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "parts/construction/construction_sprite.h"
#include "parts/controls/control_services.h"
#include "parts/controls/control_views.h"
#include "parts/core/tree/part.h"
#include "parts/engine/draw_plugin_manager.h"
#include "parts/engine/screen_thumbnail.h"
#include "parts/flat/flat_sprite.h"
#include "parts/sprites/sprite_services.h"

namespace parts::engine {
namespace {

// Parts numbered below this are the script's own; automatic numbers lie above.
constexpr int32_t kFirstAutomaticPage = 100000;

}  // namespace

// Handed to the main system's callback list: its release at the end of a run of the
// program finalises the engine once.
class CGUIEngine::CFinalizer final : public common::CFixedRefCount<IInterface> {
public:
  // Borrowed; null once the finalizer has done its work or the engine is being destroyed.
  CGUIEngine* engine = nullptr;

protected:
  void ReleaseResources() override
  {
    // The pointer is cleared before the call, so a second release, or one arriving from inside
    // RecreateSceneB, does nothing.
    if (CGUIEngine* e = std::exchange(engine, nullptr)) e->RecreateSceneB();
  }
};

// The initialisers depend on the members' declaration order: m_services comes before m_ownHost,
// which keeps a pointer to its sprites, and m_host is chosen before the sound manager and the
// scenes use it. The sprite services are still incomplete when that pointer is taken; the body
// fills them in place, so the own host answers the finished set.
CGUIEngine::CGUIEngine(SEngineServices services)
    : m_finalizer(std::make_unique<CFinalizer>()),
      m_services(std::move(services)),
      m_ownHost(&m_services.sprites),
      m_host(m_services.host ? m_services.host : &m_ownHost),
      m_flatEngine(m_services.makeFlatEngine ? m_services.makeFlatEngine()
                                             : std::make_unique<flat::CFlatEngine>(m_services.decoder)),
      m_soundManager(m_host->GetSpriteServices()),
      m_pluginManager(std::make_unique<CDrawD3DPluginManager>()),
      m_sceneA(*m_host, &m_activityEngine),
      m_sceneB(std::make_unique<core::CGUIScene>(*m_host, &m_activityEngine))
{
  m_finalizer->engine = this;
  m_pluginManager->SetEngine(this);
  // The sprites made through the engine's own services build with its maker, play its
  // flats and ask its control services; an outside host's services name them themselves.
  m_services.sprites.constructionMaker = &m_constructionMaker;
  m_services.sprites.flatEngine = m_flatEngine.get();
  m_services.sprites.controls = &m_controlServices;
  construction::InstallConstructionSprites();
  controls::InstallControlViews();
  controls::SControlServices& controlServices = m_controlServices;
  controlServices.messageProgram = m_services.messageProgram;
  // The reference GetFlatData returns is adopted and so released on leaving. Width and height stay
  // untouched when the flat is not found.
  controlServices.findFlat = [this](const std::string& name, int32_t& width, int32_t& height) {
    const auto flat = common::CRef<flat::CFlatData>::Adopt(m_flatEngine->GetFlatData(name));
    if (!flat) return false;
    width = flat->GetHeader().partWidth;
    height = flat->GetHeader().partHeight;
    return true;
  };
  // Chosen at each call. The window's entry has nothing to type into until Init binds it.
  controlServices.textEntry = [this]() -> controls::ITextEntry* {
    return m_services.textEntry ? m_services.textEntry : &m_windowTextEntry;
  };
  // The position comes from the input stored by the latest UpdatePartsEngine, not from the machine
  // at the time of the call.
  controlServices.cursor = [this](int32_t& x, int32_t& y) {
    x = m_lastInput.x;
    y = m_lastInput.y;
  };
  // A sprite that is not a flat sprite gives false and is left alone.
  controlServices.setFlat = [](sprites::CSprite& sprite, const std::string& name) {
    auto* flat = dynamic_cast<flat::CFlatSprite*>(&sprite);
    return flat && flat->SetFlat(name);
  };
  flat::InstallFlatSprites();
}

CGUIEngine::~CGUIEngine()
{
  // Cut first, so that a release during the teardown cannot call RecreateSceneB on a partly
  // destroyed engine.
  m_finalizer->engine = nullptr;
  // The 3D layers that go from here on find no parts to detach their plug-ins from.
  m_pluginManager->SetEngine(nullptr);
  // Scene B goes while the host, the flat engine and the control services it was built over still
  // exist.
  m_sceneB.reset();
  m_motions.clear();
  // Then scene A, the plug-in manager, the construction maker, the sound manager (sets 2
  // and 3), the activity and the flat engines.
}

// The first failing step returns at once and the steps before it are not undone. A null main
// system ends in false even when the services replace the other steps, because the callback list
// is required; that last failure shows no message.
bool CGUIEngine::Init(IMainSystem* mainSystem)
{
  m_mainSystem = mainSystem;
  m_windowTextEntry.Bind(mainSystem);
  // Bound ahead of the steps that can fail, since their messages go through m_host. An outside
  // host is left as its owner set it up.
  if (!m_services.host) m_ownHost.Bind(mainSystem);
  m_soundManager.SetChannelSetOptions();
  if (!m_flatEngine->Init(mainSystem)) {
    m_host->ShowMessage(common::SJIS("フラットエンジンの初期化に失敗しました"));
    return false;
  }
  const bool activities =
      m_services.startActivities ? m_services.startActivities(m_activityEngine) : m_activityEngine.Init(mainSystem);
  if (!activities) {
    m_host->ShowMessage(common::SJIS("アクティビティエンジンの初期化に失敗しました"));
    return false;
  }
  const bool motions = m_services.loadMotions ? m_services.loadMotions(m_motions) : LoadMainMotions(mainSystem);
  if (!motions) {
    m_host->ShowMessage(common::SJIS("モーションデータの初期化に失敗しました"));
    return false;
  }
  auto* callbacks = mainSystem ? static_cast<ISetCallback*>(mainSystem->GetInterface(&guids::ISetCallback)) : nullptr;
  if (!callbacks) return false;
  // Added last, so a start-up that failed earlier leaves no finalizer in the list.
  callbacks->Add(m_finalizer.get());
  return true;
}

IInterface* CGUIEngine::GetDrawD3DPluginManager(const GUID& guid)
{
  if (guid != guids::IDrawD3DPluginManager) return nullptr;
  m_pluginManager->AddRef();
  return m_pluginManager.get();
}

// Works in two passes: the numbers are gathered first, because deleting while walking would change
// the table under the walk, and then each part is looked up again, since deleting one part can
// take others with it. User values of parts that vanish that way are not appended.
bool CGUIEngine::DeleteNumberedParts(std::vector<int32_t>& userValues)
{
  core::CGUIComponentList& table = m_sceneA.GetTable();
  std::vector<int32_t> numbers;
  table.ForEachComponent([&](core::CGUIComponent& part) {
    // Integer division turns a part number into its page. With 10,000 slots to a page, as the
    // limit given in the header implies, 999,999,999 lies on page 99,999 and is taken, while
    // 1,000,000,000 lies on page 100,000 and stays.
    if (part.GetNumber() / core::CPartsList::kSlotCount < kFirstAutomaticPage) numbers.push_back(part.GetNumber());
  });
  const size_t before = userValues.size();
  for (int32_t number : numbers) {
    core::CGUIComponent* part = table.FindComponent(number);
    if (!part) continue;  // gone with an earlier one
    // Read before the deletion, after which the part can no longer be asked.
    const int32_t value = part->GetModel().Data().userValue;
    if (table.DeleteComponent(number)) userValues.push_back(value);
  }
  // Compared with the size at entry, so values the caller already had in the vector do not count
  // as deletions.
  return userValues.size() != before;
}

void CGUIEngine::PopControllerToArray(std::vector<int32_t>& userValues, int32_t rootNumber)
{
  m_sceneA.GetControllers().PopControllerOf(userValues, rootNumber);
}

// Searches from the bottom up, so the lowest controller wins if two roots share a number.
int32_t CGUIEngine::FindControllerIndex(int32_t rootNumber)
{
  core::CGUIControllerStack& stack = m_sceneA.GetControllers();
  for (size_t i = 0; i < stack.GetStackedCount(); ++i)
    if (stack.GetStacked(i)->GetRootPart().GetNumber() == rootNumber) return static_cast<int32_t>(i);
  return -1;
}

int32_t CGUIEngine::GetControllerRootNumber(int32_t index)
{
  core::CGUIControllerStack& stack = m_sceneA.GetControllers();
  const size_t count = stack.GetStackedCount();
  if (count == 0) return -1;
  // With three stacked controllers, index 7 becomes 2, the top; index -1 takes the active index,
  // and an active index below 0 counts as 0, the bottom.
  size_t at = index < 0 ? static_cast<size_t>(std::max(stack.GetActiveIndex(), 0)) : static_cast<size_t>(index);
  if (at >= count) at = count - 1;
  return stack.GetStacked(at)->GetRootPart().GetNumber();
}

void CGUIEngine::UpdatePartsEngine(int32_t elapsedMs, bool skip, bool messageWindowShown, float brightness, float alpha)
{
  core::SControllerFrame frame;
  frame.elapsedMs = elapsedMs;
  frame.skip = skip;
  frame.messageWindowShown = messageWindowShown;
  frame.brightness = brightness;
  frame.alpha = alpha;
  UpdatePartsEngine(frame, m_services.readInput ? m_services.readInput() : core::SInputFrame());
}

void CGUIEngine::UpdatePartsEngine(const core::SControllerFrame& frame, const core::SInputFrame& input)
{
  // Emptied once, ahead of both updates, so anything scene B's update queues is still there after
  // scene A's. The step is skipped when the host has no sprite services or they have no scene.
  if (const sprites::SSpriteServices* spriteServices = m_host->GetSpriteServices())
    if (spriteengine::CSceneRenderer* scene = spriteServices->Scene()) scene->ClearQueue();
  // Stored before the updates, or controls asking for the cursor during them would get the
  // previous frame's position.
  m_lastInput = input;
  m_sceneB->Update(frame, input);
  m_sceneA.Update(frame, input);
}

int32_t CGUIEngine::GetClickedPartNumber() { return m_sceneA.GetControllers().GetClickedPartNumber(); }

void CGUIEngine::SetPartsUserValue(int32_t number, int32_t value)
{
  if (core::CGUIComponent* part = m_sceneA.GetOrCreateComponent(number)) part->GetModel().SetUserValue(value);
}

core::CGUIComponent* CGUIEngine::GetSceneBComponent(int32_t number) const { return m_sceneB->FindComponent(number); }

bool CGUIEngine::CloseActivityToArray(const std::string& name, std::vector<int32_t>& userValues)
{
  return m_sceneA.CloseActivity(name, userValues);
}

// The old scene is destroyed before the new one is built, so the two never exist together.
// References from GetSceneB and parts from GetSceneBComponent are invalid afterwards.
void CGUIEngine::MakeNewSceneB()
{
  m_sceneB.reset();
  m_sceneB = std::make_unique<core::CGUIScene>(*m_host, &m_activityEngine);
}

// A missing part is ignored, not made, unlike in SetPartsUserValue.
void CGUIEngine::SetSceneBPartShow(int32_t number, bool show)
{
  core::CGUIComponent* part = m_sceneB->FindComponent(number);
  if (!part) return;
  core::CGUIModel& model = part->GetModel();
  if (model.Data().show == show) return;
  model.Set(&core::SModelData::show, show);
}

void CGUIEngine::SetSceneBMessageWindowTextColor(int32_t, int32_t, int32_t, int32_t)
{
  // No part is a message window yet, so nothing changes.
}

bool CGUIEngine::SaveScreenThumbnail(const std::string& path, int32_t width)
{
  SThumbnailServices services;
  services.host = m_host;
  services.capture = m_services.captureScreen;
  services.encoder = m_services.encoder ? m_services.encoder() : nullptr;
  // The namespace is needed because the member function's name hides the free function's.
  return engine::SaveScreenThumbnail(services, path, width);
}

void CGUIEngine::StopFlatSounds() { m_soundManager.ReleaseSet(sprites::kFlatSoundSet); }

// The parts of both scenes go before releaseDrawing runs, so the drawing objects are let go after
// the parts that may use them. The engine is left with two empty scenes.
void CGUIEngine::RecreateSceneB()
{
  m_sceneA.Clear();
  MakeNewSceneB();
  if (m_services.releaseDrawing) m_services.releaseDrawing();
}

}  // namespace parts::engine
