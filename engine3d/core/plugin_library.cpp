/*
 * Keeps plug-ins in a vector whose indices are the numbers callers hold, so destroying one leaves
 * a null entry for reuse instead of shifting the others. Creation passes the gate, then the
 * renderer maker, then fetches the manager if none is held; binding and SetDrawing show plug-ins
 * through that manager. Destroying the last plug-in empties the list and gives the manager's
 * reference back. Reset empties it without calling the manager.
 */
#include "engine3d/core/plugin_library.h"

#include <algorithm>
#include <utility>

#include "engine3d/core/layer_state_versions.h"

namespace engine3d::core {

CScene3DPlugins::~CScene3DPlugins() { DestroyAll(); }

CLayerPlugin* CScene3DPlugins::GetPlugin(int32_t index) const
{
  if (index < 0 || static_cast<size_t>(index) >= m_plugins.size()) return nullptr;
  return m_plugins[static_cast<size_t>(index)];
}

int32_t CScene3DPlugins::CreatePlugin()
{
  if (m_createGate && !m_createGate()) return -1;
  std::unique_ptr<renderer::CPlugin> made;
  if (m_rendererMaker) {
    // Made before the manager is fetched or an entry taken, so a failure here leaves the list as
    // it was.
    made = m_rendererMaker();
    if (!made) return -1;
  }
  // If the source gives null, the plug-in is still created, and the next creation asks again.
  if (!m_manager && m_source) m_manager = m_source();
  // The first free entry is used: with A, null, C the new plug-in gets index 1. With none free, a
  // null is appended and then filled.
  auto empty = std::find(m_plugins.begin(), m_plugins.end(), nullptr);
  if (empty == m_plugins.end()) {
    if (m_plugins.size() >= static_cast<size_t>(INT32_MAX)) return -1;
    empty = m_plugins.insert(m_plugins.end(), nullptr);
  }
  *empty = new CLayerPlugin();
  (*empty)->renderer = std::move(made);
  return static_cast<int32_t>(empty - m_plugins.begin());
}

bool CScene3DPlugins::BindPluginSprite(int32_t index, int32_t partNumber)
{
  CLayerPlugin* plugin = GetPlugin(index);
  if (!plugin) return false;
  // A plug-in moved to another part leaves the one it was shown at.
  if (m_manager && plugin->partNumber >= 0 && plugin->partNumber != partNumber)
    m_manager->DetachPlugin(plugin->partNumber);
  // Stored even while drawing is off, so that SetDrawing can attach the plug-in here later.
  plugin->partNumber = partNumber;
  if (m_drawing && m_manager) m_manager->AttachPlugin(partNumber, plugin);
  return true;
}

bool CScene3DPlugins::DestroyPlugin(int32_t index)
{
  if (index < 0 || static_cast<size_t>(index) >= m_plugins.size()) return false;
  CLayerPlugin*& entry = m_plugins[static_cast<size_t>(index)];
  // An empty entry inside the list counts as already destroyed and gives true, while an index past
  // the end gives false.
  if (!entry) return true;
  // The entry is emptied before the manager is called, so a lookup made during those calls finds
  // no plug-in at this index.
  CLayerPlugin* plugin = std::exchange(entry, nullptr);
  if (m_manager) {
    m_manager->DetachPlugin(plugin->partNumber);
    // Detaching by part number covers only the part last bound; this goes by the plug-in itself.
    m_manager->DetachPluginFromAll(plugin);
  }
  plugin->Release();
  if (std::all_of(m_plugins.begin(), m_plugins.end(), [](CLayerPlugin* p) { return p == nullptr; })) {
    m_plugins.clear();
    if (IDrawD3DPluginManager* manager = std::exchange(m_manager, nullptr)) manager->Release();
  }
  return true;
}

int32_t CScene3DPlugins::GetPluginPart(int32_t index)
{
  CLayerPlugin* plugin = GetPlugin(index);
  return plugin ? plugin->partNumber : -1;
}

namespace {

// The next int of the record, left unread.
int32_t PeekInt(const fileimage::CFileImageAnalyser& in)
{
  // Least significant byte first, so 01 00 00 00 gives 1. The length is not checked here: the
  // caller must know that four bytes remain.
  const uint8_t* at = in.GetCursor();
  return static_cast<int32_t>(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

}  // namespace

bool CScene3DPlugins::SaveState(int32_t index, fileimage::CFileImageMaker& out)
{
  CLayerPlugin* plugin = GetPlugin(index);
  if (!plugin) return false;
  if (plugin->renderer) return plugin->renderer->Engine().SaveState(out);
  out.WriteInt(kLayerStateVersion);
  out.WriteUInt(plugin->clearColour);
  return true;
}

// The record: docs/save-format.md, "3D layer state".
bool CScene3DPlugins::LoadState(int32_t index, fileimage::CFileImageAnalyser& in)
{
  CLayerPlugin* plugin = GetPlugin(index);
  if (!plugin) return false;
  // A plug-in with a renderer reads the renderer's record, unless the record is a layer
  // state written without one (its version differs from every renderer record's).
  if (plugin->renderer && !(in.GetRemaining() >= 4 && PeekInt(in) == kLayerStateVersion))
    return plugin->renderer->Engine().LoadState(in);
  int32_t version = 0;
  uint32_t colour = 0;
  // The colour goes into a local first, so a short record or another version leaves the plug-in's
  // own colour unchanged.
  if (!in.ReadInt(version) || version != kLayerStateVersion || !in.ReadUInt(colour)) return false;
  plugin->clearColour = colour;
  return true;
}

void CScene3DPlugins::SetDrawing(bool on)
{
  // Kept even without a manager, because BindPluginSprite consults it for later binds.
  m_drawing = on;
  if (!m_manager) return;
  for (CLayerPlugin* plugin : m_plugins) {
    if (!plugin) continue;
    if (on)
      m_manager->AttachPlugin(plugin->partNumber, plugin);
    else
      m_manager->DetachPlugin(plugin->partNumber);
  }
}

void CScene3DPlugins::DestroyAll()
{
  // Runs backwards because DestroyPlugin clears the whole list once no live plug-in is left. With
  // null, B the call for index 1 empties the list, and the call for index 0 then finds it out of
  // range and does nothing.
  for (size_t i = m_plugins.size(); i-- > 0;) DestroyPlugin(static_cast<int32_t>(i));
}

void CScene3DPlugins::Reset()
{
  m_manager = nullptr;
  for (CLayerPlugin* plugin : m_plugins)
    if (plugin) plugin->Release();
  m_plugins.clear();
  // Drawing returns to its initial state; the manager source, renderer maker and gate stay set.
  m_drawing = true;
}

CScene3DPlugins& ProcessPlugins()
{
  // Built on the first call, without a manager source, maker or gate until the setters supply
  // them.
  static CScene3DPlugins plugins;
  return plugins;
}

int32_t Scene3DLib_CreatePlugin() { return ProcessPlugins().CreatePlugin(); }
bool Scene3DLib_BindPluginSprite(int32_t index, int32_t partNumber)
{
  return ProcessPlugins().BindPluginSprite(index, partNumber);
}
bool Scene3DLib_DestroyPlugin(int32_t index) { return ProcessPlugins().DestroyPlugin(index); }

}  // namespace engine3d::core
