/*
 * Connects a part's sprite to the flat player: the sprite owns the substitutions and a view, and
 * passes drawing, hit tests and time on to that view. SetFlat fetches the data from the engine and
 * binds it; until then there is no flat, and sizes read as 0. Changes set a flag that ClearUpdated
 * resets after advancing the view. InstallFlatSprites must run before kind 24 can be made through
 * the sprite registry.
 */
#include "parts/flat/flat_sprite.h"

#include "parts/sprites/sprite_kinds.h"

namespace parts::flat {
namespace {

// The part's sounds go to the sound engine's flat set.
class CEngineSounds final : public IFlatSoundPlayer {
public:
  void Play(sprites::ISound& sound) override { sound.Play(); }
};

sprites::CSprite* MakeFlatSprite(const sprites::SSpriteContext& context)
{
  return new CFlatSprite(context.Services(), context.Services().flatEngine, &EngineSoundPlayer());
}

}  // namespace

// One stateless player is shared by all sprites made through the registry; it is created on first
// use.
IFlatSoundPlayer& EngineSoundPlayer()
{
  static CEngineSounds player;
  return player;
}

void InstallFlatSprites() { sprites::RegisterSpriteKind(kFlatSpriteKind, MakeFlatSprite); }

// The view's context keeps the address of m_proxy, so m_proxy is declared, and thus built, before
// m_view.
CFlatSprite::CFlatSprite(const sprites::SSpriteServices& services, IFlatEngine* engine, IFlatSoundPlayer* sounds)
    : m_proxy(services),
      m_engine(engine),
      m_view(common::CRef<CFlatView>::Adopt(new CFlatView(SFlatContext{sounds, &m_proxy})))
{
}

CFlatSprite::~CFlatSprite()
{
  m_area = {};
  m_view.Reset();
}

// The view is updated before the flag is cleared, so a frame's advance belongs to the same call.
void CFlatSprite::ClearUpdated()
{
  m_view->Update();
  m_changed = false;
}

void CFlatSprite::Draw()
{
  if (CFlatLayerView* root = m_view->GetRootView()) root->Draw();
}

// Works on a copy: the sprite's own surface area replaces the one in the caller's state, and the
// rest passes through.
void CFlatSprite::SetDrawState(const core::SDrawState& state)
{
  core::SDrawState own = state;
  own.SetAreaX(m_area.x);
  own.SetAreaY(m_area.y);
  own.SetAreaWidth(m_area.width);
  own.SetAreaHeight(m_area.height);
  m_view->SetDrawState(own);
}

bool CFlatSprite::IsExist() const
{
  const CFlatLayerView* root = m_view->GetRootView();
  return root && root->HasContent();
}

// Not a pure query: the given state is stored in the view first, so the test uses the same area
// and state as drawing would.
bool CFlatSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest)
{
  SetDrawState(state);
  return m_view->HitTest(x, y, pixelTest);
}

int32_t CFlatSprite::GetWidth() const
{
  const CFlatData* flat = m_view->GetFlat();
  return flat ? flat->GetHeader().partWidth : 0;
}

int32_t CFlatSprite::GetHeight() const
{
  const CFlatData* flat = m_view->GetFlat();
  return flat ? flat->GetHeader().partHeight : 0;
}

// The name is stored only after the flat is bound, so after a failure the name still matches the
// flat in the view. Without an engine even an empty or unchanged name returns false, which also
// makes Load and LoadEX fail.
bool CFlatSprite::SetFlat(const std::string& name)
{
  if (!m_engine) return false;
  if (name == m_name) return true;
  if (!name.empty()) {
    const auto flat = common::CRef<CFlatData>::Adopt(m_engine->GetFlatData(name));
    if (!flat) return false;
    m_view->SetFlatData(flat.Get());
  } else {
    m_view->Unbind();
  }
  m_name = name;
  m_changed = true;
  return true;
}

void CFlatSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  m_area = {x, y, width, height};
  m_changed = true;
}

// The pairs go first, so that applying each name again finds no substitute. The names come from
// the flat, since the cleared pairs can no longer supply them.
void CFlatSprite::ClearCGProxy()
{
  m_proxy.ClearCGPairs();
  CFlatData* flat = m_view->GetFlat();
  CFlatLayerView* root = m_view->GetRootView();
  if (!flat || !root) return;
  std::vector<std::string> names;
  flat->GetCGNameList(names);
  for (const std::string& name : names) root->ApplyCGProxy(name);
}

// Same order as ClearCGProxy: empty the pairs, then apply every sound name of the flat again.
void CFlatSprite::ClearSoundProxy()
{
  m_proxy.ClearSoundPairs();
  CFlatData* flat = m_view->GetFlat();
  CFlatLayerView* root = m_view->GetRootView();
  if (!flat || !root) return;
  std::vector<std::string> names;
  flat->GetSoundNameList(names);
  for (const std::string& name : names) root->ApplySoundProxy(name);
}

void CFlatSprite::ApplyCGProxy(const std::string& key)
{
  if (CFlatLayerView* root = m_view->GetRootView()) root->ApplyCGProxy(key);
}

void CFlatSprite::ApplySoundProxy(const std::string& key)
{
  if (CFlatLayerView* root = m_view->GetRootView()) root->ApplySoundProxy(key);
}

}  // namespace parts::flat
