/*
 * Holds a scroll bar's sizes, scroll state, names and links, and converts them to and from a
 * binary record and definition text. Scroll changes are left to the scroll state, which reports
 * whether the model must be marked changed. Base and button names share one store path, so the
 * derived names stay in step with them. Save and Load must agree on the order of the fields, Dump
 * and LoadEX on the keys.
 */
#include "parts/controls/scrollbar_model.h"

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/core/tree/save_versions.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

namespace {

std::string LinkName(const core::PartNamer& name, int32_t number)
{
  return name ? name(number) : std::to_string(number);
}

int32_t ResolveLink(IEXTreeReader* node, const char* key, const core::PartResolver& resolve)
{
  // The text is taken as a name for the resolver; without one the link becomes 0, even where
  // LinkName wrote a plain number.
  return resolve ? resolve(sprites::ReadString(node, key, "")) : 0;
}

}  // namespace

void CGUIScrollbarModel::StoreName(std::string& field, const std::string& name)
{
  if (name == field) return;
  field = name;
  // A button name is part of both sets, and the function does not know which field it was given,
  // so both are derived again.
  Derive(m_cgName, m_cgNames);
  Derive(m_flatName, m_flatNames);
  SetChanged(true);
}

void CGUIScrollbarModel::SetPrevButtonName(const std::string& name) { StoreName(m_prevButtonName, name); }

void CGUIScrollbarModel::SetNextButtonName(const std::string& name) { StoreName(m_nextButtonName, name); }

int32_t CGUIScrollbarModel::GetTrack() const
{
  // Widening the first operand makes the whole subtraction 64-bit. The defaults give 256 - 24 - 24
  // = 208. Buttons longer than the bar give a negative track, such as 30 - 24 - 24 = -18, which
  // callers must allow for.
  return common::SaturateToInt32(int64_t{m_length} - m_nextSize - m_prevSize);
}

void CGUIScrollbarModel::SetScrollPosition(int32_t position)
{
  if (m_scroll.SetPosition(position)) SetChanged(true);
}

void CGUIScrollbarModel::SetScrollRate(float rate)
{
  if (m_scroll.SetRate(rate)) SetChanged(true);
}

void CGUIScrollbarModel::SetTotal(int32_t total)
{
  // A new total marks the model even when position and rate come out the same.
  if (m_scroll.SetTotal(total)) SetChanged(true);
}

void CGUIScrollbarModel::SetVisible(int32_t visible)
{
  if (m_scroll.SetVisible(visible)) SetChanged(true);
}

void CGUIScrollbarModel::Derive(const std::string& base, DerivedNames& names) const
{
  const std::string slash = SJIS("／");
  // With base A and button name B this gives A／B.
  names[kScrollPrevButton] = base + slash + m_prevButtonName;
  names[kScrollNextButton] = base + slash + m_nextButtonName;
  names[kScrollBar] = base + SJIS("／バー");
  names[kScrollBackground] = base + SJIS("／背景");
}

void CGUIScrollbarModel::SetCGName(const std::string& name) { StoreName(m_cgName, name); }

void CGUIScrollbarModel::SetFlatName(const std::string& name) { StoreName(m_flatName, name); }

void CGUIScrollbarModel::Save(fileimage::CFileImageMaker& out) const
{
  // The newest layout is written, links included, without a version number; Load gets the version
  // from its caller. The button names are not part of the record.
  out.WriteInt(m_length);
  out.WriteInt(m_width);
  out.WriteInt(m_prevSize);
  out.WriteInt(m_nextSize);
  out.WriteInt(m_scroll.GetTotal());
  out.WriteInt(m_scroll.GetVisible());
  out.WriteInt(m_scroll.GetPosition());
  out.WriteFloat(m_scroll.GetRate());
  out.WriteInt(m_clickStep);
  out.WriteString(m_cgName);
  out.WriteString(m_flatName);
  out.WriteInt(m_totalLink);
  out.WriteInt(m_visibleLink);
}

