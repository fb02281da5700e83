/*
 * Moves the button's properties between the model, the binary record and the definition text. Save
 * and Load go through the fields in the same order, so a change to one must be made in the other.
 * Borrowed faces are part of neither form: an owner has to lend them again to a new model.
 */
#include "parts/controls/button_model.h"

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

CGUIButtonModel::CGUIButtonModel()
    : TLabelledControlModel(200, 30, sprites::CCharSpriteProperty(0, 16, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0), 5)
{
}

void CGUIButtonModel::SetFaceOverride(int32_t index, IAddConstructionPartsProcess* face)
{
  // An index outside 0 to 3, such as 4, is dropped and the model stays unmarked.
  if (index >= 0 && index < 4) Store(m_faces[static_cast<size_t>(index)], face);
}

void CGUIButtonModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  out.WriteBool(m_enabled);
  SaveLook(out);
  SaveSpacings(out);
}

// The record: docs/save-format.md, "Button".
bool CGUIButtonModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  // The chain stops at the first failed read, so SetChanged is not reached and the later reads do
  // not run.
  if (!in.ReadInt(m_width) || !in.ReadInt(m_height) || !in.ReadBool(m_enabled) || !LoadLook(in, version) ||
      !LoadSpacings(in))
    return false;
  SetChanged(true);
  return true;
}

void CGUIButtonModel::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  AppendDumpLine(text, prefix, SJIS("有効 = ") + std::to_string(m_enabled ? 1 : 0));
  DumpLook(prefix, text);
  DumpSpacings(prefix, text);
}

bool CGUIButtonModel::LoadEX(IEXTreeReader* node)
{
  ReadPair(node, SJIS("サイズ"), m_width, m_height);
  m_enabled = ReadFlag(node, SJIS("有効"));
  ReadTriple(node, SJIS("ボタンの色"), m_color[0], m_color[1], m_color[2]);
  m_font.LoadEX(node);
  // The base names go through their setters because the state names are derived from them.
  SetCGName(sprites::ReadString(node, SJIS("ＣＧ名"), ""));
  SetFlatName(sprites::ReadString(node, SJIS("フラット名"), ""));
  m_text = sprites::ReadString(node, SJIS("テキスト"), "");
  m_textPosition = sprites::ReadInt(node, SJIS("テキスト位置"), 0);
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
  m_lineSpacing = sprites::ReadInt(node, SJIS("行間隔"), 0);
  // Raised by hand, since the direct writes above bypass Store.
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
