#pragma once
// The parts core's host for tests, fuzzers and benchmarks: a fixed game size, and the
// message boxes and error dialogs it was asked to show kept as they came (code page 932).
#include <cstdint>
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

  int32_t baseWidth = 1280;
  int32_t baseHeight = 720;
  int32_t clientWidth = 1280;
  int32_t clientHeight = 720;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
};

}  // namespace testsupport::parts
