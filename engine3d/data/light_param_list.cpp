/*
 * Keeps the parameters in a fixed array, with range-checked access by index and a byte image that
 * Save writes and Load reads in the same order. The defaults are the base state: the constructor
 * sets them, and Load restores them before reading, so even a failed load leaves a value at each
 * index.
 */
#include "engine3d/data/light_param_list.h"

#include <algorithm>
#include <cstring>

namespace engine3d::data {

namespace {

// Indices 0-32; 33-40 are 0. What each one means to the renderer is in its shader
// constants: scalars 0-7, light direction 8-10, three colours 11-19, scattering terms
// 20-22, distance 23, a second direction 24-26, two colours 27-32.
constexpr float kDefaults[33] = {
    1.0f, 1.0f, 0.22f, 0.3f,  0.1f,  0.2f,  0.01f,  0.3f,  -1.0f, -1.0f, 1.0f, 1.2f, 1.2f, 1.2f, 0.5f, 0.5f, 0.5f,
    0.3f, 0.3f, 0.3f,  0.25f, 1.25f, 0.05f, 140.0f, -1.0f, -1.0f, 1.0f,  1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f,
};

bool InRange(int index) { return index >= 0 && index < litp::kValueCount; }

}  // namespace

void CLightParamList::SetDefaults()
{
  // The table covers 33 of the 41 values; the fill clears what an earlier Set or Load left in the
  // last eight.
  m_values.fill(0.0f);
  std::copy(std::begin(kDefaults), std::end(kDefaults), m_values.begin());
}

bool CLightParamList::CopyFrom(const CLightParamList* other)
{
  if (!other) return false;
  m_values = other->m_values;
  return true;
}

float CLightParamList::Get(int index) const { return InRange(index) ? m_values[static_cast<size_t>(index)] : 0.0f; }

bool CLightParamList::Set(int index, float value)
{
  if (!InRange(index)) return false;
  m_values[static_cast<size_t>(index)] = value;
  return true;
}

bool CLightParamList::Save(fileimage::CFileImageMaker& writer) const
{
  writer.WriteBytes(litp::kSignature, sizeof litp::kSignature);
  writer.WriteUInt(litp::kVersion);
  for (float value : m_values) writer.WriteFloat(value);
  return true;
}

bool CLightParamList::Load(fileimage::CFileImageAnalyser& reader)
{
  // Runs before any check, so even a refused image discards the previous values. A caller that
  // must keep them can load into a second list and use CopyFrom on success.
  SetDefaults();
  char signature[sizeof litp::kSignature];
  uint32_t version = 0;
  if (!reader.ReadBytes(signature, sizeof signature) ||
      std::memcmp(signature, litp::kSignature, sizeof signature) != 0 || !reader.ReadUInt(version) ||
      version != litp::kVersion)
    return false;
  for (float& value : m_values)
    if (!reader.ReadFloat(value)) return false;
  return true;
}

}  // namespace engine3d::data
