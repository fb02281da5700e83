// The vertical-forms reader over a small GSUB table built here, whole and cut short.
#include <gtest/gtest.h>

#include <vector>

#include "platform/text/vertical_forms.h"

namespace {

std::vector<uint8_t> Gsub(uint32_t featureTag)
{
  std::vector<uint8_t> b;
  auto u16 = [&](unsigned v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  };
  u16(1), u16(0), u16(0), u16(10), u16(24);                // version, script, feature, lookup lists
  u16(1), u16(featureTag >> 16), u16(featureTag), u16(8);  // feature list: one record
  u16(0), u16(1), u16(0);                                  // feature: lookup 0
  u16(1), u16(4);                                          // lookup list: one lookup
  u16(1), u16(0), u16(1), u16(8);                          // lookup: single substitution
  u16(1), u16(6), u16(100);                                // format 1: coverage, delta
  u16(1), u16(2), u16(5), u16(9);                          // coverage: glyphs 5 and 9
  return b;
}

TEST(VerticalForms, SingleSubstitutionsOfTheVerticalFeatureOnly)
{
  platform::text::CVerticalForms forms;
  ASSERT_TRUE(forms.Load(Gsub(0x76657274)));  // 'vert'
  EXPECT_EQ(forms.Substitute(5), 105u);
  EXPECT_EQ(forms.Substitute(9), 109u);
  EXPECT_EQ(forms.Substitute(7), 7u);
  EXPECT_FALSE(forms.Load(Gsub(0x6C696761)));  // 'liga' is not read
  EXPECT_EQ(forms.Substitute(5), 5u);
}

TEST(VerticalForms, CutTablesGiveNoSubstitutions)
{
  const auto whole = Gsub(0x76657274);
  for (size_t n = 0; n < whole.size(); ++n) {
    platform::text::CVerticalForms forms;
    EXPECT_FALSE(forms.Load(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(n)))) << n;
    EXPECT_EQ(forms.Substitute(5), 5u) << n;
  }
}

}  // namespace
