/*
 * Draws the viewer's models in an SDL window and feeds mouse, keys and menu choices back to them.
 * Watch hands window events to ImGui and marks the picture dirty; Pump ticks the app and calls
 * DrawFrame when a redraw is due. DrawFrame builds the whole frame from the current model state,
 * and the menu and tool bar only note a command, which runs once the frame is finished. The models
 * hold Shift-JIS text and ImGui wants UTF-8, so text is converted in each direction at this
 * border.
 */
#include "devtools/variable_viewer/imgui_viewer_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "devtools/debugger_windows/imgui_context_scope.h"
#include "devtools/debugger_windows/imgui_tool_font.h"
#include "devtools/variable_viewer/row_text.h"
#include "foundation/common/sjis.h"

namespace variable_viewer {
namespace {

using debugger_windows::CContextScope;

std::string U(std::string_view sjis) { return common::ToUtf8(sjis); }

// Menu captions without their "&" marks.
std::string Caption(const char* sjis)
{
  // "検索(&F)..." becomes "検索...": the bracketed access key goes and the rest of the caption stays.
  std::string text = U(sjis);
  const size_t amp = text.find("(&");
  if (amp != std::string::npos) text.erase(amp, text.find(')', amp) - amp + 1);
  return text;
}

// The input is 0xRRGGBB and the result is opaque: 0x102030 gives red 16, green 32, blue 48.
ImU32 Colour(uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

// UTF-8, as ImGui draws.
const char* const kTabNames[] = {"ﾙｰﾄ", "ｸﾞﾛｰﾊﾞﾙ", "ｶﾚﾝﾄ関数", "関数ｽﾀｯｸ"};

struct SToolButton {
  int id;
  const char* glyph;
  const char* tip;
};
const SToolButton kToolBar[] = {{kCmdResume, ">", "ＶＭの再開"},
                                {kCmdPause, "||", "ＶＭの一時停止"},
                                {kCmdToggleTypeNames, "T", "グローバルオブジェクトの型名の表示on/off"}};

constexpr uint32_t kRedrawMs = 33;

}  // namespace

CImGuiViewerWindow::~CImGuiViewerWindow() { Close(); }

bool CImGuiViewerWindow::Open(CViewerApp& app)
{
  m_app = &app;
  // No tab has this number, so the first frame sees a difference and selects the tab the app asks
  // for.
  m_shownTab = -1;
  m_filterText = U(app.Document().FilterText());
  // A second Open with the window still there only takes over the app and its filter text.
  if (m_window) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "dummy") == 0) return true;
  CContextScope keep(nullptr, nullptr, ImGui::GetCurrentContext());
  const SPlacement place = app.Placement();
  // INT32_MIN marks a coordinate with no stored position and leaves the choice to the system. The
  // size is held to at least 64 by 64.
  const int x = place.x == INT32_MIN ? int(SDL_WINDOWPOS_UNDEFINED) : place.x;
  const int y = place.y == INT32_MIN ? int(SDL_WINDOWPOS_UNDEFINED) : place.y;
  m_window = SDL_CreateWindow("変数デバッガ", x, y, std::max(place.width, 64), std::max(place.height, 64),
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!m_window) return true;
  m_gl = SDL_GL_CreateContext(m_window);
  // A window without a GL context is of no use for drawing, so it is destroyed again and m_window
  // goes back to null, the state the other methods test for.
  if (!m_gl) {
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    return true;
  }
  m_imgui = ImGui::CreateContext();
  // CreateContext does not replace a context that is already current, so the new one is selected
  // by hand before the style and the backends are set up in it.
  ImGui::SetCurrentContext(m_imgui);
  // Without a file name ImGui neither loads nor saves its window settings.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(m_window, m_gl);
  ImGui_ImplOpenGL3_Init("#version 130");
  // A size of 0 differs from the app's font size, so the first frame builds the font for this new
  // ImGui context.
  m_builtFontSize = 0;
  // Registered last, because Watch uses the window and the ImGui context as soon as an event comes
  // in.
  SDL_AddEventWatch(&CImGuiViewerWindow::Watch, this);
  m_dirty = true;
  return true;
}

