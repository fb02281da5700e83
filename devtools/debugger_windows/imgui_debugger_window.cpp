/*
 * Shows the debugger model in an SDL window with OpenGL and Dear ImGui contexts of its own. Create
 * builds the model first and then the window; Destroy hands the window's placement to the model
 * before both close. SDL events reach Watch, which feeds them to ImGui and marks the model dirty,
 * and Pump draws a frame when the model allows one. DrawFrame describes the whole interface anew,
 * and clicks found while drawing go straight back to the model. Contexts are switched through
 * CContextScope, so that the game finds its own current again afterwards.
 */
#include "devtools/debugger_windows/imgui_debugger_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "devtools/debugger/debugger_state.h"
#include "devtools/debugger_windows/imgui_context_scope.h"
#include "devtools/debugger_windows/imgui_tool_font.h"
#include "devtools/debugger_windows/source_rows_drawer.h"
#include "foundation/common/sjis.h"

namespace debugger_windows {
namespace {

// ImGui draws UTF-8; every text of the debugger is code page 932.
std::string U(std::string_view sjis) { return common::ToUtf8(sjis); }

// Menu captions without their "&" marks.
std::string Caption(const char* sjis)
{
  std::string text = U(sjis);
  const size_t amp = text.find("(&");
  // Removes the mark with its brackets. In UTF-8 "閉じる(&C)" has the "(" at byte 9 and the ")" at
  // byte 12, so 12 - 9 + 1 = 4 bytes go and "閉じる" remains.
  if (amp != std::string::npos && amp + 3 < text.size() + 1) text.erase(amp, text.find(')', amp) - amp + 1);
  return text;
}

ImU32 Rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

// The mouse in a pane's client coordinates; (-1, -1) while there is no mouse position.
void MouseIn(const ImVec2& origin, int& x, int& y)
{
  x = y = -1;
  if (!ImGui::IsMousePosValid()) return;
  x = int(ImGui::GetIO().MousePos.x - origin.x);
  y = int(ImGui::GetIO().MousePos.y - origin.y);
}

struct SToolButton {
  int id;
  const char* text;
};
// The tool bar's buttons; 0 is a separator.
const SToolButton kToolBar[] = {{debugger::kCmdPause, "一時停止"},
                                {debugger::kCmdResume, "再開"},
                                {debugger::kCmdStep, "ｽﾃｯﾌﾟ"},
                                {debugger::kCmdLineStep, "1行ｽﾃｯﾌﾟ"},
                                {debugger::kCmdLineStepNoSystem, "1行ｽﾃｯﾌﾟ(System無視)"},
                                {debugger::kCmdRunToEnd, "関数終了まで実行"},
                                {debugger::kCmdNextLine, "次の行まで実行"},
                                {0, nullptr},
                                {debugger::kCmdToggleBreakPoint, "ﾌﾞﾚｰｸﾎﾟｲﾝﾄの挿入/削除"},
                                {debugger::kCmdDeleteAllBreakPoints, "全てのﾌﾞﾚｰｸﾎﾟｲﾝﾄの削除"}};

// Parallel to kToolBar, with an empty string in the separator's place; an entry added to one table
// needs its partner at the same position in the other.
const char* const kToolGlyphs[] = {"||", ">", "s", "1", "1s", "}", "n", "", "B", "X"};

// The splitter bar just drawn: the drag starts on its press, follows the mouse while the
// left button alone is down and ends on the release.
void FollowSplitter(CSplitterModel& split, float mouseX, int clientWidth)
{
  // Without a valid mouse position the bar's own place is used, so the splitter does not jump. The
  // ImGui item queries below refer to the last item drawn, so this must be called right after the
  // bar's button.
  const int x = ImGui::IsMousePosValid() ? int(mouseX) : split.Left();
  if (ImGui::IsItemActivated()) split.ButtonDown();
  if (ImGui::IsItemActive()) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool leftAlone = io.MouseDown[0] && !io.MouseDown[1] && !io.MouseDown[2] && !io.KeyCtrl && !io.KeyShift;
    split.MouseMove(x, clientWidth, leftAlone);
  }
  if (ImGui::IsItemDeactivated()) split.ButtonUp(x, clientWidth);
  if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
}

}  // namespace