// The record: docs/save-format.md, "Scroll bar".
bool CGUIScrollbarModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  // The locals start from the current state, so a record that ends early leaves the values it did
  // not reach as they were.
  int32_t total = m_scroll.GetTotal(), visible = m_scroll.GetVisible(), position = m_scroll.GetPosition();
  float rate = m_scroll.GetRate();
  std::string cg, flat;
  const bool ok = in.ReadInt(m_length) && in.ReadInt(m_width) && in.ReadInt(m_prevSize) && in.ReadInt(m_nextSize) &&
                  in.ReadInt(total) && in.ReadInt(visible) && in.ReadInt(position) && in.ReadFloat(rate) &&
                  in.ReadInt(m_clickStep);
  // Stored before ok is tested, so that the values read from a short record are kept. Assign keeps
  // the rate as saved: with range 99, position 49 and rate 0.5, SetPosition would turn the rate
  // into 49 / 99, about 0.495.
  m_scroll.Assign(total, visible, position, rate);
  if (!ok || !in.ReadString(cg)) return false;
  // Goes through the setter, because reading straight into the field would leave the derived names
  // old.
  SetCGName(cg);
  if (version >= core::kScrollbarFlatVersion && !in.ReadString(flat)) return false;
  // For a record older than the flat name, flat is still empty here, which clears a name set
  // before.
  SetFlatName(flat);
  // Zeroed first, so that a record without links drops those the model held.
  m_totalLink = 0;
  m_visibleLink = 0;
  if (version >= core::kScrollbarLinksVersion && (!in.ReadInt(m_totalLink) || !in.ReadInt(m_visibleLink))) return false;
  SetChanged(true);
  return true;
}

void CGUIScrollbarModel::Dump(const std::string& prefix, std::string& text, const core::PartNamer& name) const
{
  const auto line = [&](const char* key, const std::string& value) {
    AppendDumpLine(text, prefix, std::string(key) + " = " + value);
  };
  line(SJIS("長さ"), std::to_string(m_length));
  line(SJIS("幅"), std::to_string(m_width));
  line(SJIS("前サイズ"), std::to_string(m_prevSize));
  line(SJIS("次サイズ"), std::to_string(m_nextSize));
  line(SJIS("全体スクロール量"), std::to_string(m_scroll.GetTotal()));
  line(SJIS("表示量"), std::to_string(m_scroll.GetVisible()));
  line(SJIS("スクロール位置"), std::to_string(m_scroll.GetPosition()));
  line(SJIS("スクロールレート"), sprites::FormatReal(m_scroll.GetRate()));
  line(SJIS("ボタンクリック移動量"), std::to_string(m_clickStep));
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cgName));
  AppendDumpLine(text, prefix, StringLine(SJIS("フラット名"), m_flatName));
  AppendDumpLine(text, prefix, StringLine(SJIS("全体スクロール量サイズ連動"), LinkName(name, m_totalLink)));
  AppendDumpLine(text, prefix, StringLine(SJIS("表示量サイズ連動"), LinkName(name, m_visibleLink)));
}

bool CGUIScrollbarModel::LoadEX(IEXTreeReader* node, const core::PartResolver& resolve)
{
  // A missing key gives 0 here, not the member's default: without a length entry the length is 0,
  // not 256.
  m_length = sprites::ReadInt(node, SJIS("長さ"), 0);
  m_width = sprites::ReadInt(node, SJIS("幅"), 0);
  m_prevSize = sprites::ReadInt(node, SJIS("前サイズ"), 0);
  m_nextSize = sprites::ReadInt(node, SJIS("次サイズ"), 0);
  const int32_t total = sprites::ReadInt(node, SJIS("全体スクロール量"), 0);
  const int32_t visible = sprites::ReadInt(node, SJIS("表示量"), 0);
  const int32_t position = sprites::ReadInt(node, SJIS("スクロール位置"), 0);
  const float rate = ReadFloat(node, SJIS("スクロールレート"), 0.0f);
  m_scroll.Assign(total, visible, position, rate);
  m_clickStep = sprites::ReadInt(node, SJIS("ボタンクリック移動量"), 0);
  SetCGName(sprites::ReadString(node, SJIS("ＣＧ名"), ""));
  SetFlatName(sprites::ReadString(node, SJIS("フラット名"), ""));
  m_totalLink = ResolveLink(node, SJIS("全体スクロール量サイズ連動"), resolve);
  m_visibleLink = ResolveLink(node, SJIS("表示量サイズ連動"), resolve);
  // Sizes and links are written directly, without the comparing setters, so the mark is set here
  // in every case.
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
