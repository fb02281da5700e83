#pragma once
// The picture decoder a flat reads its pictures with, made global for each test, and a
// reader of flat bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/flat/flat_data.h"
#include "tests/graphics/decodecg/test_decoder.h"
#include "testsupport/flat/flat_writer.h"

namespace flat_test {

namespace tf = testsupport::flat;
using parts::flat::CFlatData;
using Flat = common::CRef<CFlatData>;

class Decoding : public ::testing::Test {
protected:
  void SetUp() override { m_decoder = graphics_test::NewDecoder(); }
  void TearDown() override { m_decoder.Reset(); }

  // The flat read from the bytes; null (with the reader's error printed) when it fails.
  Flat Read(const std::vector<uint8_t>& bytes)
  {
    auto flat = Flat::Adopt(new CFlatData);
    if (flat->Read(bytes, m_decoder.Get())) return flat;
    m_lastError = flat->GetReadError().Describe();
    return {};
  }

  common::CRef<IDecodeCG2> m_decoder;
  std::string m_lastError;
};

inline std::string Sjis(const char* utf8) { return common::ToSjis(utf8); }

}  // namespace flat_test
