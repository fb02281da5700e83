#pragma once
// The recording host of the parts core's tests, and CP932 text from UTF-8 literals.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "testsupport/parts/fake_parts_host.h"

namespace parts_test {

// The recording host, with what it was shown turned into UTF-8 for the comparisons.
struct FakeHost : testsupport::parts::FakePartsHost {
  std::vector<std::string> Messages() const { return Utf8(messages); }
  std::vector<std::string> Errors() const { return Utf8(errors); }
  static std::vector<std::string> Utf8(const std::vector<std::string>& texts)
  {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(common::ToUtf8(t));
    return out;
  }
};

inline std::string Sjis(const std::string& utf8) { return common::ToSjis(utf8); }

}  // namespace parts_test