void CImGuiViewerWindow::Close()
{
  if (!m_window) return;
  // The watch goes first, so that no event raised while the window is torn down reaches a
  // half-destroyed context.
  SDL_DelEventWatch(&CImGuiViewerWindow::Watch, this);
  debugger_windows::DestroyToolWindow(m_window, m_gl, m_imgui);
  m_font = nullptr;
}

void CImGuiViewerWindow::Raise()
{
  if (m_window) SDL_RaiseWindow(m_window);
}

// False means a minimised window, with `out` left untouched. Without a window the app's own
// placement is passed back, or a default one when Open has not run yet.
bool CImGuiViewerWindow::Placement(SPlacement& out)
{
  if (!m_window) {
    out = m_app ? m_app->Placement() : SPlacement{};
    return true;
  }
  if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) return false;
  SDL_GetWindowPosition(m_window, &out.x, &out.y);
  SDL_GetWindowSize(m_window, &out.width, &out.height);
  return true;
}

int CImGuiViewerWindow::Watch(void* self, SDL_Event* event)
{
  auto* tool = static_cast<CImGuiViewerWindow*>(self);
  // m_closing keeps out events that arrive while the close command is still running further up the
  // call stack.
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
  // The watch sees the events of every SDL window in the process; those of other windows are
  // dropped here.
  if (eventWindow != id) return 0;
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE) {
    // The close box closes the viewer only; the game's pump ignores this window's events.
    tool->m_closing = true;
    if (tool->m_app) tool->m_app->OnCommand(kCmdClose);
    tool->m_closing = false;
    // The event goes no further, since the window and its ImGui context may be gone after the
    // close command.
    return 0;
  }
  {
    // The SDL backend works on the current ImGui context, so this window's own must be current
    // while it takes the event.
    CContextScope scope(nullptr, nullptr, tool->m_imgui);
    ImGui_ImplSDL2_ProcessEvent(event);
  }
  tool->m_dirty = true;
  return 0;
}

void CImGuiViewerWindow::Pump()
{
  if (!m_app || !m_app->Exists()) return;
  const uint32_t now = SDL_GetTicks();
  const uint64_t generation = m_app->Document().Generation();
  m_app->Tick(now);
  // The generation is compared across Tick, so a tick that changes nothing in the document costs
  // no redraw.
  if (m_app->Document().Generation() != generation) m_dirty = true;
  // A dirty picture that comes too early stays dirty and is drawn by a later Pump. The unsigned
  // difference survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x11 is 33 ms.
  if (!m_window || !m_dirty || now - m_lastDraw < kRedrawMs) return;
  m_lastDraw = now;
  // Cleared before drawing, because a command run at the end of DrawFrame sets it again.
  m_dirty = false;
  DrawFrame();
}

bool CImGuiViewerWindow::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height)
{
  if (!m_window) return false;
  // Draws at once, whether or not the picture is dirty or the redraw interval is over.
  DrawFrame(&rgba, &width, &height);
  return true;
}

