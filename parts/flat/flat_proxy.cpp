/*
 * Keeps a part's replacement pictures and sounds in two maps, each entry pairing the replacement's
 * name with a held reference to the loaded object. Keys pass through NormalizeFlatName on every
 * store and lookup, so both slash forms reach the same entry. Only names are written out; the save
 * record and the definition tree are both read back through SetCGPair and SetSoundPair, which load
 * the objects again. Both loaders empty the maps first, so old pairs never mix with loaded ones.
 */
#include "parts/flat/flat_proxy.h"

#include <cstdio>

#include "datafiles/definitions/reader_defaults.h"
#include "foundation/common/sjis.h"
#include "graphics/cgmanager/cg_manager.h"
#include "parts/core/tree/save_versions.h"
#include "parts/flat/flat_records.h"
#include "parts/sprites/dump_text.h"
#include "parts/sprites/sprite_services.h"

namespace parts::flat {
namespace {

// Points into the map, so the result is good only until that pair is erased; null means no pair.
template <class Map>
auto* FindPair(const Map& map, std::string_view key)
{
  const auto it = map.find(NormalizeFlatName(key));
  return it == map.end() ? nullptr : &it->second;
}

// A stored count: 0 or one with the top bit set reads as none.
int32_t PairCount(uint32_t stored) { return static_cast<int32_t>(stored) > 0 ? static_cast<int32_t>(stored) : 0; }

// Writes the title and then one line per pair in key order, numbered from 0. The number is only a
// label and is not tied to the key.
template <class Map>
void DumpPairs(const Map& map, const std::string& prefix, const char* title, std::string& text)
{
  sprites::AppendDumpLine(text, prefix, common::SJIS(title));
  int number = 0;
  for (const auto& [key, pair] : map) {
    const std::string line = "*\t" + std::string(common::SJIS("ペア")) + std::to_string(number++) + " = [\"" +
                             sprites::EscapeDumpString(key) + "\", \"" + sprites::EscapeDumpString(pair.name) + "\"]";
    sprites::AppendDumpLine(text, prefix, line);
  }
}

// Each value-holding child of the tree is a two-string array: key, then name.
template <class Setter>
void LoadPairs(IEXTreeReader* node, const char* title, Setter set)
{
  // A null node or a null tree sets nothing, which leaves the list empty because LoadEX has
  // cleared it.
  const exfile::CEXTreeReader tree(node ? node->GetTree(common::SJIS(title)) : nullptr);
  if (!tree.Get()) return;
  const int count = tree.Get()->GetDefineCount();
  for (int i = 0; i < count; ++i) {
    const std::string name = tree.GetDefineName(i);
    const exfile::CEXArrayReader pair(tree.Get()->GetArray(name.c_str()));
    set(pair.GetString(0, ""), pair.GetString(1, ""));
  }
}

}  // namespace

// The picture is loaded before the map is touched, and the new pair replaces an old one under the
// same key. Adopt takes over the reference that LoadCG hands back, so none is added here.
void CFlatProxyData::SetCGPair(std::string_view key, const std::string& cgName)
{
  cgmanager::CCGManager* manager = m_services->cgManager;
  SCGPair pair{cgName, common::CRef<ISurface>::Adopt(manager ? manager->LoadCG(cgName) : nullptr)};
  m_cgPairs[NormalizeFlatName(key)] = std::move(pair);
}

// An empty result can mean no pair or a pair with an empty name; HasCGPair tells them apart.
std::string CFlatProxyData::GetCGPair(std::string_view key) const
{
  const SCGPair* pair = FindPair(m_cgPairs, key);
  return pair ? pair->name : std::string();
}

void CFlatProxyData::RemoveCGPair(std::string_view key)
{
  if (const auto it = m_cgPairs.find(NormalizeFlatName(key)); it != m_cgPairs.end()) m_cgPairs.erase(it);
}

bool CFlatProxyData::HasCGPair(std::string_view key) const { return FindPair(m_cgPairs, key) != nullptr; }

// The pair holds the picture. Removing or replacing the pair drops that reference, so the pointer
// should not be kept across such a change.
ISurface* CFlatProxyData::FindCG(std::string_view key) const
{
  const SCGPair* pair = FindPair(m_cgPairs, key);
  return pair ? pair->picture.Get() : nullptr;
}

void CFlatProxyData::GetCGSize(std::string_view key, int32_t& width, int32_t& height) const
{
  if (ISurface* picture = FindCG(key)) {
    width = picture->GetWidth();
    height = picture->GetHeight();
  }
}

// The sound is created at once from the services, which are borrowed and must outlive this object.
// A second call with the same key replaces both name and sound.
void CFlatProxyData::SetSoundPair(std::string_view key, const std::string& soundName)
{
  SSoundPair pair{soundName, common::CRef<sprites::ISound>::Adopt(sprites::CreateFlatSound(*m_services, soundName))};
  m_soundPairs[NormalizeFlatName(key)] = std::move(pair);
}

std::string CFlatProxyData::GetSoundPair(std::string_view key) const
{
  const SSoundPair* pair = FindPair(m_soundPairs, key);
  return pair ? pair->name : std::string();
}

void CFlatProxyData::RemoveSoundPair(std::string_view key)
{
  if (const auto it = m_soundPairs.find(NormalizeFlatName(key)); it != m_soundPairs.end()) m_soundPairs.erase(it);
}

sprites::ISound* CFlatProxyData::FindSound(std::string_view key) const
{
  const SSoundPair* pair = FindPair(m_soundPairs, key);
  return pair ? pair->sound.Get() : nullptr;
}

// Field order must match Load: a count, then key and name for each pair, for pictures and then
// sounds, and the play rate last. Sounds are written by name, the form Load expects from
// kFlatSoundNamesVersion on.
bool CFlatProxyData::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(static_cast<int32_t>(m_cgPairs.size()));
  for (const auto& [key, pair] : m_cgPairs) {
    out.WriteString(key);
    out.WriteString(pair.name);
  }
  out.WriteInt(static_cast<int32_t>(m_soundPairs.size()));
  for (const auto& [key, pair] : m_soundPairs) {
    out.WriteString(key);
    out.WriteString(pair.name);
  }
  out.WriteFloat(m_playRate);
  return true;
}