// Releases only the window and its contexts; saving the placement is the work of Destroy.
CImGuiDebuggerWindow::~CImGuiDebuggerWindow() { CloseWindow(); }

bool CImGuiDebuggerWindow::Create()
{
  if (!CDebuggerWindowModel::Create()) return false;
  // The result is not needed: when no desktop window can be opened, the model still exists and
  // works without one.
  OpenWindow();
  return true;
}

// The placement must be read while the window is still there and before the model's Destroy, which
// writes it to the settings.
void CImGuiDebuggerWindow::Destroy()
{
  if (m_window) {
    int x = 0, y = 0, w = 0, h = 0;
    // The size of a maximised or minimised window is not the one to restore, so the placement
    // recorded earlier is kept in that case.
    if (!(SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
      SDL_GetWindowPosition(m_window, &x, &y);
      SDL_GetWindowSize(m_window, &w, &h);
      SetPlacement({x, y, w, h});
    }
  }
  CDebuggerWindowModel::Destroy();
  // Pointed into the trees that the model has just dropped.
  m_treeSelection = nullptr;
  CloseWindow();
}

void CImGuiDebuggerWindow::Activate()
{
  CDebuggerWindowModel::Activate();
  if (m_window) SDL_RaiseWindow(m_window);
}

// The model keeps the title even without a window, and OpenWindow uses it when one is created
// later.
void CImGuiDebuggerWindow::SetTitle(const std::string& title)
{
  CDebuggerWindowModel::SetTitle(title);
  if (m_window) SDL_SetWindowTitle(m_window, U(title).c_str());
}

// Nothing is rebuilt here: BuildFont notices the new size at the start of the next frame.
void CImGuiDebuggerWindow::SetFontSize(int size) { CDebuggerWindowModel::SetFontSize(size); }

// Returns true at once when the window is already open. On failure no window or context is left
// behind.
bool CImGuiDebuggerWindow::OpenWindow()
{
  if (m_window) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL's dummy driver has no real display, so the debugger runs as a bare model there.
  if (!driver || std::strcmp(driver, "dummy") == 0) return false;
  // Changes nothing on entry, but remembers the current contexts. SDL_GL_CreateContext and
  // SetCurrentContext below replace them, and the destructor puts them back on each return path.
  CContextScope keep(nullptr, nullptr, ImGui::GetCurrentContext());
  const SPlacement place = Placement();
  const int x = place.x == INT32_MIN ? int(SDL_WINDOWPOS_UNDEFINED) : place.x;
  const int y = place.y == INT32_MIN ? int(SDL_WINDOWPOS_UNDEFINED) : place.y;
  m_window = SDL_CreateWindow(U(Title()).c_str(), x, y, place.width > 0 ? place.width : 800,
                              place.height > 0 ? place.height : 600, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!m_window) return false;
  m_gl = SDL_GL_CreateContext(m_window);
  if (!m_gl) {
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    return false;
  }
  m_imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(m_imgui);
  // Keeps ImGui from writing its layout file; placement and splitter are stored by the model.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(m_window, m_gl);
  ImGui_ImplOpenGL3_Init("#version 130");
  // The new ImGui context starts without the tool font, so the first frame must build it.
  m_builtFontSize = 0;
  // Registered last, when the window and both contexts that Watch relies on exist. CloseWindow
  // must remove it with the same function and pointer.
  SDL_AddEventWatch(&CImGuiDebuggerWindow::Watch, this);
  MarkDirty();
  return true;
}

// The watch goes first, so events raised while the window is destroyed do not reach this object.
// m_font is cleared because the font belonged to the ImGui context, and a null font makes
// BuildFont load it again.
void CImGuiDebuggerWindow::CloseWindow()
{
  if (!m_window) return;
  SDL_DelEventWatch(&CImGuiDebuggerWindow::Watch, this);
  DestroyToolWindow(m_window, m_gl, m_imgui);
  m_font = nullptr;
}

// SDL calls this for events of every window as they are queued, and ignores the result of a watch.
// Only event types with a window id are looked at, and only those of this window go further.
int CImGuiDebuggerWindow::Watch(void* self, SDL_Event* event)
{
  auto* tool = static_cast<CImGuiDebuggerWindow*>(self);
  // m_closing shuts out events that arrive while the close command is still running.
  if (!tool->m_window || tool->m_closing) return 0;
  const uint32_t id = SDL_GetWindowID(tool->m_window);
  uint32_t eventWindow = 0;
  switch (event->type) {
  case SDL_WINDOWEVENT: eventWindow = event->window.windowID; break;
  case SDL_MOUSEMOTION: eventWindow = event->motion.windowID; break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: eventWindow = event->button.windowID; break;
  case SDL_MOUSEWHEEL: eventWindow = event->wheel.windowID; break;
  case SDL_KEYDOWN:
  case SDL_KEYUP: eventWindow = event->key.windowID; break;
  case SDL_TEXTINPUT: eventWindow = event->text.windowID; break;
  default: return 0;
  }
  if (eventWindow != id) return 0;
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE) {
    // The close box closes the debugger only; the game's pump ignores this window's events.
    tool->m_closing = true;
    // May destroy the window and its contexts, so nothing but the flag is touched afterwards. The
    // object itself must outlive this call.
    tool->Command(debugger::kCmdClose);
    tool->m_closing = false;
    return 0;
  }
  {
    // Only the ImGui context is switched: with a null window the scope leaves GL as it is, and
    // handling an event draws nothing.
    CContextScope scope(nullptr, nullptr, tool->m_imgui);
    ImGui_ImplSDL2_ProcessEvent(event);
  }
  tool->MarkDirty();
  return 0;
}

