#pragma once
// The parts core's host for tests, fuzzers and benchmarks: a fixed game size, definitions
// set by the test, and the message boxes and error dialogs it was asked to show kept as
// they came (code page 932), the graphics purges it was asked for and an input method
// whose state the test sets.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "parts/core/host.h"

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

  void PurgeUnusedGraphics() override
  {
    ++purges;
    if (onPurge) onPurge();
  }
  void OpenImeForTextBox(const std::string&) override { imeOpen = true; }
  void CloseIme() override { imeOpen = false; }
  std::string GetInputComponentText() override { return typed; }
  bool IsImeBusy() override { return imeBusy; }

  int32_t baseWidth = 1280;
  int32_t baseHeight = 720;
  int32_t clientWidth = 1280;
  int32_t clientHeight = 720;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::map<std::string, int32_t> definitions;  // by code page 932 name
  int purges = 0;
  std::function<void()> onPurge;
  bool imeOpen = false;
  bool imeBusy = false;
  std::string typed;
};

}  // namespace testsupport::parts
