/*
 * Gathers facts about the machine and this process from cpuid, /proc, uname and the display modes,
 * mostly as text or whole megabytes. GetProcessorInfo and ParseMemorySizeMB take their source as
 * an argument, so they can run on given data as well as on the real machine.
 */
#include "platform/system/system_info.h"

#include "platform/window/display_modes.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform::system {
namespace {

bool Bit(uint32_t value, int bit) { return (value >> bit) & 1u; }

// Adds the register's four bytes in memory order, which on x86 puts the lowest byte first, as
// cpuid packs its texts.
void Append(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }

// A "Name:   123 kB" line's number in kB; false when the name is missing.
bool KiloBytes(std::string_view text, std::string_view name, uint64_t& out)
{
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // The colon must follow the name directly, so a longer name with the same beginning does not
    // match. Reading the number skips the spaces before it and stops at "kB".
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
      std::istringstream in{std::string(line.substr(name.size() + 1))};
      return static_cast<bool>(in >> out);
    }
    at = end + 1;
  }
  return false;
}

}  // namespace

CpuidResult GetCpuid(uint32_t leaf)
{
  CpuidResult r;
#if defined(__x86_64__) || defined(__i386__)
  // Subleaf 0 is asked for explicitly, since leaf 7 depends on it.
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
#else
  (void)leaf;
#endif
  return r;
}

ProcessorInfo GetProcessorInfo(CpuidFunction cpuid)
{
  ProcessorInfo info;
  const CpuidResult leaf0 = cpuid(0);
  // The vendor text lies in ebx, edx, ecx order: "Genu", "ineI", "ntel".
  Append(info.vendor, leaf0.ebx);
  Append(info.vendor, leaf0.edx);
  Append(info.vendor, leaf0.ecx);
  info.vendor.resize(std::strlen(info.vendor.c_str()));
  const CpuidResult leaf1 = cpuid(1);
  info.signature = static_cast<int32_t>(leaf1.eax);
  // Leaf 7 is read only when leaf 0 reports it, as a processor may answer an unsupported leaf with
  // unrelated data.
  const bool avx2 = leaf0.eax >= 7 && Bit(cpuid(7).ebx, 5);
  // The position here is the bit number in info.features, so the order must stay: MMX, SSE, SSE2,
  // SSE3, SSSE3, SSE4.1, SSE4.2, AVX, AVX2. AVX2 is thus bit 8, value 256.
  const bool flags[] = {Bit(leaf1.edx, 23), Bit(leaf1.edx, 25), Bit(leaf1.edx, 26),
                        Bit(leaf1.ecx, 0),  Bit(leaf1.ecx, 9),  Bit(leaf1.ecx, 19),
                        Bit(leaf1.ecx, 20), Bit(leaf1.ecx, 28), avx2};
  for (int i = 0; i < 9; ++i) info.features |= flags[i] ? (1 << i) : 0;
  // The brand text spans three leaves of 16 bytes, 48 in all, and is cut at its first NUL. It gets
  // nothing when the processor lacks these leaves.
  if (cpuid(0x80000000u).eax >= 0x80000004u) {
    for (uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
      const CpuidResult r = cpuid(leaf);
      for (uint32_t v : {r.eax, r.ebx, r.ecx, r.edx}) Append(info.brand, v);
    }
    info.brand.resize(std::strlen(info.brand.c_str()));
  }
  return info;
}

bool ParseMemorySizeMB(std::string_view meminfo, int32_t& total, int32_t& used)
{
  uint64_t totalKiB = 0, availableKiB = 0;
  if (!KiloBytes(meminfo, "MemTotal", totalKiB) || !KiloBytes(meminfo, "MemAvailable", availableKiB)) return false;
  // Keeps the unsigned subtraction below from wrapping. With 16384000 kB in total and 8192000
  // available, the results are 16000 and 8000 MB.
  if (availableKiB > totalKiB) availableKiB = totalKiB;
  total = static_cast<int32_t>(totalKiB >> 10);
  used = static_cast<int32_t>((totalKiB - availableKiB) >> 10);
  return true;
}

bool GetMemorySizeMB(int32_t& total, int32_t& used)
{
  std::ifstream in("/proc/meminfo");
  std::stringstream text;
  text << in.rdbuf();
  return in && ParseMemorySizeMB(text.str(), total, used);
}

std::string GetOSVersionText()
{
  utsname name{};
  if (uname(&name) != 0) return "\xE4\xB8\x8D\xE6\x98\x8E ";
  std::string text = "Linux ";
  text += name.release;
  return text;
}

int32_t GetWorkingSetSizeMB()
{
  std::ifstream in("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  const long page = sysconf(_SC_PAGESIZE);
  if (!(in >> size >> resident) || page <= 0) return 0;
  // The second number in statm counts resident pages: 25600 pages of 4096 bytes give 100 MB.
  return static_cast<int32_t>((resident * static_cast<uint64_t>(page)) >> 20);
}

bool IsWindowsVersion(int, int) { return false; }

bool IsServicePack(int servicePackMajor) { return servicePackMajor == 0; }

std::string GetDisplayModeText()
{
  auto& modes = platform::window::SystemDisplayModes();
  int width = 0, height = 0;
  modes.GetDesktopSize(width, height);
  char text[64];
  // Gives for example "1920 x 1080 (32bpp)"; even three numbers of the greatest length fit in the
  // buffer.
  std::snprintf(text, sizeof text, "%d x %d (%dbpp)", width, height, modes.GetDesktopBitsPerPixel());
  return text;
}

}  // namespace platform::system
