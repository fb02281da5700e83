#pragma once
// Bytes of the small settings files the folder code reads, as the tests write them.
#include <cstdint>
#include <string>

namespace testsupport::writers {

// "SaveFolderSetting.ini": signature, version, choice.
inline std::string SettingFile(uint32_t version, uint32_t choice, const char* signature = "SFSF")
{
  std::string bytes(signature, 4);
  for (uint32_t v : {version, choice}) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  return bytes;
}

}  // namespace testsupport::writers
