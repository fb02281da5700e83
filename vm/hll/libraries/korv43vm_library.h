#pragma once
// Hooks of the "Korv43VM" library for services built elsewhere. The log texts of group
// save files go to the group saver and loader unless replaced. The profiler switches reach
// the running machine's call profiler; without a machine they call the hooks below (when
// installed) and keep the running mark.
#include <string>

namespace korv43vm::hll {

struct Korv43VMServices {
  // Clears the counts and starts timing; the library refuses a second start itself.
  void (*startProfiler)() = nullptr;
  // Stops timing and writes the report.
  void (*stopProfiler)() = nullptr;
  // Key, file name inside the save folder, text / out text.
  bool (*writeSaveFileLog)(const std::string& key, const std::string& file, const std::string& text) = nullptr;
  bool (*readSaveFileLog)(const std::string& key, const std::string& file, std::string& text) = nullptr;
};

// Installs the hooks (null members leave those functions answering false).
void SetKorv43VMServices(const Korv43VMServices& services);

// True between a successful StartProfiler and the next StopProfiler.
bool ProfilerRunning();

}  // namespace korv43vm::hll
