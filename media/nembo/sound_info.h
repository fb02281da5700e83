#pragma once
// What the sound files know of a sound beside its bytes, and the number-to-name lookup
// the archives and the loose folders share.
#include <cstdint>
#include <map>
#include <string>

namespace nembo {

struct SSoundInfo {
  // Sample frames; -1: none (the whole sound loops).
  int32_t loopStart = -1;
  int32_t loopEnd = -1;
  int32_t group = -1;
  bool HasLoopPoints() const { return loopStart >= 0 && loopEnd >= 0; }
};

using SoundInfoMap = std::map<std::string, SSoundInfo>;

// The leading number of a name as "%d" reads it, or -1 when it does not begin with one.
int LeadingNumber(const std::string& name);

// The name whose leading number is asked for (the first in name order wins), "" when
// none; the number map is rebuilt from the names whenever their counts differ.
class CSoundNumbers {
public:
  std::string Find(const SoundInfoMap& infos, int number);

private:
  std::map<int, std::string> m_names;
};

}  // namespace nembo