void CImGuiViewerWindow::DrawMenus()
{
  if (!ImGui::BeginMenuBar()) return;
  CViewerApp& app = *m_app;
  int command = 0;
  if (ImGui::BeginMenu(Caption(common::SJIS("ﾌｧｲﾙ(&F)")).c_str())) {
    if (ImGui::MenuItem(Caption(common::SJIS("閉じる(&C)")).c_str())) command = kCmdClose;
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(Caption(common::SJIS("編集(&E)")).c_str())) {
    if (ImGui::MenuItem(Caption(common::SJIS("検索(&F)...")).c_str())) command = kCmdSearch;
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(Caption(common::SJIS("表示(&V)")).c_str())) {
    if (ImGui::BeginMenu(Caption(common::SJIS("ﾌｫﾝﾄｻｲｽﾞ(&F)")).c_str())) {
      const struct {
        int id;
        const char* text;
      } sizes[] = {{kCmdFontLarge, "大(&B)"}, {kCmdFontMedium, "中(&N)"}, {kCmdFontSmall, "小(&S)"}};
      for (const auto& s : sizes)
        if (ImGui::MenuItem(Caption(common::SJIS(s.text)).c_str(), nullptr, app.RadioMark() == s.id)) command = s.id;
      ImGui::EndMenu();
    }
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(Caption(common::SJIS("その他(&T)")).c_str())) {
    if (ImGui::MenuItem(Caption(common::SJIS("VMの再開(&R)")).c_str(), nullptr, false, app.Enabled(kCmdResume)))
      command = kCmdResume;
    if (ImGui::MenuItem(Caption(common::SJIS("VMの一時停止(&P)")).c_str(), nullptr, false, app.Enabled(kCmdPause)))
      command = kCmdPause;
    if (ImGui::MenuItem(Caption(common::SJIS("型名の表示on/off(&T)")).c_str())) command = kCmdToggleTypeNames;
    ImGui::Separator();
    if (ImGui::MenuItem(Caption(common::SJIS("ページリークの調査(&L)")).c_str())) command = kCmdCheckPages;
    ImGui::EndMenu();
  }
  ImGui::EndMenuBar();
  // Only noted here; DrawFrame runs it after the frame has ended.
  if (command) m_command = command;
}

void CImGuiViewerWindow::DrawToolBar()
{
  for (const SToolButton& b : kToolBar) {
    // Read once per button, so that BeginDisabled and EndDisabled stay paired.
    const bool enabled = m_app->Enabled(b.id);
    if (!enabled) ImGui::BeginDisabled();
    if (ImGui::Button(b.glyph, ImVec2(28, 0))) m_command = b.id;
    if (!enabled) ImGui::EndDisabled();
    // A disabled button does not count as hovered by default; the flag lets its tip show all the
    // same.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", b.tip);
    ImGui::SameLine();
  }
  ImGui::NewLine();
}

void CImGuiViewerWindow::DrawGroups()
{
  CVarDocument& doc = m_app->Document();
  const float left = ImGui::GetCursorPosX();
  for (int i = 0; i < doc.GroupCount(); ++i) {
    // Boxes stand in columns of fixed width, whatever the length of their names: box 2 starts at
    // left + 2 * kBoxWidth.
    if (i > 0) ImGui::SameLine(left + float(CGroupStrip::kBoxWidth * i));
    bool shown = doc.GroupShown(i);
    // ImGui derives a widget's identity from its label; the index keeps boxes apart whose labels
    // are equal or empty.
    ImGui::PushID(i);
    if (ImGui::Checkbox(U(doc.GroupName(i)).c_str(), &shown)) m_app->Groups().Toggle(doc, i);
    ImGui::PopID();
  }
}

