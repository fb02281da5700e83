#pragma once
// The parts core's host for tests, fuzzers and benchmarks: a fixed game size, definitions
// set by the test, and the message boxes and error dialogs it was asked to show kept as
// they came (code page 932), the graphics purges it was asked for and an input method
// whose state the test sets. The sprite services are the test's to set (borrowed).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "parts/core/tree/host.h"

namespace testsupport::parts {

class FakePartsHost : public ::parts::core::IPartsHost {
public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  int32_t GetBaseWidth() override { return baseWidth; }
  int32_t GetBaseHeight() override { return baseHeight; }
  int32_t GetClientWidth() override { return clientWidth; }
  int32_t GetClientHeight() override { return clientHeight; }
  int32_t GetDefinitionInt(const std::string& name, int32_t defaultValue) override
  {
    auto it = definitions.find(name);
    return it == definitions.end() ? defaultValue : it->second;
  }
  int32_t GetDefinitionArrayInt(const std::string& name, int32_t index, int32_t defaultValue) override
  {
    auto it = arrays.find(name);
    if (it == arrays.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return defaultValue;
    return it->second[static_cast<size_t>(index)];
  }

  void PurgeUnusedGraphics() override
  {
    ++purges;
    if (onPurge) onPurge();
  }
  const ::parts::sprites::SSpriteServices* GetSpriteServices() override { return spriteServices; }

  int32_t baseWidth = 1280;
  int32_t baseHeight = 720;
  int32_t clientWidth = 1280;
  int32_t clientHeight = 720;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::map<std::string, int32_t> definitions;  // by code page 932 name
  std::map<std::string, std::vector<int32_t>> arrays;
  int purges = 0;
  std::function<void()> onPurge;
  const ::parts::sprites::SSpriteServices* spriteServices = nullptr;
};

}  // namespace testsupport::parts
