/*
 * Keeps the state of the debugger's main window and turns clicks and commands into changes of that
 * state, the shared debugger state or the breakpoint list. Create loads sources and trees from the
 * debug file and restores the settings; Destroy drops the trees and popups and stores the
 * placement. The viewed source, paused line and cursor position live in debugger::DebuggerState(),
 * because a command sent to the application carries only an id. Clicks arrive in pane coordinates,
 * become rows through the SRowsMetrics objects, and set a dirty flag that TakeRedraw later turns
 * into a frame.
 */
#include "devtools/debugger_windows/debugger_window_model.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "contracts/debuginfo/debug_file.h"
#include "devtools/debugger/debugger_state.h"
#include "devtools/debugger/value_text.h"
#include "devtools/debugger/variable_reader.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "platform/system/registry_store.h"

namespace debugger_windows {
namespace {

// Kept in the placement like a real coordinate, so whoever opens the window must translate it
// before using it as a position.
constexpr int32_t kDefaultPosition = INT32_MIN;  // the system picks the position

using platform::system::RegistryRoot;

}  // namespace

// A folder that cannot be read still becomes the current one, with an empty list, so Up works from
// there. path must not refer to an element of children, because that list is cleared before path
// is used for the listing.
void SFolderPicker::Enter(const std::string& path)
{
  folder = path;
  children.clear();
  std::error_code error;
  for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    // A separate code, so an entry whose type cannot be read is skipped and does not end the loop.
    std::error_code kindError;
    if (it->is_directory(kindError)) children.push_back(it->path().filename().string());
  }
  std::sort(children.begin(), children.end());
}

void SFolderPicker::Up()
{
  // A root is its own parent and a single relative name has an empty one; in both cases the picker
  // stays where it is.
  const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
  if (!parent.empty() && parent != std::filesystem::path(folder)) Enter(parent.string());
}

CDebuggerWindowModel::CDebuggerWindowModel() = default;

// The fallback applies only when the read fails: a stored 0 comes back as 0, not as the default.
int CDebuggerWindowModel::ReadSetting(const char* name, int fallback) const
{
  int32_t value = 0;
  return platform::system::RegistryReadInt(RegistryRoot::CurrentUser, kSettingsKey, name, value) ? value : fallback;
}

void CDebuggerWindowModel::WriteSetting(const char* name, int value) const
{
  platform::system::RegistryWriteInt(RegistryRoot::CurrentUser, kSettingsKey, name, value);
}

// Asks the shared state each time, while m_runStatePaused holds what SetPaused was last told. The
// click handlers use this one, Enabled uses the other.
bool CDebuggerWindowModel::Paused() const { return debugger::DebuggerState().paused; }