void CImGuiViewerWindow::DrawRows(CVarView& view, const char* id, float width, float height, SArea& area, bool free)
{
  // The minimum of 2 keeps the cell width at 1 or more and the divisions by h valid. A cell is
  // half a row high: size 12 gives cells 6 pixels wide.
  const int h = std::max(m_app->FontSize(), 2);
  const float cell = float(h / 2);
  ImGui::BeginChild(id, ImVec2(width, height), true, ImGuiWindowFlags_HorizontalScrollbar);
  const int rows = view.RowCount();
  const int request = view.TakeScrollRequest();
  if (request >= 0) {
    const float top = ImGui::GetScrollY(), bottom = top + ImGui::GetWindowHeight() - float(h);
    // Scrolls only when the row is not wholly in view. With h 12, scroll 24 and a window 120 high,
    // bottom is 132: row 11 (132) stays put, row 12 (144) is brought to the top.
    if (float(request * h) < top || float(request * h) > bottom) ImGui::SetScrollY(float(request * h));
  }
  if (free) {
    // The cast is unchecked, so `free` may be true only for a CFreeView.
    auto* freeView = static_cast<CFreeView*>(&view);
    if (freeView->restoreScroll >= 0) {
      ImGui::SetScrollY(float(freeView->restoreScroll * h));
      freeView->restoreScroll = -1;
    } else {
      // Not recorded in a frame that restores a position: SetScrollY takes effect in the next
      // frame, and GetScrollY would still give the old page's place.
      freeView->scrollPosition = int(ImGui::GetScrollY()) / h;
    }
  }
  // The cursor already includes the scroll offset, so this is the place of row 0 even when it lies
  // above the visible part.
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  area = {origin.x, origin.y, width, height};
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float rowWidth = float(view.Width()) * cell;
  // Hover and clicks by the row under the mouse.
  int hover = -1;
  if (ImGui::IsWindowHovered() && ImGui::IsMousePosValid()) {
    const float y = ImGui::GetIO().MousePos.y - origin.y;
    // With h 12, y 30 is row 2. The sign is tested first, because the conversion and division
    // round towards zero and would turn -3 into row 0.
    hover = y >= 0 ? int(y) / h : -1;
    if (hover >= rows) hover = -1;
  }
  if (hover != view.Hover()) view.SetHover(hover);
  // Without spacing the rows lie exactly h apart, as the clipper and the hover calculation assume.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  ImGuiListClipper clipper;
  clipper.Begin(rows, float(h));
  while (clipper.Step()) {
    // Only the rows in view are fetched and drawn, so a long list costs no more than a short one
    // here.
    for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
      const ImVec2 at = ImGui::GetCursorScreenPos();
      const SRow& row = view.Row(r);
      if (row.separatorLine) {
        draw->AddRectFilled(at, ImVec2(at.x + std::max(width, rowWidth), at.y + float(h)), IM_COL32_WHITE);
        draw->AddRectFilled(ImVec2(at.x, at.y + float(h / 2 - 1)),
                            ImVec2(at.x + std::max(width, rowWidth), at.y + float(h / 2)), Colour(colour::kHover));
      }
      for (const SDrawRun& d : row.runs) {
        const SCell& c = row.cells[size_t(d.cellIndex)];
        const std::string_view bytes = std::string_view(c.text).substr(d.run.offset, d.run.length);
        // Pure ASCII is the same in both encodings and is drawn straight from the row's bytes,
        // without a converted copy.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char ch) { return uint8_t(ch) < 0x80; });
        const std::string text = ascii ? std::string() : U(bytes);
        // Each run is placed by its cell number, not after the run before it, so columns line up
        // whatever the glyph widths.
        const ImVec2 p(at.x + float(d.run.cell) * cell, at.y);
        const ImU32 ink = Colour(d.run.wideSpace ? colour::kWideSpace : c.colour);
        if (ascii)
          draw->AddText(p, ink, bytes.data(), bytes.data() + bytes.size());
        else
          draw->AddText(p, ink, d.run.wideSpace ? "\u25A1" : text.c_str());
      }
      const int cellAt = row.drawnCells;
      uint32_t line = 0;
      // Selection wins over hover. The line takes the bottom pixel of the row and ends with the
      // drawn text; a scalar under the mouse gets the editable colour.
      if (r == view.Selected())
        line = Colour(colour::kSelection);
      else if (r == hover)
        line = Colour(IsScalarType(row.underlineType) ? colour::kHoverEditable : colour::kHover);
      if (line && cellAt > 0)
        draw->AddRectFilled(ImVec2(at.x, at.y + float(h - 1)), ImVec2(at.x + float(cellAt) * cell, at.y + float(h)),
                            line);
      ImGui::Dummy(ImVec2(std::max(rowWidth, 1.0f), float(h)));
    }
  }
  ImGui::PopStyleVar();
  // Handled after the row loop, because selecting a row may change what the view shows.
  if (hover >= 0) {
    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
      if (m_app->BeginEdit(view, hover)) {
        // The popup is opened later, in DrawPopups: ImGui ties a popup's name to the window that
        // opens it, and this is still the child window.
        m_openEdit = true;
        m_editText = U(m_app->PendingEdit()->startText);
        m_editX = ImGui::GetIO().MousePos.x - 80;
        m_editY = ImGui::GetIO().MousePos.y - 12;
      }
    } else if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
      view.SelectRow(hover);
      ImGui::SetWindowFocus();
    }
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right)) view.OnRowRightClick(hover);
  }
  // Arrow keys go only to the list that has the focus, so the two lists never step together.
  if (ImGui::IsWindowFocused()) {
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) view.StepKey(-1);
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) view.StepKey(+1);
  }
  ImGui::EndChild();
}

