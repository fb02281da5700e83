/*
 * Stores the check box's properties and moves them to and from the binary record and the
 * definition text. Save and Load share one field order, with the checked flag before the look and
 * the button mode after it, and Load skips the enabled flag for older versions. LoadEX fills gaps
 * from a freshly built model. Both loaders mark the model changed only when they succeed.
 */
#include "parts/controls/check_box_model.h"

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/core/tree/save_versions.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

CGUICheckBoxModel::CGUICheckBoxModel()
    : TLabelledControlModel(16, 16, sprites::CCharSpriteProperty(0, 16, 255, 255, 255, 0.0f, 0.0f, 0, 0, 0), 4)
{
}

void CGUICheckBoxModel::SetChecked(bool on) { Store(m_checked, on); }
void CGUICheckBoxModel::SetButtonMode(bool on) { Store(m_buttonMode, on); }

void CGUICheckBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  out.WriteBool(m_enabled);
  out.WriteBool(m_checked);
  SaveLook(out);
  out.WriteBool(m_buttonMode);
  SaveSpacings(out);
}

// The record: docs/save-format.md, "Check box".
bool CGUICheckBoxModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  if (!in.ReadInt(m_width) || !in.ReadInt(m_height)) return false;
  // For an older version the && stops before the read: nothing is taken from the record and
  // m_enabled keeps its current value.
  if (version >= core::kCheckBoxEnabledVersion && !in.ReadBool(m_enabled)) return false;
  if (!in.ReadBool(m_checked) || !LoadLook(in, version) || !in.ReadBool(m_buttonMode) || !LoadSpacings(in))
    return false;
  SetChanged(true);
  return true;
}

void CGUICheckBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  AppendDumpLine(text, prefix, SJIS("有効状態 = ") + std::to_string(m_enabled ? 1 : 0));
  AppendDumpLine(text, prefix, SJIS("チェック状態 = ") + std::to_string(m_checked ? 1 : 0));
  DumpLook(prefix, text);
  AppendDumpLine(text, prefix, SJIS("ボタンモード = ") + std::to_string(m_buttonMode ? 1 : 0));
  DumpSpacings(prefix, text);
}

bool CGUICheckBoxModel::LoadEX(IEXTreeReader* node)
{
  // A fresh model supplies the fallbacks, so a new constructor default takes effect here as well.
  // Without a size key, for example, the box becomes 16 x 16.
  const CGUICheckBoxModel defaults;
  const sprites::CCharSpriteProperty& f = defaults.m_font;
  ReadPair(node, SJIS("サイズ"), m_width, m_height, {defaults.m_width, defaults.m_height});
  // Only 1 counts as on: a value of 2 gives disabled, while a missing key falls back to 1 and
  // gives enabled.
  m_enabled = sprites::ReadInt(node, SJIS("有効状態"), 1) == 1;
  m_checked = sprites::ReadInt(node, SJIS("チェック状態"), 0) == 1;
  ReadTriple(node, SJIS("ボタンの色"), m_color[0], m_color[1], m_color[2], defaults.m_color);
  // The colours wait in locals because the whole font is constructed in one step below. Without
  // keys they become 255, 255, 255 for the text and 0, 0, 0 for the edge.
  int32_t color[3], edge[3];
  ReadTriple(node, SJIS("フォント色"), color[0], color[1], color[2], {f.color[0], f.color[1], f.color[2]});
  ReadTriple(node, SJIS("フォント縁取り色"), edge[0], edge[1], edge[2],
             {f.edgeColor[0], f.edgeColor[1], f.edgeColor[2]});
  m_font = sprites::CCharSpriteProperty(sprites::ReadInt(node, SJIS("フォントタイプ"), f.fontType),
                                        sprites::ReadInt(node, SJIS("フォントサイズ"), f.fontSize), color[0], color[1],
                                        color[2], ReadFloat(node, SJIS("フォント太さ"), f.weight),
                                        ReadFloat(node, SJIS("フォント縁取り"), f.edge), edge[0], edge[1], edge[2]);
  SetCGName(sprites::ReadString(node, SJIS("ＣＧ名"), ""));
  SetFlatName(sprites::ReadString(node, SJIS("フラット名"), ""));
  m_text = sprites::ReadString(node, SJIS("テキスト"), "");
  m_textPosition = sprites::ReadInt(node, SJIS("テキスト位置"), defaults.m_textPosition);
  m_buttonMode = sprites::ReadInt(node, SJIS("ボタンモード"), 0) == 1;
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
  m_lineSpacing = sprites::ReadInt(node, SJIS("行間隔"), 0);
  // The direct writes above do not mark the model, so the flag is raised whether or not a value
  // differs.
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