// Returns false with m_exists still false when a source does not load or the function tree cannot
// be built. It may be called on an open window: the old placement is stored first and read back
// further down.
bool CDebuggerWindowModel::Create()
{
  // A virtual call: in a derived window it runs that class's Destroy, so the old desktop window
  // closes before new state is built.
  Destroy();
  debugger::FillSourceTable(m_file);
  m_sources.clear();
  // Destroy returns early when no window exists, so the pointer into the tree is cleared here too,
  // before the workspace is reset.
  m_selectedFile = nullptr;
  const int count = m_file ? m_file->GetSourceCount() : 0;
  for (int i = 0; i < count; ++i) {
    IMemory* text = m_file->GetSourceText(i);
    const char* name = m_file->GetSourceName(i);
    CSourceInfo info;
    const char* bytes = text ? static_cast<const char*>(text->GetData()) : nullptr;
    size_t size = text && text->GetSize() > 0 ? size_t(text->GetSize()) : 0;
    // The text ends in a zero byte that is no part of the source.
    if (bytes && size > 0 && bytes[size - 1] == '\0') --size;
    // A missing name or text still gives an entry, which keeps an index in m_sources equal to the
    // debug file's source index.
    if (!info.Load(name ? name : "", bytes, size)) return false;
    m_sources.push_back(std::move(info));
  }
  m_workspace.Reset();
  m_workspace.FillFileTree();
  if (!m_workspace.FillFunctionTree(m_file)) {
    m_workspace.Reset();
    return false;
  }
  m_workspace.FillMethodTree(m_file);

  m_placement = {ReadSetting("WindowX", kDefaultPosition), ReadSetting("WindowY", kDefaultPosition),
                 ReadSetting("WindowWidth", 800), ReadSetting("WindowHeight", 600)};
  m_outer = CSplitterModel(ReadSetting("TabWndWidth", 160));
  m_tabs = CTabStripModel();
  // The order is fixed: the drawing layer shows the three trees on tabs 0 to 2 and the function
  // stack on the last.
  for (const char* caption : {"ﾌｧｲﾙ", "関数", "ﾒｿｯﾄﾞ", "関数ｽﾀｯｸ"}) {
    const std::string text = common::SJIS(caption);
    // Eight pixels per byte of code page 932, where a kanji takes two bytes and a half-width kana
    // one: "関数" gives 4 * 8 = 32, "関数ｽﾀｯｸ" gives 8 * 8 = 64.
    m_tabs.AddTab(text, int(text.size()) * 8);
  }
  m_caretColumn = m_caretRow = -1;
  m_highlightSource = m_highlightRow = -1;
  m_stackRows.clear();
  m_stackNames.clear();
  m_stackSelected = -1;
  m_status.clear();
  m_exists = true;
  SetPaused(Paused());
  // SetFontSize moves the mark only for 20, 16 and 12. A stored size of 18 is used for the rows
  // but leaves the mark on medium.
  m_fontRadio = debugger::kCmdFontMedium;
  SetFontSize(ReadSetting("FontSize", 16));
  LayoutSource();
  if (m_app) m_app->UpdateTitle(true);
  m_ticked = false;
  MarkDirty();
  return true;
}

// Does nothing when no window exists, so a second call does not write the settings again. The font
// size is missing here because SetFontSize stores it at each change.
void CDebuggerWindowModel::Destroy()
{
  if (!m_exists) return;
  m_exists = false;
  m_selectedFile = nullptr;
  m_workspace.Reset();
  m_condition.reset();
  m_picker.reset();
  WriteSetting("WindowX", m_placement.x);
  WriteSetting("WindowY", m_placement.y);
  WriteSetting("WindowWidth", m_placement.width);
  WriteSetting("WindowHeight", m_placement.height);
  WriteSetting("TabWndWidth", m_outer.Left());
}

void CDebuggerWindowModel::SetTitle(const std::string& title)
{
  if (title != m_title) MarkDirty();
  m_title = title;
}

void CDebuggerWindowModel::SetPaused(bool paused)
{
  m_runStatePaused = paused;
  MarkDirty();
}

// The range test relies on the numeric order of the command ids: those from kCmdResume to
// kCmdDeleteAllBreakPoints need a paused machine. An id added between them falls under the same
// rule.
bool CDebuggerWindowModel::Enabled(int id) const
{
  if (id == debugger::kCmdPause) return !m_runStatePaused;
  if (id >= debugger::kCmdResume && id <= debugger::kCmdDeleteAllBreakPoints) return m_runStatePaused;
  return true;
}

void CDebuggerWindowModel::SetFontSize(int size)
{
  m_fontSize = size;
  m_sourceRows.SetFontSize(size);
  m_bpRows.SetFontSize(size);
  WriteSetting("FontSize", size);
  if (size == 20) m_fontRadio = debugger::kCmdFontLarge;
  if (size == 16) m_fontRadio = debugger::kCmdFontMedium;
  if (size == 12) m_fontRadio = debugger::kCmdFontSmall;
  LayoutSource();
  MarkDirty();
}

// Works on the source that ItemRightClick left in workspaceSource.
void CDebuggerWindowModel::RepaintSources()
{
  m_workspace.SyncHidden(debugger::DebuggerState().workspaceSource);
  MarkDirty();
}

void CDebuggerWindowModel::Tick(uint32_t now)
{
  if (!m_exists) return;
  if (!m_ticked) {
    m_ticked = true;
    m_lastTick = now;
    return;
  }
  // Unsigned subtraction gives the elapsed time even when the millisecond counter wraps: now = 100
  // and m_lastTick = 4294967196 give 200, which is still too early.
  if (now - m_lastTick < kRefreshMs) return;
  m_lastTick = now;
  if (m_app) m_app->UpdateTitle(!Paused());
}

