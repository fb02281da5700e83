#pragma once
// The source debugger's main window as a model, without any window system: the run-state
// enabling of the commands, the font size with its radio mark, the placement and font
// settings, the loaded sources with caret, highlighted line and scrolling, the breakpoint
// list and function-stack rows with their clicks and popups, the tab strip, the splitters
// and the workspace trees. Commands go to the debugger application; the two that ran
// modal dialogs (the condition dialog, the export folder) become popups whose OK applies
// them. Closing the window only closes the debugger. The drawing layer reads this state
// and feeds it clicks in pane coordinates.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devtools/debugger/app.h"
#include "devtools/debugger/app_window.h"
#include "devtools/debugger/breakpoint.h"
#include "devtools/debugger_windows/pane_models.h"
#include "devtools/debugger_windows/source_text.h"
#include "devtools/debugger_windows/workspace_model.h"

namespace debugger_windows {

// A popup row: a command id and its text; id 0 is a separator.
struct SMenuItem {
  int id;
  std::string text;
  bool operator==(const SMenuItem&) const = default;
};

// The folder picker that replaces the shell's folder dialog: the folder shown and its
// direct sub-folders, sorted.
struct SFolderPicker {
  std::string folder;  // system form
  std::vector<std::string> children;
  void Enter(const std::string& path);
  void Up();
};

struct SPaneSize {
  int width = 0, height = 0;
};

class CDebuggerWindowModel : public debugger::IAppWindow {
public:
  static constexpr int kRefreshMs = 500, kMinRedrawMs = 33;
  static constexpr const char* kSettingsKey = "Software\\Zureruvurer\\Zova42ZOZ\\ZdAnalysis";

  CDebuggerWindowModel();
  // The application the commands go to, its breakpoints and its evaluation context.
  void Bind(debugger::CApp* app) { m_app = app; }

  // IAppWindow.
  void SetDebugFile(IDebugFile* file) override { m_file = file; }
  bool Create() override;
  void Destroy() override;
  bool Exists() const override { return m_exists; }
  void Activate() override { MarkDirty(); }
  void SetTitle(const std::string& title) override;
  void SetPaused(bool paused) override;
  void ShowStack(const debugger::CFuncStackInfo& stack, bool follow) override;
  void SetFontSize(int size) override;
  void RepaintSources() override;
  void RepaintBreakPoints() override { MarkDirty(); }

  // A menu, tool-bar or popup command.
  void Command(int id);
  bool Enabled(int id) const;
  // The font menu entry with the radio mark.
  int FontRadio() const { return m_fontRadio; }
  const std::string& Title() const { return m_title; }
  int FontSize() const { return m_fontSize; }
  // The 500 ms refresh and the redraw limit; `now` in milliseconds.
  void Tick(uint32_t now);
  void MarkDirty() { m_dirty = true; }
  // True at most every 33 ms, and only when something changed since the last frame.
  bool TakeRedraw(uint32_t now);

  // Placement (restored rectangle), read at creation, written on destroy.
  struct SPlacement {
    int x, y, width, height;
  };
  SPlacement Placement() const { return m_placement; }
  void SetPlacement(const SPlacement& placement) { m_placement = placement; }

  // The source view.
  int SourceCount() const { return int(m_sources.size()); }
  const CSourceInfo* ViewedSource() const;
  int ViewedRowCount() const;
  int ViewedColumnCount() const;
  SRowsMetrics& SourceRows() { return m_sourceRows; }
  SPaneSize& SourcePane() { return m_sourcePane; }
  void LayoutSource();
  // Line from 1: highlights it, shows its source and scrolls to it.
  void ShowLine(int source, int line);
  int CaretColumn() const { return m_caretColumn; }
  int CaretRow() const { return m_caretRow; }
  const std::string& StatusText() const { return m_status; }
  enum class ERowLook { Plain, Paused, Highlighted, BreakPoint };
  ERowLook RowLook(int row) const;
  // Clicks in the pane's client coordinates.
  void SourceClick(int x, int y);
  std::vector<SMenuItem> SourceRightClick(int x, int y);
  // While paused: sets the caret as a click does and hands the variable under the point,
  // when it reads and is no plain int, float, string or bool, to the variable viewer's
  // jump (its page and index). False when nothing was handed over.
  bool SourceDoubleClick(int x, int y);
  // The variable reference under a point: its index in the viewed source's list, or -1.
  int VariableAt(int x, int y) const;
  // The balloon for a point: its text and colour index; nullopt off every reference.
  struct SBalloon {
    std::string text;
    int colour;
  };
  std::optional<SBalloon> BalloonAt(int x, int y) const;