void CImGuiDebuggerWindow::Pump()
{
  const uint32_t now = SDL_GetTicks();
  Tick(now);
  // The window is tested first, because TakeRedraw clears the dirty flag and the request would be
  // lost without a window to draw in.
  if (m_window && TakeRedraw(now)) DrawFrame();
}

// Draws regardless of the dirty flag and the redraw limit, and leaves both unchanged for the next
// Pump.
bool CImGuiDebuggerWindow::DrawNow()
{
  if (!m_window) return false;
  DrawFrame();
  return true;
}

bool CImGuiDebuggerWindow::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height)
{
  if (!m_window) return false;
  DrawFrame(&rgba, &width, &height);
  return true;
}

// Must run before ImGui::NewFrame, since the font atlas cannot change during a frame. A size
// picked in the menu therefore shows from the next frame on.
void CImGuiDebuggerWindow::BuildFont()
{
  if (m_builtFontSize == FontSize() && m_font) return;
  m_font = BuildToolFont(FontSize());
  m_builtFontSize = FontSize();
}

// The panes are laid out from left to right: tabs, outer bar, source, inner bar, breakpoints, with
// the status line below. The three read-back pointers are given together or not at all.
void CImGuiDebuggerWindow::DrawFrame(std::vector<uint8_t>* readBack, int* readWidth, int* readHeight)
{
  CContextScope scope(m_window, m_gl, m_imgui);
  BuildFont();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The one ImGui window covers the whole desktop window, so position and size are set again in
  // each frame to follow a resize.
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::Begin("debugger", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_MenuBar |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  DrawMenus();
  DrawToolBar();
  const float statusHeight = ImGui::GetFrameHeight();
  const ImVec2 area = ImGui::GetContentRegionAvail();
  const float height = area.y - statusHeight;
  const int total = int(area.x);
  CSplitterModel& outer = OuterSplitter();
  // Setting the bar to its present place again lets the splitter adapt to the current width before
  // the panes use it.
  outer.ResizeTo(outer.Left(), total);
  DrawTabs(float(outer.Left()), height);
  ImGui::SameLine(0.0f, 0.0f);
  ImGui::InvisibleButton("outer-split", ImVec2(float(CSplitterModel::kGap), height));
  FollowSplitter(outer, ImGui::GetIO().MousePos.x - viewport->Pos.x, total);
  ImGui::SameLine(0.0f, 0.0f);
  const int rightWidth = outer.RightWidth(total);
  CSplitterModel& inner = InnerSplitter();
  inner.ResizeTo(inner.Left(), rightWidth);
  DrawSourceView(float(inner.Left()), height);
  ImGui::SameLine(0.0f, 0.0f);
  const float innerX = ImGui::GetCursorScreenPos().x;
  ImGui::InvisibleButton("inner-split", ImVec2(float(CSplitterModel::kGap), height));
  // innerX is the bar's left edge, so subtracting Left() gives the left edge of the source pane,
  // and the mouse is measured from there. With innerX 700 and Left() 400 the pane starts at 300,
  // and a mouse at 720 gives 420.
  FollowSplitter(inner, ImGui::GetIO().MousePos.x - (innerX - float(inner.Left())), rightWidth);
  ImGui::SameLine(0.0f, 0.0f);
  DrawBreakPoints(float(inner.RightWidth(rightWidth)), height);
  ImGui::TextUnformatted(U(StatusText()).c_str());
  // Called outside the child panes, so the popups belong to the main window.
  DrawPopups();
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::Render();
  int width = 0, h = 0;
  // The drawable size is in pixels and can exceed the window size on a high-density display, so
  // the viewport uses this one.
  SDL_GL_GetDrawableSize(m_window, &width, &h);
  glViewport(0, 0, width, h);
  glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (readBack && width > 0 && h > 0) {
    std::vector<uint8_t> rows(size_t(width) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Must come before the swap, after which the back buffer's content is undefined.
    glReadPixels(0, 0, width, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run from the bottom.
    readBack->resize(rows.size());
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < h; ++y) {
      // With 800 by 600 pixels a row has 3200 bytes, and output row 0 is copied from GL row 599.
      std::copy_n(rows.begin() + std::ptrdiff_t(size_t(h - 1 - y) * stride), stride,
                  readBack->begin() + std::ptrdiff_t(size_t(y) * stride));
    }
    *readWidth = width;
    *readHeight = h;
  }
  SDL_GL_SwapWindow(m_window);
}

void CImGuiDebuggerWindow::DrawMenus()
{
  if (!ImGui::BeginMenuBar()) return;
  // A radio entry shows its mark when its id is the one FontRadio reports; a disabled entry cannot
  // be chosen, so its command is not sent.
  auto item = [this](int id, const char* text, bool radio = false) {
    if (ImGui::MenuItem(Caption(common::SJIS(text)).c_str(), nullptr, radio && FontRadio() == id, Enabled(id))) {
      Command(id);
    }
  };
  if (ImGui::BeginMenu(Caption(common::SJIS("ﾌｧｲﾙ(&F)")).c_str())) {
    item(debugger::kCmdExportSources, "ｿｰｽｺｰﾄﾞを出力(&S)");
    ImGui::Separator();
    item(debugger::kCmdClose, "閉じる(&C)");
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(Caption(common::SJIS("VM(&V)")).c_str())) {
    item(debugger::kCmdPause, "一時停止(&P)");
    item(debugger::kCmdResume, "再開(&R)");
    item(debugger::kCmdStep, "ｽﾃｯﾌﾟ実行(&S)");
    item(debugger::kCmdLineStep, "一行ｽﾃｯﾌﾟ実行(&O)");
    item(debugger::kCmdLineStepNoSystem, "一行ｽﾃｯﾌﾟ実行(System無視)");
    item(debugger::kCmdRunToEnd, "関数終了まで実行(&F)");
    item(debugger::kCmdNextLine, "次の行まで実行(&N)");
    item(debugger::kCmdNextLineNoSystem, "次の行まで実行(System無視)");
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(Caption(common::SJIS("ﾌﾞﾚｲｸﾎﾟｲﾝﾄ(&B)")).c_str())) {
    item(debugger::kCmdToggleBreakPoint, "ﾌﾞﾚｲｸﾎﾟｲﾝﾄの挿入/削除(&I)");
    item(debugger::kCmdDeleteAllBreakPoints, "全てのﾌﾞﾚｲｸﾎﾟｲﾝﾄの削除(&A)");
    item(debugger::kCmdRunToCursor, "ﾌﾞﾚｲｸﾎﾟｲﾝﾄを挿入して実行(&R)");
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(Caption(common::SJIS("表示(&V)")).c_str())) {
    if (ImGui::BeginMenu(Caption(common::SJIS("ﾌｫﾝﾄｻｲｽﾞ(&F)")).c_str())) {
      item(debugger::kCmdFontLarge, "大(&B)", true);
      item(debugger::kCmdFontMedium, "中(&N)", true);
      item(debugger::kCmdFontSmall, "小(&S)", true);
      ImGui::EndMenu();
    }
    ImGui::EndMenu();
  }
  ImGui::EndMenuBar();
}

void CImGuiDebuggerWindow::DrawToolBar()
{
  int index = 0;
  for (const SToolButton& button : kToolBar) {
    const char* glyph = kToolGlyphs[index++];
    // index has already moved on, so each button after the first continues the same line.
    if (index > 1) ImGui::SameLine();
    if (button.id == 0) {
      ImGui::TextUnformatted("|");
      continue;
    }
    ImGui::BeginDisabled(!Enabled(button.id));
    // The id keeps the buttons apart for ImGui even if two glyphs should be equal.
    ImGui::PushID(button.id);
    if (ImGui::Button(glyph)) Command(button.id);
    // Disabled buttons show their tooltip too, since the glyphs alone say little.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", U(common::SJIS(button.text)).c_str());
    ImGui::PopID();
    ImGui::EndDisabled();
  }
}

// Draws the children of node, not node itself, and calls itself for each open child. The trees
// must not be rebuilt while this runs, because it holds pointers to their nodes.
void CImGuiDebuggerWindow::DrawTree(STreeNode& node)
{
  for (auto& child : node.children) {
    // Every item has the label "node", so the address of the child is what tells them apart. It
    // also keeps an item's open state when its text changes.
    ImGui::PushID(child.get());
    // An empty folder or struct still counts as a branch and keeps its arrow.
    const bool leaf = child->children.empty() && child->kind != kNodeFolder && child->kind != kNodeStruct;
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick;
    // A leaf pushes nothing on the tree stack, which is why TreePop below is called only for open
    // items that are not leaves.
    if (leaf) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    // The user's own choice wins; the file that follows the paused line is marked only while
    // nothing has been chosen.
    if (child.get() == m_treeSelection || (!m_treeSelection && child.get() == SelectedFile()))
      flags |= ImGuiTreeNodeFlags_Selected;
    if (child->hidden) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx("node", flags, "%s", U(child->text).c_str());
    if (child->hidden) ImGui::PopStyleColor();
    if (!leaf) child->expanded = open;
    // The right button selects as well, so the item under the popup is the marked one.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) || ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
      m_treeSelection = child.get();
      SelectItem(*child);
    }
    // A double click counts on the selected item only.
    if (child.get() == m_treeSelection && ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
      ActivateItem(*child);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) OpenPopup(ItemRightClick(*child));
    if (open && !leaf) {
      DrawTree(*child);
      ImGui::TreePop();
    }
    ImGui::PopID();
  }
}

void CImGuiDebuggerWindow::DrawTabs(float width, float height)
{
  ImGui::BeginChild("tabs", ImVec2(width, height), true);
  if (ImGui::BeginTabBar("tabbar")) {
    STreeNode* trees[] = {&Workspace().Files(), &Workspace().Functions(), &Workspace().Methods()};
    // BeginTabItem is true only for the tab on show, so the contents of the others are not drawn.
    for (int i = 0; i < Tabs().Count(); ++i) {
      if (!ImGui::BeginTabItem(U(Tabs().Caption(i)).c_str())) continue;
      Tabs().Select(i);
      if (i < 3) {
        // Enter activates the selected item when pressed while the tree had the focus.
        const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows);
        const int enter = ImGui::GetKeyIndex(ImGuiKey_Enter);
        if (focused && !m_treeFocused) m_treeKeys.FocusGained(ImGui::IsKeyDown(enter));
        // Remembering the focus of the last frame lets the line above catch the moment it arrives.
        m_treeFocused = focused;
        if (focused && ImGui::IsKeyPressed(enter, false)) m_treeKeys.KeyDown();
        // KeyUp stands before the focus test, so it hears of the release even when the focus has
        // gone elsewhere. The item is activated on the release, not on the press.
        if (ImGui::IsKeyReleased(enter) && m_treeKeys.KeyUp() && focused && m_treeSelection) {
          ActivateItem(*m_treeSelection);
        }
        DrawTree(*trees[i]);
      } else {
        const float rowHeight = float(StackRowsMetrics().RowHeight());
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        for (size_t r = 0; r < StackRows().size(); ++r) {
          // The same function can be on the stack more than once, so the row number gives each
          // line its own id.
          ImGui::PushID(int(r));
          // ImGui's default vertical item spacing adds the 4 pixels again. Rows thus repeat at
          // exactly rowHeight, which the y handed to StackClick depends on.
          if (ImGui::Selectable(U(StackRows()[r]).c_str(), StackSelection() == int(r), 0, ImVec2(0, rowHeight - 4))) {
            StackClick(0, int(ImGui::GetIO().MousePos.y - origin.y));
          }
          if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
            OpenPopup(StackRightClick(0, int(ImGui::GetIO().MousePos.y - origin.y)));
          }
          ImGui::PopID();
        }
      }
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  ImGui::EndChild();
}

void CImGuiDebuggerWindow::DrawSourceView(float width, float height)
{
  ImGui::BeginChild("source", ImVec2(width, height), true,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  SPaneSize& pane = SourcePane();
  // The layout is repeated only when the measured pane differs from the stored one, on a resize or
  // a splitter move.
  if (pane.width != int(size.x) || pane.height != int(size.y)) {
    pane = {int(size.x), int(size.y)};
    LayoutSource();
  }
  SRowsMetrics& rows = SourceRows();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const int rowHeight = rows.RowHeight();
  const int top = rows.vertical.position;
  if (const CSourceInfo* source = ViewedSource()) {
    DrawSourceRows(*draw, ImGui::GetFont(), origin.x, origin.y, size.x, size.y, *source, rows, [this](int row) {
      const ERowLook look = RowLook(row);
      if (look == ERowLook::Paused) return SRowColours{Rgb(128, 128, 255), Rgb(255, 255, 255)};
      if (look == ERowLook::Highlighted) return SRowColours{Rgb(192, 192, 255), Rgb(0, 0, 0)};
      if (look == ERowLook::BreakPoint) return SRowColours{Rgb(128, 0, 0), Rgb(255, 255, 255)};
      return SRowColours{Rgb(255, 255, 255), Rgb(0, 0, 0)};
    });
  }
  if (CaretRow() >= 0 && CaretColumn() >= 0) {
    // A line under the caret's row, at the lowest pixel of the font. With caret row 12, top row
    // 10, 20-pixel rows and font size 16 it lies (12 - 10) * 20 + 16 - 1 = 55 pixels below the
    // pane's top.
    const float y = origin.y + float((CaretRow() - top) * rowHeight + FontSize() - 1);
    draw->AddLine(ImVec2(origin.x, y), ImVec2(origin.x + size.x, y), Rgb(0, 0, 0));
  }
  // The rows are only painted, so this invisible item over the whole pane catches the mouse. ImGui
  // does not accept a zero size, hence the minimum of 1.
  ImGui::InvisibleButton("source-area", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
  int mx = 0, my = 0;
  MouseIn(origin, mx, my);
  // Not true while a popup blocks the pane, so a click that closes a popup over the source does
  // not move the caret as well.
  if (ImGui::IsItemHovered()) {
    const float wheel = ImGui::GetIO().MouseWheel;
    // Only the direction counts: a fast turn within one frame is passed on as one step.
    if (wheel != 0.0f) rows.Wheel(wheel > 0.0f ? 1 : -1);
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) SourceClick(mx, my);
    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) SourceDoubleClick(mx, my);
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right)) OpenPopup(SourceRightClick(mx, my));
    if (const auto balloon = BalloonAt(mx, my)) {
      static const ImU32 kBalloon[] = {Rgb(255, 255, 224), Rgb(255, 224, 255), Rgb(255, 224, 224), Rgb(224, 255, 255),
                                       Rgb(224, 255, 224)};
      // The index comes from BalloonAt and lies between 0 and 4, matching the five colours above.
      ImGui::PushStyleColor(ImGuiCol_PopupBg, ImGui::ColorConvertU32ToFloat4(kBalloon[balloon->colour]));
      ImGui::BeginTooltip();
      ImGui::TextUnformatted(U(balloon->text).c_str());
      ImGui::EndTooltip();
      ImGui::PopStyleColor();
    }
  }
  ImGui::EndChild();
}

