/*
 * Writes loop CG, gauge and numeral records field by field, then combines them with a selector
 * byte into fuzz seeds. The record functions share one helper for the closing area, and the
 * numeral takes its many fields from a struct so that a seed changes just what it needs. Some
 * seeds are damaged on purpose, by shortening the bytes or by writing a count that does not fit
 * the data.
 */
#include "testsupport/parts/hud_records.h"

#include <algorithm>

#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {

namespace {

// The parameter is a reference to an array of exactly four, so an area of another length does not
// compile.
void Area(wex::ByteWriter& w, const int32_t (&area)[4])
{
  for (int32_t v : area) w.I32(v);
}

HudBytes Selected(uint8_t what, const HudBytes& rest)
{
  HudBytes out(rest.size() + 1);
  out[0] = what;
  std::copy(rest.begin(), rest.end(), out.begin() + 1);
  return out;
}

}  // namespace

HudBytes LoopCGRecord(const std::string& pattern, int32_t start, int32_t count, int32_t ms, const int32_t (&area)[4])
{
  wex::ByteWriter w;
  w.Text(pattern).I32(start).I32(count).I32(ms);
  Area(w, area);
  return w.Take();
}

HudBytes GaugeRecord(const std::string& name, float numerator, float denominator, const int32_t (&area)[4])
{
  wex::ByteWriter w;
  w.Text(name).F32(numerator).F32(denominator);
  Area(w, area);
  return w.Take();
}

HudBytes NumeralRecord(const NumeralFields& f)
{
  wex::ByteWriter w;
  // A count other than -2 is written as given, so it can disagree with the widths that follow.
  w.Text(f.name).I32(f.type).I32(f.widthCount == -2 ? static_cast<int32_t>(f.widths.size()) : f.widthCount);
  for (int32_t v : f.widths) w.I32(v);
  w.I32(f.number).U8(f.comma).I32(f.spacing);
  // Colours go out blue, green, red, the reverse of their order in the struct.
  w.I32(f.fontType).I32(f.fontSize).I32(f.b).I32(f.g).I32(f.r).F32(f.weight).F32(f.edge);
  w.I32(f.edgeB).I32(f.edgeG).I32(f.edgeR);
  w.U8(f.fullWidth).I32(f.digits).U8(f.zeroPadding);
  Area(w, f.area);
  return w.Take();
}

testsupport::seeds::SeedFiles HudSpriteSeeds()
{
  // The text gets no terminating zero; the pattern runs to the end of the input.
  auto pattern = [](const std::string& text) { return Selected(0, HudBytes(text.begin(), text.end())); };
  testsupport::seeds::SeedFiles files;
  files.emplace_back("pattern_ok.txt", pattern("frame%02d"));
  files.emplace_back("pattern_flags.txt", pattern("%%a%-+ #08.3X%%"));
  files.emplace_back("pattern_text.txt", pattern("%d%s%n%*d%ld"));
  files.emplace_back("good_loop.rec", Selected(1, LoopCGRecord("frame%02d", 1, 0, 100, {1, 2, 3, 4})));
  files.emplace_back("loop_missing.rec", Selected(1, LoopCGRecord("frame%02d", 1, 3, 100)));
  files.emplace_back("loop_huge.rec", Selected(1, LoopCGRecord("%d", 0, 0x7FFFFFFF, 1)));
  files.emplace_back("good_hgauge.rec", Selected(2, GaugeRecord("", 50.0f, 200.0f, {0, 0, 20, 0})));
  files.emplace_back("good_vgauge.rec", Selected(3, GaugeRecord("", 1.0f, 3.0f)));
  HudBytes cutGauge = GaugeRecord("", 1.0f, 3.0f);
  // The gauge ends in the area's height, of which two bytes remain.
  cutGauge.resize(cutGauge.size() - 2);
  files.emplace_back("vgauge_cut.rec", Selected(3, cutGauge));
  NumeralFields digits;
  digits.name = "digit%02d";
  // The smallest int32 is spelled as a subtraction because 2147483648 does not fit an int before
  // the minus applies.
  digits.number = -2147483647 - 1;
  digits.comma = 1;
  digits.digits = 12;
  digits.zeroPadding = 0;
  files.emplace_back("good_numeral_digits.rec", Selected(4, NumeralRecord(digits)));
  NumeralFields font;
  font.type = 2;
  font.number = 1234567;
  font.fullWidth = 1;
  font.spacing = -3;
  font.area[2] = 30;
  font.area[3] = 100;
  files.emplace_back("good_numeral_font.rec", Selected(4, NumeralRecord(font)));
  NumeralFields strip;
  strip.name = "strip";
  strip.type = 1;
  strip.widths = {5, 6, 7};
  strip.digits = 0x7FFFFFFF;
  files.emplace_back("good_numeral_strip.rec", Selected(4, NumeralRecord(strip)));
  // Copying the font seed keeps all other fields valid, so the type is the one thing that differs.
  NumeralFields bentType = font;
  bentType.type = 3;
  files.emplace_back("numeral_type3.rec", Selected(4, NumeralRecord(bentType)));
  NumeralFields bentCount = font;
  // The 12 default widths are still written, far fewer than the count announces.
  bentCount.widthCount = 0x7FFFFFFF;
  files.emplace_back("numeral_count.rec", Selected(4, NumeralRecord(bentCount)));
  return files;
}

}  // namespace testsupport::parts
