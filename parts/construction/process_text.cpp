// The text forms of a step: the dump lines, the definition node read back, and the
// debug view's one-line description.
#include <algorithm>
#include <cstdio>

#include "foundation/common/sjis.h"
#include "parts/construction/construction_process.h"
#include "parts/sprites/dump_text.h"

namespace parts::construction {
namespace {

using sprites::AppendDumpLine;

// The buffer holds 511 characters and snprintf cuts off the rest. Only numbers pass through it;
// texts and CG names are joined on outside, so their length does not matter. The longest integer
// list, in ToString, has 21 values of at most 11 characters and a comma each, which is 252.
std::string Printf(const char* format, auto... values)
{
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string IntLine(const char* key, int32_t value) { return std::string(common::SJIS(key)) + Printf(" = %d", value); }
std::string FloatLine(const char* key, float value)
{
  return std::string(common::SJIS(key)) + Printf(" = %f", static_cast<double>(value));
}
std::string StringLine(const char* key, const std::string& value)
{
  // Escaped, so that a quote or a line feed in the text reads back as written.
  return std::string(common::SJIS(key)) + " = \"" + sprites::EscapeDumpString(value) + "\"";
}

// Writes all of the count slots, with zeros when the array is absent. LoadEX depends on this,
// since it passes in local arrays that have no initial values.
void ReadInts(IEXTreeReader* node, const char* key, int32_t* out, int count)
{
  IEXArrayReader* array = node->GetArray(common::SJIS(key));
  for (int i = 0; i < count; ++i) out[i] = array ? array->GetInt(i, 0) : 0;
}

// The target needs room for four values, though three are read: [300, -5, 128] becomes 255, 0, 128
// and then 255 for alpha.
void ReadColor(IEXTreeReader* node, const char* key, int32_t* out)
{
  ReadInts(node, key, out, 3);
  for (int i = 0; i < 3; ++i) out[i] = std::clamp(out[i], 0, 255);
  out[3] = 255;
}

}  // namespace

// Each key here is looked up again by LoadEX, so a renamed key must change in both. The alphas of
// the two font colours are not written; ReadColor puts them back as 255.
bool CConstructionProcess::Dump(const std::string& prefix, std::string& out) const
{
  AppendDumpLine(out, prefix, IntLine("コマンド", command));
  AppendDumpLine(out, prefix, IntLine("補間タイプ", interpolation));
  AppendDumpLine(
      out, prefix,
      std::string(common::SJIS("元矩形")) + Printf(" = [%d, %d, %d, %d]", cut.x, cut.y, cut.width, cut.height));
  // The size comes last, after both points. LoadEX takes the values by position, so the order here
  // is part of the format.
  AppendDumpLine(out, prefix,
                 std::string(common::SJIS("先矩形")) +
                     Printf(" = [%d, %d, %d, %d, %d, %d]", dest.x, dest.y, dest.x2, dest.y2, dest.width, dest.height));
  AppendDumpLine(
      out, prefix,
      std::string(common::SJIS("色１")) + Printf(" = [%d, %d, %d, %d]", color1.r, color1.g, color1.b, color1.a));
  AppendDumpLine(
      out, prefix,
      std::string(common::SJIS("色２")) + Printf(" = [%d, %d, %d, %d]", color2.r, color2.g, color2.b, color2.a));
  AppendDumpLine(out, prefix, IntLine("文字間隔", charSpacing));
  AppendDumpLine(out, prefix, IntLine("行間隔", lineSpacing));
  AppendDumpLine(out, prefix, IntLine("フォントタイプ", font.type));
  AppendDumpLine(out, prefix, IntLine("フォントサイズ", font.size));
  AppendDumpLine(
      out, prefix,
      std::string(common::SJIS("フォント色")) + Printf(" = [%d, %d, %d]", font.color[0], font.color[1], font.color[2]));
  AppendDumpLine(out, prefix, FloatLine("フォント太さ", font.weight));
  AppendDumpLine(out, prefix, FloatLine("フォント縁取り", font.edgeWeight));
  AppendDumpLine(out, prefix,
                 std::string(common::SJIS("フォント縁取り色")) +
                     Printf(" = [%d, %d, %d]", font.edgeColor[0], font.edgeColor[1], font.edgeColor[2]));
  AppendDumpLine(out, prefix, StringLine("テキスト", text));
  AppendDumpLine(out, prefix, StringLine("ＣＧ名", cgName));
  AppendDumpLine(out, prefix, IntLine("全体", whole ? 1 : 0));
  return true;
}

bool CConstructionProcess::LoadEX(IEXTreeReader* node)
{
  *this = CConstructionProcess();
  // Absent values in a definition mean zero, unlike the defaults of a new step, whose command is
  // -1 and whose font is white at size 16. These lines settle that before the null check, so a
  // null node gives command 0 rather than -1.
  command = 0;
  interpolation = 0;
  font.size = 0;
  font.color[0] = font.color[1] = font.color[2] = 0;
  if (!node) return true;
  command = node->GetInt(common::SJIS("コマンド"), 0);
  interpolation = node->GetInt(common::SJIS("補間タイプ"), 0);
  int32_t c[4], d[6], c1[4], c2[4];
  ReadInts(node, "元矩形", c, 4);
  ReadInts(node, "先矩形", d, 6);
  ReadInts(node, "色１", c1, 4);
  ReadInts(node, "色２", c2, 4);
  cut = {c[0], c[1], c[2], c[3]};
  dest = {d[0], d[1], d[2], d[3], d[4], d[5]};
  // Both step colours are taken as written; only the font colours below are clamped.
  color1 = {c1[0], c1[1], c1[2], c1[3]};
  color2 = {c2[0], c2[1], c2[2], c2[3]};
  charSpacing = node->GetInt(common::SJIS("文字間隔"), 0);
  lineSpacing = node->GetInt(common::SJIS("行間隔"), 0);
  font.type = node->GetInt(common::SJIS("フォントタイプ"), 0);
  font.size = node->GetInt(common::SJIS("フォントサイズ"), 0);
  ReadColor(node, "フォント色", font.color);
  font.weight = node->GetFloat(common::SJIS("フォント太さ"), 0.0f);
  font.edgeWeight = node->GetFloat(common::SJIS("フォント縁取り"), 0.0f);
  ReadColor(node, "フォント縁取り色", font.edgeColor);
  text = sprites::ReadString(node, common::SJIS("テキスト"), "");
  cgName = sprites::ReadString(node, common::SJIS("ＣＧ名"), "");
  // Only exactly 1 sets the flag; a 2 reads as false.
  whole = node->GetInt(common::SJIS("全体"), 0) == 1;
  return true;
}

// Meant for display, not for reading back: the text goes in unescaped, so a comma inside it looks
// like a separator. The number list ends with its own comma, which is why the font follows without
// one.
std::string CConstructionProcess::ToString() const
{
  return Printf("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,", command, interpolation, cut.x, cut.y,
                cut.width, cut.height, dest.x, dest.y, dest.x2, dest.y2, dest.width, dest.height, color1.r, color1.g,
                color1.b, color1.a, color2.r, color2.g, color2.b, charSpacing, lineSpacing) +
         font.ToString() + "," + text + "," + cgName + "," + (whole ? "1" : "0");
}

}  // namespace parts::construction
