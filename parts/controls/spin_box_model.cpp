#include "parts/controls/spin_box_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/controls/control_dump.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;
using sprites::FormatReal;

namespace {

float Clamp(float value, float minimum, float maximum) { return value < minimum ? minimum : std::min(value, maximum); }

}  // namespace

bool ParseLeadingFloat(const std::string& text, float& value)
{
  float v = 0.0f;
  if (std::sscanf(text.c_str(), "%f", &v) != 1 || std::isnan(v)) return false;
  value = v;
  return true;
}

CGUISpinBoxModel::CGUISpinBoxModel()
    : m_font(0, 16, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0),
      m_maxValue(std::numeric_limits<float>::max()),
      m_minValue(-std::numeric_limits<float>::max())
{
}

void CGUISpinBoxModel::SetSize(int32_t width, int32_t height)
{
  Store(m_width, width);
  Store(m_height, height);
}

void CGUISpinBoxModel::SetCharProperty(const sprites::CCharSpriteProperty& font)
{
  if (m_font.Equals(font)) return;
  m_font = font;
  SetChanged(true);
}

bool CGUISpinBoxModel::SetValue(float value)
{
  if (std::isnan(value) || value == m_value) return false;
  const float kept = Clamp(value, m_minValue, m_maxValue);
  if (kept == m_value) return false;
  m_value = kept;
  SetChanged(true);
  return true;
}

void CGUISpinBoxModel::SetMaxValue(float value)
{
  if (value == m_maxValue) return;
  m_maxValue = value;
  KeepInRange();
  SetChanged(true);
}

void CGUISpinBoxModel::SetMinValue(float value)
{
  if (value == m_minValue) return;
  m_minValue = value;
  KeepInRange();
  SetChanged(true);
}

void CGUISpinBoxModel::KeepInRange()
{
  // A stored value that is not a number would differ from itself in every comparison.
  if (std::isnan(m_value)) m_value = 0.0f;
  m_value = Clamp(m_value, m_minValue, m_maxValue);
}

std::string CGUISpinBoxModel::FormatValue() const
{
  return Format("%.*f", std::clamp(m_decimals, 0, kMaxShownDecimals), m_value);
}

void CGUISpinBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  m_font.Save(out);
  out.WriteBool(m_readOnly);
  for (float v : {m_value, m_defaultValue, m_maxValue, m_minValue, m_step}) out.WriteFloat(v);
  out.WriteInt(m_decimals);
  WriteColor(out, m_backColor);
  WriteColor(out, m_readOnlyBackColor);
  WriteColor(out, m_frameColor);
  WriteColor(out, m_selectColor);
  out.WriteString(m_cgName);
  out.WriteInt(m_charSpacing);
}

bool CGUISpinBoxModel::Load(fileimage::CFileImageAnalyser& in)
{
  if (!in.ReadInt(m_width) || !in.ReadInt(m_height) || !m_font.Load(in) || !in.ReadBool(m_readOnly) ||
      !in.ReadFloat(m_value) || !in.ReadFloat(m_defaultValue) || !in.ReadFloat(m_maxValue) ||
      !in.ReadFloat(m_minValue) || !in.ReadFloat(m_step) || !in.ReadInt(m_decimals) || !ReadColor(in, m_backColor) ||
      !ReadColor(in, m_readOnlyBackColor) || !ReadColor(in, m_frameColor) || !ReadColor(in, m_selectColor) ||
      !in.ReadString(m_cgName) || !in.ReadInt(m_charSpacing))
    return false;
  KeepInRange();
  SetChanged(true);
  return true;
}

void CGUISpinBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  const auto triple = [](const SColor3& c) { return FormatTriple(c[0], c[1], c[2]); };
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  m_font.Dump(prefix, text);
  AppendDumpLine(text, prefix, SJIS("読み取り専用 = ") + std::to_string(m_readOnly ? 1 : 0));
  AppendDumpLine(text, prefix, SJIS("値 = ") + FormatReal(m_value));
  AppendDumpLine(text, prefix, SJIS("デフォルト値 = ") + FormatReal(m_defaultValue));
  AppendDumpLine(text, prefix, SJIS("最大値 = ") + FormatReal(m_maxValue));
  AppendDumpLine(text, prefix, SJIS("最小値 = ") + FormatReal(m_minValue));
  AppendDumpLine(text, prefix, SJIS("増分値 = ") + FormatReal(m_step));
  AppendDumpLine(text, prefix, SJIS("小数点以下の表示桁数 = ") + std::to_string(m_decimals));
  AppendDumpLine(text, prefix, SJIS("背景色 = ") + triple(m_backColor));
  AppendDumpLine(text, prefix, SJIS("読み取り専用背景色 = ") + triple(m_readOnlyBackColor));
  AppendDumpLine(text, prefix, SJIS("枠色 = ") + triple(m_frameColor));
  AppendDumpLine(text, prefix, SJIS("選択色 = ") + triple(m_selectColor));
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cgName));
  AppendDumpLine(text, prefix, SJIS("文字間隔 = ") + std::to_string(m_charSpacing));
}

bool CGUISpinBoxModel::LoadEX(IEXTreeReader* node)
{
  const CGUISpinBoxModel fresh;
  ReadPair(node, SJIS("サイズ"), m_width, m_height, {200, 30});
  m_font.LoadEX(node);
  m_font.fontSize = sprites::ReadInt(node, SJIS("フォントサイズ"), 16);
  m_readOnly = ReadFlag(node, SJIS("読み取り専用"));
  m_value = ReadFloat(node, SJIS("値"), 0.0f);
  m_defaultValue = ReadFloat(node, SJIS("デフォルト値"), 0.0f);
  m_maxValue = ReadFloat(node, SJIS("最大値"), fresh.m_maxValue);
  m_minValue = ReadFloat(node, SJIS("最小値"), fresh.m_minValue);
  m_step = ReadFloat(node, SJIS("増分値"), 1.0f);
  m_decimals = sprites::ReadInt(node, SJIS("小数点以下の表示桁数"), 0);
  ReadTriple(node, SJIS("背景色"), m_backColor[0], m_backColor[1], m_backColor[2], {255, 255, 255});
  ReadTriple(node, SJIS("読み取り専用背景色"), m_readOnlyBackColor[0], m_readOnlyBackColor[1], m_readOnlyBackColor[2],
             {150, 150, 150});
  ReadTriple(node, SJIS("枠色"), m_frameColor[0], m_frameColor[1], m_frameColor[2], {100, 100, 100});
  ReadTriple(node, SJIS("選択色"), m_selectColor[0], m_selectColor[1], m_selectColor[2], {200, 200, 200});
  SetCGName(sprites::ReadString(node, SJIS("ＣＧ名"), ""));
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
  KeepInRange();
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