void CImGuiViewerWindow::DrawPopups()
{
  if (m_openEdit) {
    ImGui::OpenPopup("edit");
    ImGui::SetNextWindowPos(ImVec2(m_editX, m_editY));
    m_openEdit = false;
  }
  if (ImGui::BeginPopup("edit")) {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, "%s", m_editText.c_str());
    ImGui::SetNextItemWidth(136);
    // Focus is set in the popup's first frame only, so that the user can leave the field
    // afterwards.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    if (ImGui::InputText("##value", buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) {
      m_app->FinishEdit(common::ToSjis(buffer));
      ImGui::CloseCurrentPopup();
    } else {
      // With EnterReturnsTrue the field reports only Enter, so unfinished text is saved here for
      // the next frame.
      m_editText = buffer;
    }
    ImGui::SameLine();
    if (ImGui::Button("x")) {
      m_app->CancelEdit();
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  } else if (m_app->PendingEdit()) {
    // The popup has closed by itself, for instance through a click outside it, so the waiting edit
    // is dropped.
    m_app->CancelEdit();
  }

  const std::string title = "検索";
  if (m_app->SearchOpen() && !ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());
  bool open = true;
  if (ImGui::BeginPopupModal(title.c_str(), &open, ImGuiWindowFlags_AlwaysAutoResize)) {
    CSearchDialog& search = m_app->Search();
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s", U(search.text).c_str());
    ImGui::TextUnformatted(Caption(common::SJIS("検索文字列(&N):")).c_str());
    ImGui::SameLine();
    if (ImGui::InputText("##search", buffer, sizeof buffer)) search.text = common::ToSjis(buffer);
    // A click on a past text only fills the field; the search starts with one of the two buttons
    // below.
    for (const std::string& past : search.History())
      if (ImGui::Selectable(U(past).c_str())) search.text = past;
    if (ImGui::Button("上検索")) m_app->SearchStep(false);
    ImGui::SameLine();
    if (ImGui::Button("下検索")) m_app->SearchStep(true);
    ImGui::SameLine();
    if (ImGui::Button("ｷｬﾝｾﾙ")) open = false;
    if (!open) {
      m_app->CloseSearch();
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  } else if (m_app->SearchOpen() && !open) {
    // The cross in the title bar ends here: BeginPopupModal then returns false with `open`
    // cleared. The cancel button is handled inside the popup above.
    m_app->CloseSearch();
  }
}