// A true result consumes the request, so the caller must draw. When the limit refuses, m_dirty
// stays set for a later call: after a frame at 1000, a change at 1010 is drawn from 1033 on.
bool CDebuggerWindowModel::TakeRedraw(uint32_t now)
{
  if (!m_dirty || (m_drawn && now - m_lastDraw < kMinRedrawMs)) return false;
  m_dirty = false;
  m_drawn = true;
  m_lastDraw = now;
  return true;
}

void CDebuggerWindowModel::Command(int id)
{
  debugger::SDebuggerState& state = debugger::DebuggerState();
  switch (id) {
  case debugger::kCmdExportSources: {
    std::error_code error;
    SFolderPicker picker;
    picker.Enter(std::filesystem::current_path(error).string());
    m_picker = std::move(picker);
    break;
  }
  case debugger::kCmdToggleBreakPoint:
  case debugger::kCmdRunToCursor: {
    uint32_t address = 0;
    debugger::CBreakPointList* list = BreakPoints();
    if (!list || m_caretRow < 0 || m_caretColumn < 0 || !m_file) break;
    const int source = state.viewedSource;
    // A line without an address has no place to stop, so nothing is toggled and run to cursor does
    // not resume.
    if (!m_file->GetLineAddress(source, m_caretRow, address)) break;
    // Toggle would remove an existing breakpoint, so run to cursor toggles only when the line has
    // none.
    if (id == debugger::kCmdToggleBreakPoint || !list->Has(source, m_caretRow))
      list->Toggle(source, m_caretRow, address);
    if (id == debugger::kCmdRunToCursor && m_app) m_app->OnCommand(debugger::kCmdResume);
    break;
  }
  case debugger::kCmdEditCondition: {
    debugger::CBreakPointList* list = BreakPoints();
    debugger::CBreakPoint* point = list ? list->SelectedPoint() : nullptr;
    if (!point) break;
    m_condition.emplace(point->Mode(), point->ConditionText());
    m_condition->OnInitDialog();
    // Index, source and line are kept together, since the index alone may name another breakpoint
    // when the dialog ends.
    m_conditionTarget = list->Selected();
    m_conditionSource = point->Source();
    m_conditionLine = point->Line();
    break;
  }
  default:
    if (m_app)
      m_app->OnCommand(id);
    else if (id == debugger::kCmdClose)
      Destroy();
    break;
  }
  MarkDirty();
}

void CDebuggerWindowModel::ConditionDialogCommand(int id)
{
  if (!m_condition) return;
  m_condition->OnCommand(id);
  if (!m_condition->ended) return;
  debugger::CBreakPointList* list = BreakPoints();
  // The list may have changed while the dialog was open: the breakpoint is looked up again.
  debugger::CBreakPoint* point = nullptr;
  // If the third of five breakpoints goes away meanwhile, index 2 names the former fourth. Its
  // source or line differs, so point stays null and the edit is dropped.
  if (list && m_conditionTarget >= 0 && m_conditionTarget < list->Count()) {
    debugger::CBreakPoint& candidate = list->At(m_conditionTarget);
    if (candidate.Source() == m_conditionSource && candidate.Line() == m_conditionLine) point = &candidate;
  }
  if (point && m_condition->result == 1) {
    point->SetMode(m_condition->mode);
    point->UpdateDisplayText();
    point->SetCondition(m_condition->text);
  }
  m_condition.reset();
  MarkDirty();
}

// The choice is stored before the command is sent, so that TakeChosenFolder can hand it out during
// the export. The command goes straight to the application, since Command would open the picker
// again. The last reset discards a choice that was not fetched, keeping it out of a later export.
void CDebuggerWindowModel::AcceptFolder()
{
  if (!m_picker) return;
  m_chosenFolder = m_picker->folder;
  m_picker.reset();
  if (m_app) m_app->OnCommand(debugger::kCmdExportSources);
  m_chosenFolder.reset();
}

bool CDebuggerWindowModel::TakeChosenFolder(std::string& folder)
{
  if (!m_chosenFolder) return false;
  folder = *m_chosenFolder;
  m_chosenFolder.reset();
  return true;
}

const CSourceInfo* CDebuggerWindowModel::ViewedSource() const
{
  const int viewed = debugger::DebuggerState().viewedSource;
  return viewed >= 0 && viewed < SourceCount() ? &m_sources[size_t(viewed)] : nullptr;
}

