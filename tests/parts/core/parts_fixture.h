#pragma once
// A recording host for the parts core, and CP932 text from UTF-8 literals.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "parts/core/host.h"

namespace parts_test {

class FakeHost : public parts::core::IPartsHost {
public:
  void ShowMessage(const std::string& text) override { messages.push_back(common::ToUtf8(text)); }
  void ShowError(const std::string& text) override { errors.push_back(common::ToUtf8(text)); }
  int32_t GetBaseWidth() override { return baseWidth; }
  int32_t GetBaseHeight() override { return baseHeight; }
  int32_t GetClientWidth() override { return clientWidth; }
  int32_t GetClientHeight() override { return clientHeight; }

  int32_t baseWidth = 1280;
  int32_t baseHeight = 720;
  int32_t clientWidth = 1280;
  int32_t clientHeight = 720;
  std::vector<std::string> messages;  // UTF-8
  std::vector<std::string> errors;    // UTF-8
};

inline std::string Sjis(const std::string& utf8) { return common::ToSjis(utf8); }

}  // namespace parts_test
