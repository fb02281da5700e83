/*
 * Holds the form's settings and moves them through a binary record, a text dump and a definition
 * tree. Save and Load go through the fields in the same order, and Dump writes the labels that
 * LoadEX looks up, so each pair has to be changed together. A loader that succeeds marks the model
 * changed, and the view's rebuild clears that mark.
 */
#include "parts/controls/form_model.h"

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

void CGUIFormModel::SetSize(int32_t width, int32_t height)
{
  // Zero and negative sizes are stored too; it is the view's Rebuild that refuses them.
  Store(m_width, width);
  Store(m_height, height);
}

void CGUIFormModel::Save(fileimage::CFileImageMaker& out) const
{
  // With the step in the record, a form saved halfway through closing goes on from there after
  // loading.
  out.WriteInt(m_closeStep);
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  out.WriteString(m_icon);
  out.WriteString(m_title);
  for (int32_t v : m_caption) out.WriteInt(v);
}

// The record: docs/save-format.md, "Form".
bool CGUIFormModel::Load(fileimage::CFileImageAnalyser& in)
{
  if (!in.ReadInt(m_closeStep) || !in.ReadInt(m_width) || !in.ReadInt(m_height) || !in.ReadString(m_icon) ||
      !in.ReadString(m_title))
    return false;
  for (int32_t& v : m_caption) {
    if (!in.ReadInt(v)) return false;
  }
  // The reads above fill the fields directly, past Store, so the flag has to be raised by hand.
  SetChanged(true);
  return true;
}

void CGUIFormModel::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("閉じるステップ = ") + std::to_string(m_closeStep));
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  AppendDumpLine(text, prefix, StringLine(SJIS("アイコン"), m_icon));
  AppendDumpLine(text, prefix, StringLine(SJIS("タイトル"), m_title));
  AppendDumpLine(text, prefix, SJIS("キャプション色 = ") + FormatTriple(m_caption[0], m_caption[1], m_caption[2]));
}

bool CGUIFormModel::LoadEX(IEXTreeReader* node)
{
  ReadPair(node, SJIS("サイズ"), m_width, m_height);
  ReadTriple(node, SJIS("キャプション色"), m_caption[0], m_caption[1], m_caption[2]);
  m_closeStep = sprites::ReadInt(node, SJIS("閉じるステップ"), 0);
  m_icon = sprites::ReadString(node, SJIS("アイコン"), "");
  m_title = sprites::ReadString(node, SJIS("タイトル"), "");
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