void CImGuiDebuggerWindow::DrawBreakPoints(float width, float height)
{
  ImGui::BeginChild("breakpoints", ImVec2(width, height), true,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  debugger::CBreakPointList* list = BreakPoints();
  SRowsMetrics& rows = BreakPointRows();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  if (list) {
    // Repeated in each frame, because breakpoints and their texts can change without a layout from
    // the model.
    rows.Layout(list->Count(), int(list->LongestDisplayText()), int(size.x), int(size.y));
    const int top = rows.vertical.position;
    // One row more than fits is drawn, for the partly visible one at the bottom. With top 3, 5
    // visible rows and 20 breakpoints, rows 3 to 8 are drawn; the minimum keeps At inside the
    // list.
    const int last = std::min(list->Count(), top + rows.VisibleRows(int(size.y)) + 1);
    for (int r = top; r < last; ++r) {
      const float y = origin.y + float((r - top) * rows.RowHeight());
      const bool selected = list->Selected() == r;
      if (selected)
        draw->AddRectFilled(ImVec2(origin.x, y), ImVec2(origin.x + size.x, y + float(rows.RowHeight())),
                            Rgb(128, 0, 0));
      draw->AddText(ImVec2(origin.x + float(SRowsMetrics::kLeftMargin), y),
                    selected ? Rgb(255, 255, 255) : Rgb(0, 0, 0), U(list->At(r).DisplayText()).c_str());
    }
  }
  ImGui::InvisibleButton("bp-area", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
  int mx = 0, my = 0;
  MouseIn(origin, mx, my);
  if (ImGui::IsItemHovered()) {
    const float wheel = ImGui::GetIO().MouseWheel;
    if (wheel != 0.0f) rows.Wheel(wheel > 0.0f ? 1 : -1);
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) BreakPointClick(mx, my);
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right)) OpenPopup(BreakPointRightClick(mx, my));
  }
  ImGui::EndChild();
}