// The record: docs/save-format.md, "Flat sprite".
bool CFlatProxyData::Load(int32_t version, fileimage::CFileImageAnalyser& in)
{
  ClearCGPairs();
  ClearSoundPairs();
  uint32_t stored = 0;
  if (!in.ReadUInt(stored)) return false;
  for (int32_t i = 0, n = PairCount(stored); i < n; ++i) {
    std::string key, name;
    if (!in.ReadString(key) || !in.ReadString(name)) return false;
    // Going through the setter reloads the picture and normalises the key again; if a key occurs
    // twice the later pair wins.
    SetCGPair(key, name);
  }
  if (!in.ReadUInt(stored)) return false;
  for (int32_t i = 0, n = PairCount(stored); i < n; ++i) {
    std::string key, name;
    if (!in.ReadString(key)) return false;
    if (version >= core::kFlatSoundNamesVersion) {
      if (!in.ReadString(name)) return false;
    } else {
      // Older records hold a number in place of the name: 42 becomes "00042". The longest result,
      // a negative ten-digit number, takes 11 characters and fits the buffer.
      uint32_t number = 0;
      if (!in.ReadUInt(number)) return false;
      char text[16];
      std::snprintf(text, sizeof text, "%05d", static_cast<int>(number));
      name = text;
    }
    SetSoundPair(key, name);
  }
  return in.ReadFloat(m_playRate);
}

// The list titles and the "FPS" name are the ones LoadEX looks up, so they have to change
// together.
bool CFlatProxyData::Dump(const std::string& prefix, std::string& text) const
{
  DumpPairs(m_cgPairs, prefix, "ＣＧ名ペアリスト", text);
  DumpPairs(m_soundPairs, prefix, "サウンド名ペアリスト", text);
  char rate[64];
  // The largest float prints 39 digits before the point and 6 after it; with sign and prefix that
  // is 53 characters, within the 64.
  std::snprintf(rate, sizeof rate, "FPS = %f", static_cast<double>(m_playRate));
  sprites::AppendDumpLine(text, prefix, rate);
  return true;
}

bool CFlatProxyData::LoadEX(IEXTreeReader* node)
{
  ClearCGPairs();
  ClearSoundPairs();
  LoadPairs(node, "ＣＧ名ペアリスト",
            [this](const std::string& key, const std::string& name) { SetCGPair(key, name); });
  LoadPairs(node, "サウンド名ペアリスト",
            [this](const std::string& key, const std::string& name) { SetSoundPair(key, name); });
  // Without a node the rate becomes 0, not the 1 a new object starts with.
  m_playRate = node ? node->GetFloat("FPS", 0.0f) : 0.0f;
  return true;
}

}  // namespace parts::flat