  // The breakpoint list.
  debugger::CBreakPointList* BreakPoints() const { return m_app ? &m_app->BreakPoints() : nullptr; }
  SRowsMetrics& BreakPointRows() { return m_bpRows; }
  void BreakPointClick(int x, int y);
  std::vector<SMenuItem> BreakPointRightClick(int x, int y);

  // The function stack.
  const std::vector<std::string>& StackRows() const { return m_stackRows; }
  int StackSelection() const { return m_stackSelected; }
  SRowsMetrics& StackRowsMetrics() { return m_stackRowsMetrics; }
  void StackClick(int x, int y);
  std::vector<SMenuItem> StackRightClick(int x, int y);

  // The condition dialog, open while it has a value; OK applies it to the breakpoint it
  // was opened for.
  std::optional<debugger::CDialogBPConfig>& ConditionDialog() { return m_condition; }
  void ConditionDialogCommand(int id);
  // The export folder picker, open while it has a value.
  std::optional<SFolderPicker>& FolderPicker() { return m_picker; }
  // OK of the picker: the folder becomes the export's choice and the export runs.
  void AcceptFolder();
  void CancelFolder() { m_picker.reset(); }
  // The application's folder port: the folder the picker chose, once.
  bool TakeChosenFolder(std::string& folder);

  CTabStripModel& Tabs() { return m_tabs; }
  CSplitterModel& OuterSplitter() { return m_outer; }
  CSplitterModel& InnerSplitter() { return m_inner; }
  CWorkspaceModel& Workspace() { return m_workspace; }
  // A click that selects a tree item: while paused, a file item shows its source (the
  // highlighted line and the scroll position stay).
  void SelectItem(const STreeNode& node);
  // Activation (Enter or double click) and the popup of a tree item.
  bool ActivateItem(const STreeNode& node);
  std::vector<SMenuItem> ItemRightClick(const STreeNode& node);
  // The file item the window last selected when it followed the paused line.
  const STreeNode* SelectedFile() const { return m_selectedFile; }

protected:
  debugger::CApp* m_app = nullptr;
  IDebugFile* m_file = nullptr;

private:
  bool Paused() const;
  void SetCaretFromPoint(int x, int y);
  int ReadSetting(const char* name, int fallback) const;
  void WriteSetting(const char* name, int value) const;

  bool m_exists = false;
  std::string m_title;
  bool m_runStatePaused = false;
  int m_fontSize = 16, m_fontRadio = debugger::kCmdFontMedium;
  SPlacement m_placement{-1, -1, 800, 600};
  bool m_dirty = true;
  uint32_t m_lastTick = 0, m_lastDraw = 0;
  bool m_ticked = false, m_drawn = false;

  std::vector<CSourceInfo> m_sources;
  SRowsMetrics m_sourceRows, m_bpRows, m_stackRowsMetrics;
  SPaneSize m_sourcePane{600, 400};
  int m_caretColumn = -1, m_caretRow = -1;
  int m_highlightSource = -1, m_highlightRow = -1;
  int m_laidOutSource = -1;
  std::string m_status;

  std::vector<std::string> m_stackRows, m_stackNames;
  int m_stackSelected = -1;

  std::optional<debugger::CDialogBPConfig> m_condition;
  int m_conditionTarget = -1, m_conditionSource = -1, m_conditionLine = -1;
  std::optional<SFolderPicker> m_picker;
  std::optional<std::string> m_chosenFolder;

  CTabStripModel m_tabs;
  CSplitterModel m_outer{160}, m_inner{400};
  CWorkspaceModel m_workspace;
  const STreeNode* m_selectedFile = nullptr;
};

// The variable viewer's jump to the variable holding a page (set by the program's
// assembly; without one a double click hands nothing over).
void SetVariableJump(std::function<void(int page, int index)> jump);

}  // namespace debugger_windows