// Only stores the items, because callers are inside child panes or id scopes. ImGui looks a popup
// up by an id that includes that scope, so DrawPopups opens it where it also draws it. An empty
// list opens nothing.
void CImGuiDebuggerWindow::OpenPopup(std::vector<SMenuItem> items)
{
  if (items.empty()) return;
  m_popup = std::move(items);
  m_popupPending = true;
}

void CImGuiDebuggerWindow::DrawPopups()
{
  if (m_popupPending) {
    ImGui::OpenPopup("context");
    m_popupPending = false;
  }
  if (ImGui::BeginPopup("context")) {
    for (const SMenuItem& item : m_popup) {
      if (item.id == 0) {
        ImGui::Separator();
      } else if (ImGui::MenuItem(Caption(item.text.c_str()).c_str())) {
        const int id = item.id;
        ImGui::CloseCurrentPopup();
        // The popup is ended before the command runs, since the return skips the EndPopup below. A
        // dialog that the command opens appears in the next frame, which Command requests.
        ImGui::EndPopup();
        Command(id);
        return;
      }
    }
    ImGui::EndPopup();
  }
  const std::string conditionTitle = U(common::SJIS("ﾌﾞﾚｰｸﾎﾟｲﾝﾄの条件"));
  if (auto& dialog = ConditionDialog()) {
    // The dialog's value decides whether the popup is open: if ImGui closes it while the value
    // remains, it opens again here.
    if (!ImGui::IsPopupOpen(conditionTitle.c_str())) ImGui::OpenPopup(conditionTitle.c_str());
    if (ImGui::BeginPopupModal(conditionTitle.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::Checkbox("##use", &dialog->checked);
      ImGui::BeginDisabled(!dialog->checked);
      std::string edit = U(dialog->edit);
      // Leaves room for typing beyond the present text: 100 bytes give a buffer of 1024, 900 bytes
      // give 1156. The added bytes are zero, so c_str() ends at the typed text.
      edit.resize(std::max<size_t>(edit.size() + 256, 1024));
      ImGui::SameLine();
      if (ImGui::InputText("##condition", edit.data(), edit.size())) dialog->edit = common::ToSjis(edit.c_str());
      if (ImGui::RadioButton("true", dialog->radioTrue)) dialog->radioTrue = true;
      ImGui::SameLine();
      if (ImGui::RadioButton("changed", !dialog->radioTrue)) dialog->radioTrue = false;
      ImGui::EndDisabled();
      int id = 0;
      if (ImGui::Button("OK")) id = debugger::CDialogBPConfig::kOk;
      ImGui::SameLine();
      if (ImGui::Button("Cancel")) id = debugger::CDialogBPConfig::kCancel;
      if (id) {
        ImGui::CloseCurrentPopup();
        // Can empty the optional behind dialog, so dialog must not be used after this call. That
        // is why the buttons only record an id.
        ConditionDialogCommand(id);
      }
      ImGui::EndPopup();
    }
  }
  const char* pickerTitle = "folder";
  if (auto& picker = FolderPicker()) {
    if (!ImGui::IsPopupOpen(pickerTitle)) ImGui::OpenPopup(pickerTitle);
    if (ImGui::BeginPopupModal(pickerTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::TextUnformatted(picker->folder.c_str());
      if (ImGui::Button("..")) picker->Up();
      std::string enter;
      ImGui::BeginChild("folders", ImVec2(400, 240), true);
      for (const std::string& child : picker->children) {
        if (ImGui::Selectable(child.c_str())) enter = (std::filesystem::path(picker->folder) / child).string();
      }
      ImGui::EndChild();
      // Waits until the loop is over, because Enter clears the very list the loop runs through.
      if (!enter.empty()) picker->Enter(enter);
      bool done = false;
      if (ImGui::Button("OK")) {
        ImGui::CloseCurrentPopup();
        done = true;
        AcceptFolder();
      }
      ImGui::SameLine();
      // After OK the picker is already gone, so Cancel is left out for the rest of this frame.
      if (!done && ImGui::Button("Cancel")) {
        ImGui::CloseCurrentPopup();
        CancelFolder();
      }
      ImGui::EndPopup();
    }
  }
}

}  // namespace debugger_windows
