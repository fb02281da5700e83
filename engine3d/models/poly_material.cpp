/*
 * Turns a POL material tree into render materials, loads their textures through the loader the
 * caller passes, and answers lookups by material number. FromPOL copies names and entries only;
 * LoadTextures fills the texture slots later, so HasNormalMap, GetDescription and CollectTextures
 * reflect what is held at the time of the call. Child slots can become null through
 * RemoveDescendant, which is why the walks over children test the pointer. The list owns the root
 * materials and runs the same queries over them in number order.
 */
#include "engine3d/models/poly_material.h"

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace engine3d::models {

CPolyMaterial::CPolyMaterial(std::string name, bool multiMaterial, const std::vector<CPolyTexture>& textures)
    : m_name(std::move(name)), m_multiMaterial(multiMaterial), m_sprite(m_name.find("(sprite)") != std::string::npos)
{
  // Because unnamed entries are left out, an empty result from GetTextureName means that no entry
  // of that kind exists.
  for (const auto& t : textures)
    if (!t.name.empty()) m_entries.push_back(t);
}

std::unique_ptr<CPolyMaterial> CPolyMaterial::FromPOL(const CPOLMaterial& source)
{
  std::vector<CPolyTexture> entries;
  for (const auto& t : source.textures) entries.push_back({t.name, t.kind, t.scaleU, t.scaleV});
  auto material = std::make_unique<CPolyMaterial>(source.name, source.multiMaterial, entries);
  // Children keep their source order, since CPolyMaterialList::Find selects one by its index.
  // Every source child must be non-null, as it is dereferenced here.
  for (const auto& child : source.children) material->m_children.push_back(FromPOL(*child));
  return material;
}

bool CPolyMaterial::LoadTextures(const std::string& folder, IModelTextureLoader* loader, const ErrorReporter& report)
{
  // The old textures go first, so a load that fails halfway leaves this material with only what
  // was loaded before the failure.
  m_lightMap.reset();
  m_normalMap.reset();
  m_colour.clear();
  const std::string base = common::AddPathSeparator(folder);
  const auto path = [&](int32_t kind) {
    // An absent texture must stay an empty string; with the folder in front it would look like a
    // path and be requested from the loader.
    const std::string name = GetTextureName(kind);
    return name.empty() ? name : base + name;
  };
  const auto fail = [&](const std::string& message) {
    if (report) report(message);
    return false;
  };
  if (loader) {
    const std::string colour = path(kTextureColour);
    if (!colour.empty() && !loader->LoadList(colour, path(kTextureColourAlpha), m_colour)) return false;
    const std::string light = path(kTextureLightMap);
    if (!light.empty() && !(m_lightMap = loader->GetTexture(light)))
      return fail(Format(common::SJIS("ライトマップテクスチャ【 %s 】\nの読み込みに失敗しました"), light));
    const std::string normal = path(kTextureNormalMap), normalAlpha = path(kTextureNormalAlpha);
    if (!normal.empty() && !(m_normalMap = loader->GetNormalTexture(normal, normalAlpha))) {
      if (!normalAlpha.empty())
        return fail(Format(common::SJIS("法線テクスチャ【 %s / %s 】\nの読み込みに失敗しました"), normal, normalAlpha));
      return fail(Format(common::SJIS("法線テクスチャ【 %s 】\nの読み込みに失敗しました"), normal));
    }
  }
  // The first failing child ends the walk, and its later siblings are not touched: they still hold
  // the textures of an earlier load.
  for (auto& child : m_children)
    if (child && !child->LoadTextures(folder, loader, report)) return false;
  return true;
}

void CPolyMaterial::GetTextureScale(float& u, float& v) const
{
  u = v = 1.0f;
  for (const auto& t : m_entries)
    if (t.kind == kTextureColour) {
      u = t.scaleU;
      v = t.scaleV;
      return;
    }
}

std::string CPolyMaterial::GetTextureName(int32_t kind) const
{
  for (const auto& t : m_entries)
    if (t.kind == kind) return t.name;
  return {};
}

bool CPolyMaterial::HasNormalMap() const
{
  if (m_normalMap) return true;
  for (const auto& child : m_children)
    if (child && child->HasNormalMap()) return true;
  return false;
}

bool CPolyMaterial::RemoveDescendant(const CPolyMaterial* material)
{
  for (auto& child : m_children) {
    if (!child) continue;
    if (child.get() == material) {
      // The slot is emptied rather than erased so that the siblings keep their indices: after
      // child 1 of three is removed, sub-material 2 still finds the same child.
      child.reset();
      return true;
    }
    // Depth first: the whole subtree of one child is searched before its next sibling.
    if (child->RemoveDescendant(material)) return true;
  }
  return false;
}

std::string CPolyMaterial::GetDescription(int depth) const
{
  // A negative depth converted to size_t would ask for an enormous string, so it counts as 0.
  std::string text(size_t(depth > 0 ? depth : 0), '>');
  text += Format("%s\n", m_name);
  const auto texture = [&](const IModelTexture* t) {
    if (!t) {
      // Four empty lines stand in for width, height, alpha and file name, so the line count for
      // each material stays the same.
      text += "\n\n\n\n";
      return;
    }
    text += Format("%d\n", t->GetWidth());
    text += Format("%d\n", t->GetHeight());
    text += Format("%d\n", t->HasAlpha() ? 1 : 0);
    text += common::GetFileNamePart(t->GetName()) + "\n";
  };
  texture(m_colour.empty() ? nullptr : m_colour.front().get());
  texture(m_lightMap.get());
  texture(m_normalMap.get());
  for (const auto& child : m_children)
    if (child) text += child->GetDescription(depth + 1);
  return text;
}

void CPolyMaterial::CollectTextures(std::set<IModelTexture*>& out) const
{
  for (const auto& t : m_colour)
    if (t) out.insert(t.get());
  if (m_lightMap) out.insert(m_lightMap.get());
  if (m_normalMap) out.insert(m_normalMap.get());
  for (const auto& child : m_children)
    if (child) child->CollectTextures(out);
}

bool CPolyMaterialList::Set(int number, std::unique_ptr<CPolyMaterial> material)
{
  // When the number is taken, the existing material stays and the one passed in is destroyed with
  // the parameter on return.
  return m_materials.try_emplace(number, std::move(material)).second;
}

CPolyMaterial* CPolyMaterialList::Get(int number) const
{
  const auto it = m_materials.find(number);
  return it == m_materials.end() ? nullptr : it->second.get();
}

CPolyMaterial* CPolyMaterialList::Find(int number, int sub) const
{
  CPolyMaterial* m = Get(number);
  if (!m || m->Children().empty()) return m;
  const auto& children = m->Children();
  // With three children, sub 1 gives the second, while 5 or -1 falls back to the first. That first
  // slot may itself have been emptied, so callers must expect null even for a known number.
  if (sub >= 0 && size_t(sub) < children.size() && children[size_t(sub)]) return children[size_t(sub)].get();
  return children.front().get();
}

bool CPolyMaterialList::HasNormalMap() const
{
  for (const auto& [number, m] : m_materials)
    if (m && m->HasNormalMap()) return true;
  return false;
}

bool CPolyMaterialList::Remove(const CPolyMaterial* material)
{
  // Roots are compared before any descendants. Erasing a root frees its number for Set, unlike a
  // removed child, whose slot remains; the iterator is invalid after the erase, hence the
  // immediate return.
  for (auto it = m_materials.begin(); it != m_materials.end(); ++it)
    if (it->second.get() == material) {
      m_materials.erase(it);
      return true;
    }
  for (auto& [number, m] : m_materials)
    if (m && m->RemoveDescendant(material)) return true;
  return false;
}

std::string CPolyMaterialList::GetDescription() const
{
  std::string text;
  for (const auto& [number, m] : m_materials)
    if (m) text += m->GetDescription(0);
  return text;
}

int64_t CPolyMaterialList::GetTextureMemory() const
{
  // Collecting into a set makes a texture shared by several materials count once.
  std::set<IModelTexture*> textures;
  CollectTextures(textures);
  int64_t total = 0;
  // A 256 × 256 texture adds 262144 × 1.5 = 393216. The width is widened to 64 bits before
  // multiplying, so large sizes do not overflow int; textures without a source surface add
  // nothing.
  for (const IModelTexture* t : textures)
    if (t->GetSourceSurface()) total += static_cast<int64_t>(double(int64_t(t->GetWidth()) * t->GetHeight() * 4) * 1.5);
  return total;
}

void CPolyMaterialList::CollectTextures(std::set<IModelTexture*>& out) const
{
  for (const auto& [number, m] : m_materials)
    if (m) m->CollectTextures(out);
}

}  // namespace engine3d::models