int CDebuggerWindowModel::ViewedRowCount() const
{
  const CSourceInfo* source = ViewedSource();
  return source ? source->LineCount() : 0;
}

int CDebuggerWindowModel::ViewedColumnCount() const
{
  const CSourceInfo* source = ViewedSource();
  return source && source->Columns() > 0 ? source->Columns() : 80;
}

// m_laidOutSource records which source the scroll range belongs to; ShowLine and ShowStack compare
// with it to avoid a needless layout. The pane has its default size until the drawing layer
// measures it.
void CDebuggerWindowModel::LayoutSource()
{
  m_laidOutSource = debugger::DebuggerState().viewedSource;
  m_sourceRows.Layout(ViewedRowCount(), ViewedColumnCount(), m_sourcePane.width, m_sourcePane.height);
  debugger::CBreakPointList* list = BreakPoints();
  if (list) m_bpRows.Layout(list->Count(), int(list->LongestDisplayText()), 200, m_sourcePane.height);
}

void CDebuggerWindowModel::ShowLine(int source, int line)
{
  debugger::SDebuggerState& state = debugger::DebuggerState();
  m_highlightSource = source;
  m_highlightRow = line - 1;
  state.viewedSource = source;
  if (!m_exists) return;
  if (m_laidOutSource != source) LayoutSource();
  m_sourceRows.EnsureVisible(line - 1, m_sourcePane.height);
  MarkDirty();
}

// With follow the view moves to the paused line; without it only the stack rows change. shownLine
// counts from 0, unlike the line given to ShowLine, so it goes to EnsureVisible unchanged.
void CDebuggerWindowModel::ShowStack(const debugger::CFuncStackInfo& stack, bool follow)
{
  debugger::SDebuggerState& state = debugger::DebuggerState();
  if (follow) {
    state.viewedSource = state.shownSource;
    if (m_exists) {
      if (m_laidOutSource != state.viewedSource) LayoutSource();
      m_sourceRows.EnsureVisible(state.shownLine, m_sourcePane.height);
    }
    if (STreeNode* item =
            m_workspace.FileItemReachable(state.shownSource) ? m_workspace.FileItem(state.shownSource) : nullptr) {
      m_selectedFile = item;
    }
  }
  m_stackRows = stack.displayNames;
  // Parallel to m_stackRows: the rows show display names, and clicks look the function up by the
  // name at the same index.
  m_stackNames = stack.names;
  MarkDirty();
}

// The order of the tests is the priority: a paused line that also has a breakpoint looks paused.
CDebuggerWindowModel::ERowLook CDebuggerWindowModel::RowLook(int row) const
{
  const debugger::SDebuggerState& state = debugger::DebuggerState();
  const int viewed = state.viewedSource;
  if (viewed == state.shownSource && row == state.shownLine) return ERowLook::Paused;
  if (viewed == m_highlightSource && row == m_highlightRow) return ERowLook::Highlighted;
  debugger::CBreakPointList* list = BreakPoints();
  if (list && list->Has(viewed, row)) return ERowLook::BreakPoint;
  return ERowLook::Plain;
}

void CDebuggerWindowModel::SetCaretFromPoint(int x, int y)
{
  m_caretColumn = m_sourceRows.ColumnAt(x);
  m_caretRow = m_sourceRows.RowAt(y);
  m_status = Format(common::SJIS("%d行"), m_caretRow + 1);
  MarkDirty();
}

void CDebuggerWindowModel::SourceClick(int x, int y)
{
  if (!Paused()) return;
  SetCaretFromPoint(x, y);
}

std::vector<SMenuItem> CDebuggerWindowModel::SourceRightClick(int x, int y)
{
  if (!Paused()) return {};
  SetCaretFromPoint(x, y);
  debugger::SDebuggerState& state = debugger::DebuggerState();
  state.cursorSource = state.viewedSource;
  state.cursorLine = m_caretRow + 1;
  return {{debugger::kCmdToggleBreakPoint, common::SJIS("ﾌﾞﾚｲｸﾎﾟｲﾝﾄの挿入/削除(&I)")},
          {debugger::kCmdRunToCursor, common::SJIS("ﾌﾞﾚｲｸﾎﾟｲﾝﾄを挿入して実行(&R)")},
          {0, ""},
          {debugger::kCmdOpenInIde, common::SJIS("ｿｰｽﾌｧｲﾙを開く(&F)")}};
}

