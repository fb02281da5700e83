/*
 * Keeps a number within its limits, formats it for display, and moves it to and from the binary
 * record and the definition text. Setters and both loaders funnel through one clamp, and loaders
 * apply it last because the value is read before its limits. The shared text-entry properties are
 * handled by the base class's head and tail calls around the fields here.
 */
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

// The minimum is tested first, which gives crossed limits a defined result: with minimum 10 and
// maximum 5, 3 becomes 10 and 12 becomes 5. NaN passes through, so callers deal with it
// beforehand.
float Clamp(float value, float minimum, float maximum) { return value < minimum ? minimum : std::min(value, maximum); }

}  // namespace

bool ParseLeadingFloat(const std::string& text, float& value)
{
  float v = 0.0f;
  // Trailing text is ignored, so "12abc" reads as 12. On failure the caller's variable stays
  // untouched, which the spin box view relies on.
  if (std::sscanf(text.c_str(), "%f", &v) != 1 || std::isnan(v)) return false;
  value = v;
  return true;
}

CGUISpinBoxModel::CGUISpinBoxModel()
    : CTextEntryModel(16), m_maxValue(std::numeric_limits<float>::max()), m_minValue(-std::numeric_limits<float>::max())
{
}

bool CGUISpinBoxModel::SetValue(float value)
{
  if (std::isnan(value) || value == m_value) return false;
  const float kept = Clamp(value, m_minValue, m_maxValue);
  // Asking for 15 while the value already sits at a maximum of 10 changes nothing and marks
  // nothing.
  if (kept == m_value) return false;
  m_value = kept;
  SetChanged(true);
  return true;
}

void CGUISpinBoxModel::SetMaxValue(float value)
{
  if (value == m_maxValue) return;
  // Lowering the maximum to 30 pulls a value of 50 down to 30; raising it later does not bring 50
  // back.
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
  SaveHead(out);
  // Load reads the fields in this same order.
  for (float v : {m_value, m_defaultValue, m_maxValue, m_minValue, m_step}) out.WriteFloat(v);
  out.WriteInt(m_decimals);
  SaveTail(out);
}

// The record: docs/save-format.md, "Spin box".
bool CGUISpinBoxModel::Load(fileimage::CFileImageAnalyser& in)
{
  if (!LoadHead(in) || !in.ReadFloat(m_value) || !in.ReadFloat(m_defaultValue) || !in.ReadFloat(m_maxValue) ||
      !in.ReadFloat(m_minValue) || !in.ReadFloat(m_step) || !in.ReadInt(m_decimals) || !LoadTail(in))
    return false;
  KeepInRange();
  SetChanged(true);
  return true;
}

void CGUISpinBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  DumpHead(prefix, text);
  AppendDumpLine(text, prefix, SJIS("値 = ") + FormatReal(m_value));
  AppendDumpLine(text, prefix, SJIS("デフォルト値 = ") + FormatReal(m_defaultValue));
  AppendDumpLine(text, prefix, SJIS("最大値 = ") + FormatReal(m_maxValue));
  AppendDumpLine(text, prefix, SJIS("最小値 = ") + FormatReal(m_minValue));
  AppendDumpLine(text, prefix, SJIS("増分値 = ") + FormatReal(m_step));
  AppendDumpLine(text, prefix, SJIS("小数点以下の表示桁数 = ") + std::to_string(m_decimals));
  DumpTail(prefix, text);
}

bool CGUISpinBoxModel::LoadEX(IEXTreeReader* node)
{
  // Supplies the constructor's limits for a node that names none.
  const CGUISpinBoxModel fresh;
  LoadHeadEX(node, 16);
  m_value = ReadFloat(node, SJIS("値"), 0.0f);
  m_defaultValue = ReadFloat(node, SJIS("デフォルト値"), 0.0f);
  m_maxValue = ReadFloat(node, SJIS("最大値"), fresh.m_maxValue);
  m_minValue = ReadFloat(node, SJIS("最小値"), fresh.m_minValue);
  m_step = ReadFloat(node, SJIS("増分値"), 1.0f);
  m_decimals = sprites::ReadInt(node, SJIS("小数点以下の表示桁数"), 0);
  LoadTailEX(node);
  KeepInRange();
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
