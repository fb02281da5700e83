/*
 * Builds small byte records by hand, loads each into a fresh view and compares the result, the
 * bytes left unread and the slot types. The clip flag is checked through the first byte the view
 * saves.
 */
#include "parts/core/tree/plain_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"

namespace {

using parts::core::CPlainViewStandIn;

// The count is written as given, not taken from kinds, so a record can claim 5 or 3 slots while
// carrying four.
std::vector<uint8_t> Record(uint8_t clip, int32_t count, std::vector<int32_t> kinds)
{
  std::vector<uint8_t> bytes{clip};
  const auto put = [&](int32_t v) {
    // Lowest byte first: 26 goes out as 26, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  put(count);
  for (int32_t kind : kinds) put(kind);
  return bytes;
}

// A record cut anywhere or with another slot count fails at the field where it is short:
// the fields before keep what was read, the analyser stands at the failing field.
TEST(PlainViewRecord, LoadsWholeOrStopsAtTheFieldWhereItIsShort)
{
  const std::vector<uint8_t> whole = Record(0, 4, {16, 3, 26, 99});
  struct Case {
    std::vector<uint8_t> bytes;
    bool ok;
    size_t remaining;
    int32_t kinds[4];
    bool clip;
  };
  // n must not exceed the record's 21 bytes (1 + 4 + 4 * 4), or the end iterator is out of range.
  const auto cut = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + n); };
  std::vector<uint8_t> longer = whole;
  longer.push_back(7);
  // Kinds 3 and 99 load as 15. With cut(12), flag, count and one kind use 9 bytes, leaving 3.
  const Case cases[] = {
      {whole, true, 0, {16, 15, 26, 15}, false},
      {longer, true, 1, {16, 15, 26, 15}, false},
      {cut(0), false, 0, {15, 15, 15, 15}, true},
      {cut(3), false, 2, {15, 15, 15, 15}, false},
      {cut(5), false, 0, {15, 15, 15, 15}, false},
      {cut(12), false, 3, {16, 15, 15, 15}, false},
      {cut(20), false, 3, {16, 15, 26, 15}, false},
      {Record(1, 5, {16, 17, 18, 19}), false, 16, {15, 15, 15, 15}, true},
      {Record(0, 3, {16, 17, 18, 19}), false, 16, {15, 15, 15, 15}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "bytes " << c.bytes.size() << ", ok " << c.ok);
    // A new view per case, so unread fields show their starting values: type 15, clip on.
    CPlainViewStandIn view;
    fileimage::CFileImageAnalyser in(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(view.Load(in, 18), c.ok);
    EXPECT_EQ(in.GetRemaining(), c.remaining);
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(view.GetType(slot), c.kinds[slot]) << slot;
    fileimage::CFileImageMaker out;
    view.Save(out);
    EXPECT_EQ(out.GetBytes()[0], c.clip ? 1 : 0);
  }
}

}  // namespace
