#pragma once
// Breakpoints of the source debugger: one source line with its code address, an enabled
// flag and an optional condition (mode 1 stops while it is true, mode 2 when its value
// text changes), the list that decides a hit for the trace callback, and the model of the
// condition dialog.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "devtools/debugger/condition_tokens.h"
#include "devtools/debugger/debug_vm.h"
#include "devtools/debugger/flat_condition.h"

namespace debugger {

// Owns a parsed condition.
class CTokenAnalyser {
public:
  virtual ~CTokenAnalyser() = default;
  void SetRoot(TokenPtr root)
  {
    m_root = std::move(root);
    m_flat.Compile(m_root.get());
  }
  bool HasRoot() const { return m_root != nullptr; }
  // The value's text form; false without a tree or when the value is invalid.
  bool EvaluateToText(const CDebugVM* context, std::string& out) const;
  // False without a tree or for an invalid value; numbers are true when not zero, any
  // other valid value is true.
  bool EvaluateToBool(const CDebugVM* context) const;
  // The value itself; false without a tree or for an invalid value.
  bool Evaluate(const CDebugVM* context, CTokenResult& out) const;
  // A valid int or bool value where it can be had without building results (IToken::EvaluateInt).
  bool EvaluateInt(const CDebugVM* context, int& code, int32_t& value) const
  {
    return m_flat.EvaluateInt(context, code, value) || (m_root && m_root->EvaluateInt(context, code, value));
  }
  // The truth of a valid value, as EvaluateToBool gives it.
  static bool IsTrue(const CTokenResult& value);

private:
  TokenPtr m_root;
  CFlatCondition m_flat;  // over m_root's nodes
};

enum EConditionMode { kConditionNone = 0, kConditionTrue = 1, kConditionChanged = 2 };

class CBreakPoint {
public:
  // `sourceName` gives the name of a source index for the display text ("" outside).
  using SourceNames = std::function<std::string(int source)>;

  CBreakPoint(int source, int line, uint32_t address, SourceNames names = {});
  virtual ~CBreakPoint() = default;

  int Source() const { return m_source; }
  int Line() const { return m_line; }
  uint32_t Address() const { return m_address; }
  bool Enabled() const { return m_enabled; }
  int Mode() const { return m_mode; }
  const std::string& ConditionText() const { return m_condition; }
  const std::string& LastValue() const { return m_lastValue; }
  bool Invalid() const { return m_invalid; }
  bool HasRoot() const { return m_analyser.HasRoot(); }
  const std::string& DisplayText() const { return m_display; }
  bool ConditionActive() const { return m_mode != kConditionNone && !m_condition.empty(); }

  void SetEnabled(bool enabled) { m_enabled = enabled; }
  void SetMode(int mode) { m_mode = mode; }
  // Parses the text; a text that does not parse whole leaves no tree.
  void SetCondition(const std::string& text);
  void UpdateDisplayText();
  // Evaluates the condition and follows the invalid flag; true when the flag changed.
  bool CheckValidity(const CDebugVM* context);
  bool IsHit(const CDebugVM* context);

private:
  // IsHit where the condition's value is built (the int form could not answer).
  [[gnu::noinline]] bool IsHitByValue(const CDebugVM* context);

  int m_source, m_line;
  uint32_t m_address;
  bool m_enabled = true;
  int m_mode = kConditionNone;
  std::string m_condition;
  std::string m_lastValue;
  CTokenAnalyser m_analyser;
  bool m_invalid = false;
  std::string m_display;
  SourceNames m_names;
};

struct SHit {
  bool hit = false;
  int source = -1, line = -1;
};

// The breakpoints in insertion order, with a selection (-1 none). The addresses of the
// enabled ones are kept in a bit filter and a hash, so a trace at an address without one
// mostly costs one bit test.
class CBreakPointList {
public:
  explicit CBreakPointList(CBreakPoint::SourceNames names = {}) : m_names(std::move(names)) {}

  // Removes the breakpoint of that line (the selection becomes -1) or appends a new one.
  void Toggle(int source, int line, uint32_t address);
  bool Has(int source, int line) const;
  // The first enabled breakpoint at the address decides: a false condition ends the search.
  SHit FindHit(uint32_t address, const CDebugVM* context);
  void DeleteAll();
  void DeleteSelected();
  // Flips the enabled flag of the selected breakpoint; false without a selection.
  bool ToggleSelectedEnabled();

  int Count() const { return int(m_points.size()); }
  CBreakPoint& At(int i) { return *m_points[size_t(i)]; }
  int Selected() const { return m_selected; }
  void Select(int i) { m_selected = i >= 0 && i < Count() ? i : -1; }
  CBreakPoint* SelectedPoint() { return m_selected >= 0 ? m_points[size_t(m_selected)].get() : nullptr; }
  // Called whenever the list's texts changed and its window should be drawn again.
  std::function<void()> onRepaint;
  // Called whenever a breakpoint was added, removed, enabled or disabled.
  std::function<void()> onChanged;
  // The addresses of every breakpoint, enabled or not, in list order.
  std::vector<uint32_t> Addresses() const;
  // The longest display text (the window's scroll range).
  size_t LongestDisplayText() const;

private:
  void Changed();
  void Repaint()
  {
    if (onRepaint) onRepaint();
  }

  std::vector<std::unique_ptr<CBreakPoint>> m_points;
  CBreakPoint::SourceNames m_names;
  int m_selected = -1;
  static constexpr uint32_t kFilterBits = 4096;
  std::array<uint64_t, kFilterBits / 64> m_filter{};
  std::unordered_map<uint32_t, int> m_enabledAt;
  bool m_hashStale = true;
};

// The model of the condition dialog: a check box (3001), the condition edit (3002) and
// two radio buttons (3003 true, 3004 changed).
class CDialogBPConfig {
public:
  static constexpr int kOk = 1, kCancel = 2, kCheck = 3001, kEdit = 3002, kRadioTrue = 3003, kRadioChanged = 3004;
  static constexpr size_t kTextLimit = 16382;

  CDialogBPConfig(int mode, std::string text) : mode(mode), text(std::move(text)) {}
  void OnInitDialog();
  // Ends the dialog on OK (result 1) and Cancel (result 0).
  void OnCommand(int id);

  int mode;
  std::string text;
  int result = -1;
  // The controls.
  bool checked = false, controlsEnabled = false, radioTrue = true;
  std::string edit;
  bool ended = false;
};

}  // namespace debugger
