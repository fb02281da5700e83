/*
 * Holds a layout box's arrangement settings and converts them to and from a binary record, a dump
 * text and a definition tree. Save writes the newest form of the record, while Load and LoadEX
 * take a version and also accept older input. Both loaders fill the fields directly and raise the
 * changed flag at the end.
 */
#include "parts/controls/layout_box_model.h"

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/core/tree/save_versions.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

void CGUILayoutBoxModel::SetWrap(bool allowed, float size)
{
  // Compared exactly, so the smallest difference counts, and a NaN size counts as a change every
  // time.
  if (m_wrapAllowed == allowed && m_wrapSize == size) return;
  m_wrapAllowed = allowed;
  m_wrapSize = size;
  SetChanged(true);
}

void CGUILayoutBoxModel::SetPadding(int32_t top, int32_t bottom, int32_t left, int32_t right)
{
  Store(m_padding, std::array<int32_t, 4>{top, bottom, left, right});
}

void CGUILayoutBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_layoutType);
  out.WriteBool(m_wrapAllowed);
  out.WriteFloat(m_wrapSize);
  out.WriteBool(m_wrapRate);
  out.WriteInt(m_alignment);
  for (int32_t padding : m_padding) out.WriteInt(padding);
}

// The record: docs/save-format.md, "Layout box".
bool CGUILayoutBoxModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  if (!in.ReadInt(m_layoutType) || !in.ReadBool(m_wrapAllowed)) return false;
  if (version >= core::kLayoutBoxWrapRateVersion) {
    if (!in.ReadFloat(m_wrapSize) || !in.ReadBool(m_wrapRate)) return false;
  } else {
    // Older records hold the size as a whole number and have no rate flag: a stored 200 becomes
    // 200.0. The flag is reset because the model may still hold true from earlier use.
    int32_t size = 0;
    if (!in.ReadInt(size)) return false;
    m_wrapSize = static_cast<float>(size);
    m_wrapRate = false;
  }
  if (!in.ReadInt(m_alignment)) return false;
  for (int32_t& padding : m_padding) {
    if (!in.ReadInt(padding)) return false;
  }
  SetChanged(true);
  return true;
}

void CGUILayoutBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("レイアウトタイプ = ") + std::to_string(m_layoutType));
  AppendDumpLine(text, prefix, SJIS("折り返し許可 = ") + std::to_string(m_wrapAllowed ? 1 : 0));
  AppendDumpLine(text, prefix, SJIS("折り返しサイズ = ") + sprites::FormatReal(m_wrapSize));
  AppendDumpLine(text, prefix, SJIS("折り返しサイズをレートとして認識する = ") + std::to_string(m_wrapRate ? 1 : 0));
  AppendDumpLine(text, prefix, SJIS("配置 = ") + std::to_string(m_alignment));
  sprites::SArea padding{m_padding[0], m_padding[1], m_padding[2], m_padding[3]};
  AppendDumpLine(text, prefix, SJIS("パディング = ") + sprites::FormatArea(padding));
}

bool CGUILayoutBoxModel::LoadEX(IEXTreeReader* node, int32_t fileVersion)
{
  m_layoutType = sprites::ReadInt(node, SJIS("レイアウトタイプ"), 0);
  m_wrapAllowed = ReadFlag(node, SJIS("折り返し許可"));
  m_wrapSize = ReadFloat(node, SJIS("折り返しサイズ"), 200.0f);
  // The version is tested first, so up to version 4 the key is not looked up and the size is not a
  // rate.
  m_wrapRate = fileVersion > 4 && ReadFlag(node, SJIS("折り返しサイズをレートとして認識する"));
  m_alignment = sprites::ReadInt(node, SJIS("配置"), 1);
  const sprites::SArea padding = sprites::ReadArea(node, SJIS("パディング"));
  // The area type is just a carrier of four numbers here: x is top, y bottom, width left and
  // height right, the same positions that Dump fills.
  m_padding = {padding.x, padding.y, padding.width, padding.height};
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
