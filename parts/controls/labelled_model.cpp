/*
 * Implements the settings shared by labelled controls, as a template over the number of derived
 * state names. Plain fields are set through Store, while the font and the two image names do their
 * own comparison and raise the changed flag here. The record pieces carry no field names, so each
 * save and load pair must keep the same order. The loading pieces write several fields directly,
 * so they cannot be relied on to raise the changed flag.
 */
#include "parts/controls/labelled_model.h"

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/core/tree/save_versions.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

template <size_t N>
TLabelledControlModel<N>::TLabelledControlModel(int32_t width, int32_t height, const sprites::CCharSpriteProperty& font,
                                                int32_t textPosition)
    : m_width(width), m_height(height), m_font(font), m_textPosition(textPosition)
{
}

template <size_t N>
void TLabelledControlModel<N>::SetSize(int32_t width, int32_t height)
{
  Store(m_width, width);
  Store(m_height, height);
}

template <size_t N>
void TLabelledControlModel<N>::SetEnabled(bool on)
{
  Store(m_enabled, on);
}

template <size_t N>
void TLabelledControlModel<N>::SetColor(int32_t r, int32_t g, int32_t b)
{
  Store(m_color, {r, g, b});
}

template <size_t N>
void TLabelledControlModel<N>::SetCharProperty(const sprites::CCharSpriteProperty& font)
{
  // An equal font leaves the flag alone and so causes no rebuild.
  if (m_font.Equals(font)) return;
  m_font = font;
  SetChanged(true);
}

template <size_t N>
void TLabelledControlModel<N>::SetCGName(const std::string& name)
{
  // Set brings the derived state names up to date with the base and reports whether the name
  // differed, so the base should not be assigned on its own.
  if (m_cg.Set(name)) SetChanged(true);
}

template <size_t N>
void TLabelledControlModel<N>::SetFlatName(const std::string& name)
{
  if (m_flat.Set(name)) SetChanged(true);
}

template <size_t N>
void TLabelledControlModel<N>::SetText(const std::string& text)
{
  Store(m_text, text);
}

template <size_t N>
void TLabelledControlModel<N>::SetTextPosition(int32_t position)
{
  Store(m_textPosition, position);
}

template <size_t N>
void TLabelledControlModel<N>::SetCharSpacing(int32_t spacing)
{
  Store(m_charSpacing, spacing);
}

template <size_t N>
void TLabelledControlModel<N>::SetLineSpacing(int32_t spacing)
{
  Store(m_lineSpacing, spacing);
}

template <size_t N>
void TLabelledControlModel<N>::SaveLook(fileimage::CFileImageMaker& out) const
{
  for (int32_t c : m_color) out.WriteInt(c);
  m_font.Save(out);
  // The base names are enough for the record, since the setters derive the state names again on
  // loading.
  out.WriteString(m_cg.base);
  out.WriteString(m_flat.base);
  out.WriteString(m_text);
  out.WriteInt(m_textPosition);
}

// The record: docs/save-format.md, "Labelled control look".
template <size_t N>
bool TLabelledControlModel<N>::LoadLook(fileimage::CFileImageAnalyser& in, int32_t version)
{
  // The names are read into locals and passed through the setters; read straight into the base,
  // they would leave the state names of the previous picture in place.
  std::string cg, flat;
  if (!in.ReadInt(m_color[0]) || !in.ReadInt(m_color[1]) || !in.ReadInt(m_color[2]) || !m_font.Load(in) ||
      !in.ReadString(cg))
    return false;
  SetCGName(cg);
  // In an older record the text follows the CG name directly, so an unconditional read would take
  // the text for the flat name. The model keeps the flat name it had in that case.
  if (version >= core::kLabelledFlatVersion) {
    if (!in.ReadString(flat)) return false;
    SetFlatName(flat);
  }
  return in.ReadString(m_text) && in.ReadInt(m_textPosition);
}

template <size_t N>
void TLabelledControlModel<N>::DumpLook(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("ボタンの色 = ") + FormatTriple(m_color[0], m_color[1], m_color[2]));
  m_font.Dump(prefix, text);
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cg.base));
  AppendDumpLine(text, prefix, StringLine(SJIS("フラット名"), m_flat.base));
  AppendDumpLine(text, prefix, StringLine(SJIS("テキスト"), m_text));
  AppendDumpLine(text, prefix, SJIS("テキスト位置 = ") + std::to_string(m_textPosition));
}

template <size_t N>
void TLabelledControlModel<N>::SaveSpacings(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_charSpacing);
  out.WriteInt(m_lineSpacing);
}

template <size_t N>
bool TLabelledControlModel<N>::LoadSpacings(fileimage::CFileImageAnalyser& in)
{
  return in.ReadInt(m_charSpacing) && in.ReadInt(m_lineSpacing);
}

template <size_t N>
void TLabelledControlModel<N>::DumpSpacings(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("文字間隔 = ") + std::to_string(m_charSpacing));
  AppendDumpLine(text, prefix, SJIS("行間隔 = ") + std::to_string(m_lineSpacing));
}

// The members are defined in this file and the header declares these instances extern, so a
// control with another count needs its own line in both places or it will not link.
template class TLabelledControlModel<4>;
template class TLabelledControlModel<kStateNameCount>;

}  // namespace parts::controls
