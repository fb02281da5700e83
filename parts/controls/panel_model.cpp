/*
 * Holds the panel's settings and moves them between memory, the binary record and the definition
 * text. Save and Load use one fixed order of values, and Dump and LoadEX share the same keys, so
 * each pair has to change together. A completed load marks the model changed, and the view clears
 * that mark when it rebuilds.
 */
#include "parts/controls/panel_model.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {
namespace {

// The area only carries four numbers: x, y, width and height stand for r, g, b, a or for the top,
// bottom, left and right depths.
sprites::SArea Quad(const std::array<int32_t, 4>& v) { return {v[0], v[1], v[2], v[3]}; }
std::array<int32_t, 4> Quad(const sprites::SArea& a) { return {a.x, a.y, a.width, a.height}; }

}  // namespace

using common::SJIS;
using sprites::AppendDumpLine;

void CGUIPanelModel::SetSize(int32_t width, int32_t height)
{
  Store(m_width, width);
  Store(m_height, height);
}

void CGUIPanelModel::SetAlphaGradient(EEdge edge, int32_t depth)
{
  int32_t& stored = m_gradient[static_cast<size_t>(edge)];
  if (stored == depth) return;
  stored = std::max(depth, 0);
  SetChanged(true);
}

void CGUIPanelModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  for (int32_t v : m_color) out.WriteInt(v);
  for (int32_t v : m_gradient) out.WriteInt(v);
}

// The record: docs/save-format.md, "Panel".
bool CGUIPanelModel::Load(fileimage::CFileImageAnalyser& in)
{
  if (!in.ReadInt(m_width) || !in.ReadInt(m_height)) return false;
  for (int32_t& v : m_color) {
    if (!in.ReadInt(v)) return false;
  }
  // Not clamped, unlike in SetAlphaGradient: a negative depth in a record stays negative.
  for (int32_t& v : m_gradient) {
    if (!in.ReadInt(v)) return false;
  }
  SetChanged(true);
  return true;
}

void CGUIPanelModel::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  AppendDumpLine(text, prefix, SJIS("色 = ") + sprites::FormatArea(Quad(m_color)));
  AppendDumpLine(text, prefix, SJIS("アルファグラデーション = ") + sprites::FormatArea(Quad(m_gradient)));
}

bool CGUIPanelModel::LoadEX(IEXTreeReader* node)
{
  ReadPair(node, SJIS("サイズ"), m_width, m_height);
  // Replaces the whole array, so a missing key gives alpha 0, not the default 255.
  m_color = Quad(sprites::ReadArea(node, SJIS("色")));
  m_gradient = Quad(sprites::ReadArea(node, SJIS("アルファグラデーション")));
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
