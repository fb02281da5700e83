#pragma once
// What the machine is: processor identification and features, memory sizes and the
// operating system's name, for the program to show or log.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::system {

struct CpuidResult {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};
// One processor identification leaf (sub-leaf 0); all zero where the instruction is missing.
using CpuidFunction = CpuidResult (*)(uint32_t leaf);
CpuidResult GetCpuid(uint32_t leaf);

// Feature mask bits: 0 MMX, 1 SSE, 2 SSE2, 3 SSE3, 4 SSSE3, 5 SSE4.1, 6 SSE4.2, 7 AVX, 8 AVX2.
struct ProcessorInfo {
  std::string vendor;
  int32_t signature = 0;
  int32_t features = 0;
  std::string brand;
};
// `cpuid` stands in for the instruction in tests.
ProcessorInfo GetProcessorInfo(CpuidFunction cpuid = &GetCpuid);

// Whole MiB, remainders dropped. Read from /proc/meminfo ("MemTotal", "MemAvailable");
// false when they cannot be read.
bool GetMemorySizeMB(int32_t& total, int32_t& used);
// The same over a text in the /proc/meminfo layout.
bool ParseMemorySizeMB(std::string_view meminfo, int32_t& total, int32_t& used);

// "Linux " followed by the kernel release (uname), e.g. "Linux 6.1.0-18-amd64"; "不明 "
// (UTF-8) when the kernel cannot be asked.
std::string GetOSVersionText();

// The process's resident set in whole MiB (/proc/self/statm); 0 when it cannot be read.
int32_t GetWorkingSetSizeMB();

// No Windows version holds on Linux: false for every major and minor.
bool IsWindowsVersion(int major, int minor);
// Linux has no service packs: true only for 0.
bool IsServicePack(int servicePackMajor);

// "%d x %d (%dbpp)" of the main display's desktop mode; "0 x 0 (0bpp)" without video.
std::string GetDisplayModeText();

}  // namespace platform::system
