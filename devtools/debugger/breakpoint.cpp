/*
 * Decides whether a traced address should stop the program, and keeps the breakpoints and the
 * condition dialog behind that decision. FindHit rejects most addresses through an index built
 * from the enabled breakpoints, then lets a breakpoint at the address judge its own condition. A
 * breakpoint's invalid flag, set by CheckValidity, must be current before IsHit reads it. Edits of
 * the list go through Changed, which makes the index stale, and then Repaint.
 */
#include "devtools/debugger/breakpoint.h"

#include <algorithm>

#include "devtools/debugger/condition_parser.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace debugger {

bool CTokenAnalyser::Evaluate(const CDebugVM* context, CTokenResult& out) const
{
  if (!m_root) return false;
  m_root->Evaluate(out, context);
  return out.valid;
}

bool CTokenAnalyser::IsTrue(const CTokenResult& r)
{
  if (r.IsInt()) return r.intValue != 0;
  // A NaN counts as true, because it compares unequal to zero.
  if (r.IsFloat()) return r.floatValue != 0.0f;
  return true;
}

bool CTokenAnalyser::EvaluateToText(const CDebugVM* context, std::string& out) const
{
  CTokenResult r;
  if (!Evaluate(context, r)) return false;
  out = r.ToText();
  return true;
}

bool CTokenAnalyser::EvaluateToBool(const CDebugVM* context) const
{
  CTokenResult r;
  return Evaluate(context, r) && IsTrue(r);
}

CBreakPoint::CBreakPoint(int source, int line, uint32_t address, SourceNames names)
    : m_source(source), m_line(line), m_address(address), m_names(std::move(names))
{
  UpdateDisplayText();
}

void CBreakPoint::SetCondition(const std::string& text)
{
  m_condition = text;
  m_analyser.SetRoot(ParseCondition(text));
  // A text that parses gets a fresh start; the next CheckValidity may set the flag again.
  if (m_analyser.HasRoot()) m_invalid = false;
  UpdateDisplayText();
}

void CBreakPoint::UpdateDisplayText()
{
  const char* mark;
  if (!m_enabled) {
    mark = common::SJIS("×");
  } else if (ConditionActive()) {
    // The double circle needs a parsed tree whose last check gave a value; otherwise an active
    // condition shows the triangle.
    mark = m_analyser.HasRoot() && !m_invalid ? common::SJIS("◎") : common::SJIS("△");
  } else {
    mark = common::SJIS("○");
  }
  const std::string name = m_names ? m_names(m_source) : std::string();
  m_display = std::string(mark) + Format(" %s(%d)", name, m_line + 1);
}

bool CBreakPoint::CheckValidity(const CDebugVM* context)
{
  if (!m_analyser.HasRoot()) return false;
  int code;
  int32_t number;
  std::string text;
  // The int form is tried first because it avoids building a result; the text form covers the
  // other value types.
  const bool valid = m_analyser.EvaluateInt(context, code, number) || m_analyser.EvaluateToText(context, text);
  // The flag already agrees with this evaluation, so the display text stands and the caller need
  // not repaint.
  if (valid == !m_invalid) return false;
  m_invalid = !valid;
  UpdateDisplayText();
  return true;
}

bool CBreakPoint::IsHit(const CDebugVM* context)
{
  if (m_invalid) return false;
  if (m_mode == kConditionTrue) {
    int code;
    int32_t number;
    // An int or bool answers here without a result being built; other values go on to
    // IsHitByValue.
    if (m_analyser.EvaluateInt(context, code, number)) return number != 0;
  }
  return IsHitByValue(context);
}

bool CBreakPoint::IsHitByValue(const CDebugVM* context)
{
  // One evaluation serves the text and the truth: reading the paused program changes
  // nothing, so a second one would give the same value.
  CTokenResult value;
  if (!m_analyser.Evaluate(context, value)) return false;
  switch (m_mode) {
  case kConditionTrue: return CTokenAnalyser::IsTrue(value);
  case kConditionChanged: {
    std::string text = value.ToText();
    // The last text starts empty, so a first value with any text counts as a change: 3, 3, 4 gives
    // hit, no hit, hit.
    if (text == m_lastValue) return false;
    m_lastValue = std::move(text);
    return true;
  }
  case kConditionNone: return true;
  default: return false;
  }
}

