#pragma once
// A recording host for the parts core and the small helpers its tests share: CP932 text
// from UTF-8 literals and a little-endian record builder that knows nothing of the model.
#include <cstdint>
#include <cstring>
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

// Bytes as a record holds them.
class Bytes {
public:
  Bytes& I32(int32_t v)
  {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& F32(float f)
  {
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    return I32(bits);
  }
  Bytes& U8(uint8_t v)
  {
    data.push_back(v);
    return *this;
  }
  Bytes& Str(const std::string& s)
  {
    data.insert(data.end(), s.begin(), s.end());
    data.push_back(0);
    return *this;
  }
  std::vector<uint8_t> data;
};

}  // namespace parts_test