namespace {
std::function<void(int, int)>& VariableJump()
{
  // Built on first use, so the jump can be set during start-up whatever the order of static
  // initialisation across files.
  static std::function<void(int, int)> jump;
  return jump;
}
}  // namespace

void SetVariableJump(std::function<void(int page, int index)> jump) { VariableJump() = std::move(jump); }

bool CDebuggerWindowModel::SourceDoubleClick(int x, int y)
{
  if (!Paused()) return false;
  SetCaretFromPoint(x, y);
  MarkDirty();
  const int i = VariableAt(x, y);
  // VariableAt gives -1 without a debug file, so m_file is not null when i is valid.
  IDebugFileVarSource* ref = i >= 0 ? m_file->GetVarSource(debugger::DebuggerState().viewedSource, i) : nullptr;
  if (!ref || !m_app || !VariableJump()) return false;
  const debugger::CTokenResult value = ReadVarSource(debugger::ToVarSourceRecord(*ref), &m_app->VM());
  const int code = value.type.code;
  if (!value.valid || code == 2 || code == 3 || code == 4 || code == 48) return false;
  VariableJump()(value.page, value.index);
  return true;
}

int CDebuggerWindowModel::VariableAt(int x, int y) const
{
  const int viewed = debugger::DebuggerState().viewedSource;
  if (!m_file || viewed < 0 || viewed >= m_file->GetVarSourceListCount()) return -1;
  const int cell = m_sourceRows.ColumnWidth();
  const int h = m_sourceRows.horizontal.position * cell;
  const int rowHeight = m_sourceRows.RowHeight();
  const int count = m_file->GetVarSourceCount(viewed);
  for (int i = 0; i < count; ++i) {
    IDebugFileVarSource* ref = m_file->GetVarSource(viewed, i);
    if (!ref) continue;
    const debugger::SVarSourceRecord record = debugger::ToVarSourceRecord(*ref);
    const int left = record.startColumn * cell - SRowsMetrics::kLeftMargin - h;
    const int right = record.endColumn * cell - SRowsMetrics::kLeftMargin - h;
    const int top = (record.line - m_sourceRows.vertical.position) * rowHeight;
    if (x >= left && x < right && y >= top && y < top + rowHeight) return i;
  }
  return -1;
}

std::optional<CDebuggerWindowModel::SBalloon> CDebuggerWindowModel::BalloonAt(int x, int y) const
{
  const int i = VariableAt(x, y);
  if (i < 0) return std::nullopt;
  IDebugFileVarSource* ref = m_file->GetVarSource(debugger::DebuggerState().viewedSource, i);
  if (!ref) return std::nullopt;
  const debugger::SVarSourceRecord record = debugger::ToVarSourceRecord(*ref);
  static constexpr int kColours[] = {1, 2, 3, 4};
  // Kinds 0 to 3 select colours 1 to 4 and any other kind colour 0, so the drawing layer's colour
  // table needs these five entries.
  const int colour = record.kind >= 0 && record.kind <= 3 ? kColours[record.kind] : 0;
  const debugger::CDebugVM* context = m_app ? &m_app->VM() : nullptr;
  return SBalloon{DescribeVariable(ReadVarSource(record, context)), colour};
}

void CDebuggerWindowModel::BreakPointClick(int x, int y)
{
  (void)x;
  debugger::CBreakPointList* list = BreakPoints();
  if (!list || !Paused()) return;
  list->Select(m_bpRows.RowAt(y));
  MarkDirty();
  if (debugger::CBreakPoint* point = list->SelectedPoint()) ShowLine(point->Source(), point->Line() + 1);
}

