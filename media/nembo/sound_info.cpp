#include "media/nembo/sound_info.h"

#include "foundation/format/string_functions.h"

namespace nembo {

int LeadingNumber(const std::string& name)
{
  // As "%d" reads it, but digits beyond 32 bits wrap instead of being undefined.
  int number = -1;
  return StringToInt(name, number) ? number : -1;
}

std::string CSoundNumbers::Find(const SoundInfoMap& infos, int number)
{
  // Names that share a number, or have none, keep the sizes apart: then every call
  // rebuilds, as the lookup always has.
  if (m_names.size() != infos.size()) {
    m_names.clear();
    for (const auto& [name, info] : infos) m_names.emplace(LeadingNumber(name), name);
  }
  const auto it = m_names.find(number);
  return it == m_names.end() ? std::string() : it->second;
}

}  // namespace nembo
