// The start-up file reader over arbitrary bytes. Message boxes are recorded, not shown.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/window/message_box.h"
#include "shell/startup/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scope(&sink);
  startup::CIniFile ini;
  // Includes name files relative to a folder that does not exist.
  ini.ParseData(std::string(reinterpret_cast<const char*>(data), size), "\\nonexistent-brenvik-fuzz\\BrenvikStart.ini");
  return 0;
}