void CBreakPointList::Toggle(int source, int line, uint32_t address)
{
  auto found = std::find_if(m_points.begin(), m_points.end(),
                            [&](const auto& p) { return p->Source() == source && p->Line() == line; });
  if (found != m_points.end()) {
    m_points.erase(found);
    // The erase may have shifted the selected index onto another breakpoint or past the end.
    m_selected = -1;
  } else {
    m_points.push_back(std::make_unique<CBreakPoint>(source, line, address, m_names));
  }
  Changed();
  Repaint();
}

bool CBreakPointList::Has(int source, int line) const
{
  return std::any_of(m_points.begin(), m_points.end(),
                     [&](const auto& p) { return p->Source() == source && p->Line() == line; });
}

SHit CBreakPointList::FindHit(uint32_t address, const CDebugVM* context)
{
  // The index is rebuilt on the first trace after a change, so several edits in a row cost one
  // rebuild.
  if (m_hashStale) {
    m_enabledAt.clear();
    m_filter.fill(0);
    for (const auto& p : m_points) {
      if (!p->Enabled()) continue;
      ++m_enabledAt[p->Address()];
      // Address 5000 gives bit 904, which is bit 8 of word 14.
      const uint32_t bit = p->Address() % kFilterBits;
      m_filter[bit / 64] |= uint64_t(1) << (bit % 64);
    }
    m_hashStale = false;
  }
  SHit result;
  const uint32_t bit = address % kFilterBits;
  // A clear bit proves that no enabled breakpoint is here. A set bit may come from another
  // address, as 904 and 5000 share one, so the hash has to confirm it.
  if (!(m_filter[bit / 64] >> (bit % 64) & 1u)) return result;
  if (m_enabledAt.find(address) == m_enabledAt.end()) return result;
  for (const auto& p : m_points) {
    if (!p->Enabled() || p->Address() != address) continue;
    if (p->ConditionActive()) {
      // The check comes before IsHit, which refuses a condition marked invalid; a changed flag
      // also changes the mark in the list.
      if (p->CheckValidity(context)) Repaint();
      if (!p->IsHit(context)) return result;
    }
    result.hit = true;
    result.source = p->Source();
    result.line = p->Line();
    return result;
  }
  return result;
}

void CBreakPointList::DeleteAll()
{
  m_points.clear();
  m_selected = -1;
  Changed();
  Repaint();
}

void CBreakPointList::DeleteSelected()
{
  if (m_selected < 0) return;
  // The index is in range, since Select checks it and each removal resets it to -1.
  m_points.erase(m_points.begin() + m_selected);
  m_selected = -1;
  Changed();
  Repaint();
}

bool CBreakPointList::ToggleSelectedEnabled()
{
  CBreakPoint* p = SelectedPoint();
  if (!p) return false;
  p->SetEnabled(!p->Enabled());
  // SetEnabled leaves the display text alone, so the mark has to be rebuilt here.
  p->UpdateDisplayText();
  Changed();
  Repaint();
  return true;
}

size_t CBreakPointList::LongestDisplayText() const
{
  size_t longest = 0;
  for (const auto& p : m_points) longest = std::max(longest, p->DisplayText().size());
  return longest;
}

void CBreakPointList::Changed()
{
  // Set before the callback, so that a FindHit made from there already sees the new list.
  m_hashStale = true;
  if (onChanged) onChanged();
}

std::vector<uint32_t> CBreakPointList::Addresses() const
{
  std::vector<uint32_t> at;
  at.reserve(m_points.size());
  for (const auto& p : m_points) at.push_back(p->Address());
  return at;
}

void CDialogBPConfig::OnInitDialog()
{
  checked = mode != kConditionNone;
  controlsEnabled = checked;
  edit = text;
  // With no condition yet, the "true" button is preselected.
  radioTrue = mode != kConditionChanged;
}

void CDialogBPConfig::OnCommand(int id)
{
  switch (id) {
  case kOk:
    text = edit.substr(0, std::min(edit.size(), kTextLimit));
    // An unchecked box turns the condition off but leaves its text in place.
    if (text.empty() || !checked) {
      mode = kConditionNone;
    } else {
      mode = radioTrue ? kConditionTrue : kConditionChanged;
    }
    result = 1;
    ended = true;
    break;
  case kCancel:
    // Cancel also wipes the text and mode passed in, so the earlier condition cannot be read back
    // from the dialog.
    text.clear();
    mode = kConditionNone;
    result = 0;
    ended = true;
    break;
  case kCheck: controlsEnabled = checked; break;
  default: break;
  }
}

}  // namespace debugger
