/*
 * Ties one plug-in of the program-wide 3D library to the life of a sprite. The link is m_index:
 * Create stores it once the bind has worked, Destroy resets it once the library has let the
 * plug-in go, and -1 means there is nothing to free. The plug-in that the drawable shows is a
 * separate matter, set through AttachPlugin and its counterparts, so both need a drawable from
 * Create first.
 */
#include "parts/sprites/layer_3d_sprite.h"

#include "foundation/common/sjis.h"
#include "graphics/spriteengine/sprite.h"
#include "parts/sprites/sprite_services.h"

namespace parts::sprites {
namespace {

I3DPluginLibrary*& Library()
{
  // Returned by reference, so the setter and the getter work on the same pointer; it is null until
  // a library is set.
  static I3DPluginLibrary* library = nullptr;
  return library;
}

}  // namespace

void Set3DPluginLibrary(I3DPluginLibrary* library) { Library() = library; }
I3DPluginLibrary* Get3DPluginLibrary() { return Library(); }

C3DLayerSprite::~C3DLayerSprite() { Destroy(); }

void C3DLayerSprite::Report(const char* utf8) const { m_surface.GetServices().Report(common::SJIS(utf8)); }

bool C3DLayerSprite::Create()
{
  Destroy();
  ISurfaceFactory* factory = m_surface.GetServices().factory;
  ISurface* surface = factory ? factory->CreateColorSurface(1, 1, 32) : nullptr;
  if (!surface) {
    Report("【３Ｄレイヤパーツ】スプライトの作成に失敗しました。");
    return false;
  }
  m_surface.SetSurface(surface);
  // Gives up the creation reference; m_surface has to hold its own from here on.
  surface->Release();
  I3DPluginLibrary* library = Library();
  // No library counts as a failed creation, so the pointer is known to be non-null below.
  const int32_t index = library ? library->CreatePlugin() : -1;
  if (index == -1) {
    Report("【３Ｄレイヤパーツ】プラグインの作成に失敗しました。");
    return false;
  }
  if (!library->BindPluginSprite(index, m_owner)) {
    Report("【３Ｄレイヤパーツ】プラグインのバインドに失敗しました。");
    // Nobody else knows the index: the plug-in would stay with the library for good.
    library->DestroyPlugin(index);
    return false;
  }
  // Stored last: an index whose bind failed never reaches the member, and the destructor cannot
  // destroy it a second time.
  m_index = index;
  m_updated = true;
  return true;
}

bool C3DLayerSprite::Destroy()
{
  if (m_index != -1) {
    I3DPluginLibrary* library = Library();
    if (!library || !library->IsPlugin(m_index)) {
      Report("【３Ｄレイヤパーツ】プラグインのアンバインドに失敗しました\n");
      return false;
    }
    // Detaching needs the plug-in's part, which is looked up by index, so it comes before the
    // plug-in is destroyed.
    if (IDrawD3DPluginManager* manager = library->GetDrawPluginManager())
      manager->DetachPlugin(library->GetPluginPart(m_index));
    if (!library->DestroyPlugin(m_index)) {
      Report("【３Ｄレイヤパーツ】プラグインの解放に失敗しました\n");
      return false;
    }
    m_index = -1;
  }
  m_surface.ReleaseDrawable();
  m_updated = true;
  return true;
}

bool C3DLayerSprite::Save(fileimage::CFileImageMaker& out) const
{
  if (m_index == -1) {
    out.WriteByte(0);
    return true;
  }
  I3DPluginLibrary* library = Library();
  // Checked before the first byte goes out, so a refused save writes nothing.
  if (!library || !library->IsPlugin(m_index)) return false;
  out.WriteByte(1);
  return library->SaveState(m_index, out);
}

// The record: docs/save-format.md, "3D layer sprite".
bool C3DLayerSprite::Load(int32_t, fileimage::CFileImageAnalyser& in)
{
  uint8_t has = 0;
  if (!in.ReadByte(has)) return false;
  // Any byte other than 1 is taken as no plug-in. After a successful Create the library is
  // non-null, so it is used unchecked.
  if (has == 1) {
    if (!Create() || !Library()->LoadState(m_index, in)) return false;
  } else if (!Destroy()) {
    return false;
  }
  m_updated = true;
  return true;
}

void C3DLayerSprite::Draw()
{
  // Only a layer that is queued composes its view.
  if (m_surface.IsDrawn()) m_surface.GetDrawable()->BuildPlugin();
  m_surface.Draw();
}

bool C3DLayerSprite::AttachPlugin(IDrawD3DPlugin* plugin)
{
  spriteengine::CSprite* drawable = m_surface.GetDrawable();
  if (!drawable) return false;
  // Null is a valid argument here; DetachPlugin relies on it.
  drawable->Set3DLayerPlugin(plugin);
  m_updated = true;
  return true;
}

bool C3DLayerSprite::DetachPlugin() { return AttachPlugin(nullptr); }

bool C3DLayerSprite::ReleasePlugin(IDrawD3DPlugin* plugin)
{
  spriteengine::CSprite* drawable = m_surface.GetDrawable();
  if (!drawable) return false;
  // A null argument is refused first, as it would otherwise match a drawable that shows nothing
  // and end the caller's walk too early.
  if (!plugin || drawable->Get3DLayerPlugin() != plugin) return false;
  drawable->Set3DLayerPlugin(nullptr);
  m_updated = true;
  return true;
}

IDrawD3DPlugin* C3DLayerSprite::GetShownPlugin() const
{
  spriteengine::CSprite* drawable = m_surface.GetDrawable();
  return drawable ? drawable->Get3DLayerPlugin() : nullptr;
}

}  // namespace parts::sprites