void CImGuiViewerWindow::DrawFrame(std::vector<uint8_t>* readBack, int* readWidth, int* readHeight)
{
  {
    CContextScope scope(m_window, m_gl, m_imgui);
    // The font must be ready before NewFrame, since ImGui locks the font atlas during a frame.
    if (m_builtFontSize != m_app->FontSize() || !m_font) {
      m_font = debugger_windows::BuildToolFont(m_app->FontSize());
      m_builtFontSize = m_app->FontSize();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin("viewer", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_MenuBar |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    DrawMenus();
    DrawToolBar();
    DrawGroups();
    const float statusHeight = ImGui::GetFrameHeight();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float height = avail.y - statusHeight;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires: 640 pixels allow 4 to 634, 8 pixels only 4.
    m_splitLeft = std::clamp(m_splitLeft, 4, std::max(int(avail.x) - 6, 4));
    const float groupTop = ImGui::GetCursorScreenPos().y;
    ImGui::BeginGroup();
    if (ImGui::BeginTabBar("tabs")) {
      const int wanted = m_app->Tab();
      for (int t = kTabRoot; t <= kTabStack; ++t) {
        // SetSelected is passed only when the model's tab changed since the last frame; otherwise
        // it would override the user's click.
        const ImGuiTabItemFlags flags = wanted != m_shownTab && t == wanted ? ImGuiTabItemFlags_SetSelected : 0;
        if (ImGui::BeginTabItem(kTabNames[t], nullptr, flags)) {
          // In the frame of such a change ImGui may still report the old tab as open. Going from 1
          // to 2, tab 1 is ignored here, or it would undo the change; once both agree, an open tab
          // is the user's choice.
          if (wanted == m_shownTab || t == wanted) m_app->SelectTab(t);
          ImGui::EndTabItem();
        }
      }
      m_shownTab = m_app->Tab();
      ImGui::EndTabBar();
    }
    char filter[1024];
    std::snprintf(filter, sizeof filter, "%s", m_filterText.c_str());
    ImGui::SetNextItemWidth(float(m_splitLeft));
    if (ImGui::InputText("##filter", filter, sizeof filter)) {
      m_filterText = filter;
      IncrementalSearch(m_app->Document(), common::ToSjis(filter));
      // m_shownTab was stored above, so the next frame sees this as a change by the model and
      // moves the tab bar along.
      m_app->SelectTab(kTabGlobal);
      m_app->Globals().Measure();
    }
    const float listHeight = height - (ImGui::GetCursorScreenPos().y - groupTop);
    // Tab() is asked again, so a filter typed in this frame already shows the globals.
    DrawRows(m_app->View(m_app->Tab()), "list", float(m_splitLeft), std::max(listHeight, 20.0f), m_listArea, false);
    ImGui::EndGroup();
    ImGui::SameLine(0, 0);
    ImGui::InvisibleButton("split", ImVec2(4, height));
    // The dragged position may lie outside the window; the clamp at the start of the next frame
    // brings it back.
    if (ImGui::IsItemActive()) m_splitLeft = int(ImGui::GetIO().MousePos.x - viewport->Pos.x);
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    ImGui::SameLine(0, 0);
    DrawRows(m_app->Free(), "free", std::max(avail.x - float(m_splitLeft) - 4, 20.0f), height, m_freeArea, true);
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, "%lld", static_cast<long long>(m_app->StatusBytes()));
    ImGui::TextUnformatted(
        (U(m_app->StatusFunction()) + "    " + bytes + " bytes    " + U(m_app->StatusPath())).c_str());
    // Comes after both lists, so an edit begun by a double click opens its popup in the same
    // frame.
    DrawPopups();
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::Render();
    int width = 0, h = 0;
    // The size in pixels, which can exceed the window size on high-density displays.
    SDL_GL_GetDrawableSize(m_window, &width, &h);
    glViewport(0, 0, width, h);
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The pixels are read before the swap, after which the back buffer's content is undefined.
    if (readBack && width > 0 && h > 0) {
      std::vector<uint8_t> rows(size_t(width) * size_t(h) * 4);
      glReadPixels(0, 0, width, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
      readBack->resize(rows.size());
      const size_t stride = size_t(width) * 4;
      // GL delivers the bottom row first, so the rows are turned over: with h 3, output row 0
      // comes from row 2.
      for (int y = 0; y < h; ++y)
        std::memcpy(readBack->data() + size_t(y) * stride, rows.data() + size_t(h - 1 - y) * stride, stride);
      *readWidth = width;
      *readHeight = h;
    }
    SDL_GL_SwapWindow(m_window);
  }
  // Commands run after the frame: closing ends this window's contexts, a box blocks.
  const int command = m_command;
  // Cleared before the command runs, so that a frame drawn during the command does not start it
  // again.
  m_command = 0;
  if (command) {
    m_app->OnCommand(command);
    m_dirty = true;
  }
}

}  // namespace variable_viewer