// Works while the machine runs too. The row is selected first because the popup's commands carry
// no row; outside the list only the delete-all entry is offered.
std::vector<SMenuItem> CDebuggerWindowModel::BreakPointRightClick(int x, int y)
{
  (void)x;
  debugger::CBreakPointList* list = BreakPoints();
  if (!list) return {};
  const int row = m_bpRows.RowAt(y);
  list->Select(row);
  MarkDirty();
  std::vector<SMenuItem> items;
  if (row >= 0 && row < list->Count()) {
    items = {{debugger::kCmdToggleEnabled, common::SJIS("一時停止/再開(&P)")},
             {debugger::kCmdEditCondition, common::SJIS("条件の設定...(&C)")},
             {0, ""},
             {debugger::kCmdDeleteBreakPoint, common::SJIS("削除(&D)")}};
  }
  items.push_back({debugger::kCmdDeleteAllBreakPoints, common::SJIS("全削除(&A)")});
  return items;
}

namespace {

// The source index and line of a function named on the stack; false when unknown.
bool FunctionPosition(IDebugFile* file, const std::string& name, int& source, int& line)
{
  IDebugFileFunction* function = file ? file->FindFunction(name.c_str()) : nullptr;
  if (!function) return false;
  const char* text = function->GetText();
  // The function's text serves as its path. The first element is dropped before the lookup, and a
  // negative index means the source is unknown.
  source = debugger::DebuggerState().FindSourceFile(common::SkipFirstPathElement(text ? text : ""));
  line = function->GetValue();
  return source >= 0;
}

}  // namespace

// While the machine runs, a click clears the selection. While paused, the row stays selected even
// if its function has no known source, and then the view does not move.
void CDebuggerWindowModel::StackClick(int x, int y)
{
  (void)x;
  MarkDirty();
  if (!Paused()) {
    m_stackSelected = -1;
    return;
  }
  m_stackSelected = m_stackRowsMetrics.RowAt(y);
  if (m_stackSelected < 0 || m_stackSelected >= int(m_stackNames.size())) return;
  int source = -1, line = 0;
  if (FunctionPosition(m_file, m_stackNames[size_t(m_stackSelected)], source, line)) ShowLine(source, line);
}

// Selects the row only when its function has a known source, and leaves the viewed source alone.
std::vector<SMenuItem> CDebuggerWindowModel::StackRightClick(int x, int y)
{
  (void)x;
  MarkDirty();
  if (!Paused()) {
    m_stackSelected = -1;
    return {};
  }
  const int row = m_stackRowsMetrics.RowAt(y);
  if (row < 0 || row >= int(m_stackNames.size())) return {};
  int source = -1, line = 0;
  if (!FunctionPosition(m_file, m_stackNames[size_t(row)], source, line)) return {};
  debugger::DebuggerState().cursorSource = source;
  debugger::DebuggerState().cursorLine = line;
  m_stackSelected = row;
  return {{debugger::kCmdOpenInIde, common::SJIS("ｿｰｽﾌｧｲﾙを開く(&F)")}};
}

void CDebuggerWindowModel::SelectItem(const STreeNode& node)
{
  int source = -1, line = 0;
  if (!Paused() || node.kind != kNodeFile || !CWorkspaceModel::Target(node, source, line)) return;
  debugger::SDebuggerState& state = debugger::DebuggerState();
  if (source == state.viewedSource) return;
  state.viewedSource = source;
  LayoutSource();
  MarkDirty();
}

// Unlike SelectItem, this tests neither the pause nor the kind of node: an item with a target is
// shown while the machine runs too.
bool CDebuggerWindowModel::ActivateItem(const STreeNode& node)
{
  int source = -1, line = 0;
  if (!CWorkspaceModel::Target(node, source, line)) return false;
  ShowLine(source, line);
  return true;
}

// The chosen command passes on only its id, so the item's source and line are left in the shared
// state before the popup opens.
std::vector<SMenuItem> CDebuggerWindowModel::ItemRightClick(const STreeNode& node)
{
  int source = -1, line = 0;
  if (!CWorkspaceModel::Target(node, source, line)) return {};
  debugger::SDebuggerState& state = debugger::DebuggerState();
  state.workspaceSource = source;
  state.cursorSource = source;
  state.cursorLine = line;
  std::vector<SMenuItem> items;
  if (node.kind == kNodeFile) {
    items.push_back({debugger::kCmdToggleSourceShown, common::SJIS("ｿｰｽ表示/非表示(&S)")});
    items.push_back({0, ""});
  }
  items.push_back({debugger::kCmdOpenInIde, common::SJIS("ｿｰｽﾌｧｲﾙを開く(&F)")});
  return items;
}

}  // namespace debugger_windows
