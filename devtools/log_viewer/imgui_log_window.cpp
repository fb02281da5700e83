/*
 * Shows the log lines in a separate SDL window and turns its input into scrolling and commands for
 * the window model. The event watch only records or forwards input and marks the window for
 * redrawing; Pump then closes the window, runs a menu command or draws, in that order. Each frame
 * first fits the model's page sizes to the window, then draws the text and the scroll bars from
 * the model's positions. Without an SDL window, drawing and reading back do nothing, while
 * commands still reach the model.
 */
#include "devtools/log_viewer/imgui_log_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "devtools/debugger_windows/imgui_context_scope.h"
#include "devtools/log_viewer/log_viewer.h"
#include "foundation/common/sjis.h"
#include "platform/text/font_lookup.h"
#include "platform/window/message_box.h"

namespace log_viewer {
namespace {

// A menu caption without its "(&X)" mark, in UTF-8.
std::string MenuCaption(const char* utf8)
{
  std::string text = utf8;
  const size_t amp = text.find("(&");
  // The count takes in the closing bracket: in "X(&F)" the mark starts at 1 and the bracket is at
  // 4, so 4 bytes go.
  if (amp != std::string::npos) text.erase(amp, text.find(')', amp) - amp + 1);
  return text;
}

// The log window draws in its own GL and ImGui contexts, switched to for each use.
using debugger_windows::CContextScope;

// At most 30 drawings a second.
constexpr uint32_t kDrawInterval = 33;

}  // namespace

// The base destructor can no longer reach this class's CloseView, so the window and its event
// watch have to go here.
CImGuiLogWindow::~CImGuiLogWindow() { CloseView(); }

bool CImGuiLogWindow::OpenView()
{
  if (m_window) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  // The dummy driver counts as success with m_window left null, which is why the other methods
  // test m_window first.
  if (!driver || std::strcmp(driver, "dummy") == 0) return true;
  // Creating the GL context and setting the ImGui context below both change what is current for
  // the whole thread, so the scope is held around them.
  CContextScope keep(nullptr, nullptr, ImGui::GetCurrentContext());
  const SWindowPlace& place = Place();
  m_window = SDL_CreateWindow(common::ToUtf8(Title()).c_str(), place.left, place.top, std::max(place.width, 1),
                              std::max(place.height, 1), SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!m_window) return false;
  m_gl = SDL_GL_CreateContext(m_window);
  if (!m_gl) {
    SDL_DestroyWindow(m_window);
    // The null pointer lets a later OpenView try again instead of taking the window for open.
    m_window = nullptr;
    return false;
  }
  m_imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(m_imgui);
  // Without a file name ImGui writes no settings file; the window's place is kept by the model.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(m_window, m_gl);
  ImGui_ImplOpenGL3_Init("#version 130");
  // A font belongs to the atlas of one ImGui context, so a new context needs BuildFont to run
  // again.
  m_font = nullptr;
  m_closeAsked = false;
  // The watch is added last because Watch hands events to m_imgui, which must be set up by then.
  SDL_AddEventWatch(&CImGuiLogWindow::Watch, this);
  MarkDirty();
  return true;
}

void CImGuiLogWindow::ReadPlace()
{
  // A maximised or minimised window keeps the place last read, so the next opening gets an
  // ordinary size.
  if (!m_window || (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) return;
  SWindowPlace place;
  SDL_GetWindowPosition(m_window, &place.left, &place.top);
  SDL_GetWindowSize(m_window, &place.width, &place.height);
  SetPlace(place);
}

void CImGuiLogWindow::CloseView()
{
  if (!m_window) return;
  // The watch holds a bare pointer to this object, so it is removed before the window and contexts
  // go.
  SDL_DelEventWatch(&CImGuiLogWindow::Watch, this);
  debugger_windows::DestroyToolWindow(m_window, m_gl, m_imgui);
  m_font = nullptr;
}

// SDL calls this while an event is being queued and ignores the result of a watch, so returning 0
// does not keep the event from the game. Events that carry no window id handled here, or the id of
// another window, are passed over. Nothing is drawn or destroyed from inside the callback.
int CImGuiLogWindow::Watch(void* self, SDL_Event* event)
{
  auto* view = static_cast<CImGuiLogWindow*>(self);
  if (!view->m_window) return 0;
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
  if (eventWindow != SDL_GetWindowID(view->m_window)) return 0;
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE) {
    // The close box closes this window at the next pass of the pump, never the game.
    view->m_closeAsked = true;
    return 0;
  }
  if (event->type == SDL_MOUSEWHEEL) {
    // Each wheel step counts 120, so a y of -2 reaches the model as -240.
    view->Wheel(event->wheel.y * 120);
  } else if (event->type == SDL_KEYDOWN) {
    switch (event->key.keysym.sym) {
    case SDLK_PAGEUP: view->PressKey(Key::PageUp); break;
    case SDLK_PAGEDOWN: view->PressKey(Key::PageDown); break;
    case SDLK_UP: view->PressKey(Key::Up); break;
    case SDLK_DOWN: view->PressKey(Key::Down); break;
    case SDLK_LEFT: view->PressKey(Key::Left); break;
    case SDLK_RIGHT: view->PressKey(Key::Right); break;
    default: break;
    }
  }
  {
    // The game may have another ImGui context current when the event arrives, and the backend
    // feeds whichever one is current.
    CContextScope scope(nullptr, nullptr, view->m_imgui);
    ImGui_ImplSDL2_ProcessEvent(event);
  }
  // ImGui shows hovering, presses and open menus only in a new frame, so every event for this
  // window that gets this far asks for one.
  view->MarkDirty();
  return 0;
}

void CImGuiLogWindow::Pump()
{
  if (m_closeAsked) {
    m_closeAsked = false;
    Destroy();
  }
  if (m_command) {
    const int command = m_command;
    // The command is cleared before it runs, so a pass of the pump entered from within it would
    // not start it a second time.
    m_command = 0;
    Command(command);
  }
  if (!m_window) return;
  const uint32_t now = SDL_GetTicks();
  // The time test comes before TakeRedraw, so a frame put off keeps its redraw mark: drawn at
  // 1000, a pass at 1020 waits and one at 1033 draws. The unsigned difference stays right when the
  // tick counter wraps.
  if (now - m_drawnAt < kDrawInterval && m_drawnAt != 0) return;
  if (!TakeRedraw()) return;
  // Zero means never drawn, so a tick count of 0 is stored as 1.
  m_drawnAt = now ? now : 1;
  DrawFrame();
}

bool CImGuiLogWindow::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height)
{
  if (!m_window) return false;
  // This draws at once, whatever the interval or the redraw mark says.
  DrawFrame(&rgba, &width, &height);
  return true;
}

// Needs the window's own contexts current and must run before NewFrame, because ImGui locks the
// font atlas during a frame. It does its work once per opened window.
void CImGuiLogWindow::BuildFont()
{
  if (m_font) return;
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  std::string path;
  int face = 0;
  if (platform::text::FindFaceFile(platform::text::FaceKind::Gothic, path, face)) {
    ImFontConfig config;
    config.FontNo = face;
    m_font =
        io.Fonts->AddFontFromFileTTF(path.c_str(), float(kLineHeight), &config, io.Fonts->GetGlyphRangesJapanese());
  }
  // Without a usable gothic face the built-in font keeps the window working, though it has no
  // Japanese glyphs.
  if (!m_font) m_font = io.Fonts->AddFontDefault();
  // The atlas was filled anew, so the texture made from it has to be replaced as well.
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

// A chosen item is only noted in m_command; running it here could open a dialog or close the
// window in the middle of an ImGui frame.
void CImGuiLogWindow::DrawMenus()
{
  if (!ImGui::BeginMenuBar()) return;
  if (ImGui::BeginMenu(MenuCaption("ﾌｧｲﾙ(&F)").c_str())) {
    if (ImGui::MenuItem("名前を付けて保存(A)...")) m_command = kCmdSaveAs;
    ImGui::Separator();
    if (ImGui::MenuItem(MenuCaption("閉じる(&C)").c_str())) m_command = kCmdClose;
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(MenuCaption("ｳｨﾝﾄﾞｳ(&W)").c_str())) {
    if (ImGui::MenuItem(MenuCaption("自動ｽｸﾛｰﾙ(&S)").c_str(), nullptr, AutoScroll())) m_command = kCmdAutoScroll;
    ImGui::EndMenu();
  }
  ImGui::EndMenuBar();
}

void CImGuiLogWindow::DrawText(float width, float height)
{
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // The button reserves the text's area in the layout, so that DrawBars can place the bars beside
  // and below it. ImGui does not accept a size of zero, hence the minimum of 1.
  ImGui::InvisibleButton("text", ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PushClipRect(origin, ImVec2(origin.x + width, origin.y + height), true);
  draw->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + height), IM_COL32_WHITE);
  const std::vector<std::string>& lines = Log().Lines();
  // One line more than fits covers a partly visible last row: a height of 410 gives 25 + 1 = 26
  // lines, and the clip rectangle cuts the rest.
  const int visible = int(height) / kLineHeight + 1;
  // The horizontal position counts cells: at position 3 the text starts 24 pixels further left,
  // and the strip painted last hides what runs into the margin.
  const int x0 = kLeftMargin - HBar().pos * kCellWidth;
  int drawn = 0;
  for (int k = 0; k < visible; ++k) {
    const int i = VBar().pos + k;
    if (i >= int(lines.size())) break;
    if (i < 0) continue;
    const std::string& line = lines[size_t(i)];
    const float y = origin.y + float(kLineHeight * drawn++);
    int x = x0;
    // Character by character: a double-byte character takes two cells.
    for (size_t b = 0; b < line.size() && x < int(width);) {
      // A lead byte that ends the line has no partner and takes a single cell.
      const size_t n = IsLeadByte(uint8_t(line[b])) && b + 1 < line.size() ? 2 : 1;
      const int advance = n == 2 ? 2 * kCellWidth : kCellWidth;
      // Characters wholly left of the area are not drawn but still move x on, which keeps the
      // columns aligned.
      if (x + advance > 0) {
        const std::string glyph = common::ToUtf8(std::string_view(line).substr(b, n));
        draw->AddText(m_font, float(kLineHeight), ImVec2(origin.x + float(x), y), IM_COL32_BLACK, glyph.c_str());
      }
      x += advance;
      b += n;
    }
  }
  // The margin strip stays white.
  draw->AddRectFilled(origin, ImVec2(origin.x + float(kLeftMargin), origin.y + height), IM_COL32_WHITE);
  draw->PopClipRect();
}

void CImGuiLogWindow::DrawBars(float width, float height)
{
  // The vertical bar runs top to bottom, so its value is turned around.
  ImGui::SameLine(0.0f, 0.0f);
  const int vMax = VBar().Max();
  // With a maximum of 100, position 0 shows as 100, the top of the slider; dragging it to 30 asks
  // for position 70.
  int vShown = vMax - VBar().pos;
  if (ImGui::VSliderInt("##v", ImVec2(ImGui::GetFrameHeight(), height), &vShown, 0, std::max(vMax, 1), ""))
    Scroll(true, ScrollRequest::Track, vMax - vShown);
  int h = HBar().pos;
  // The bar is only as wide as the text, which leaves the corner under the vertical bar free.
  ImGui::SetNextItemWidth(width);
  if (ImGui::SliderInt("##h", &h, 0, std::max(HBar().Max(), 1), "")) Scroll(false, ScrollRequest::Track, h);
}

void CImGuiLogWindow::DrawFrame(std::vector<uint8_t>* readBack, int* readWidth, int* readHeight)
{
  CContextScope scope(m_window, m_gl, m_imgui);
  BuildFont();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  // With no rounding, padding or spacing the text and bars meet exactly; the three values are
  // popped after End.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
  ImGui::Begin("log", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_MenuBar |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  DrawMenus();
  const ImVec2 area = ImGui::GetContentRegionAvail();
  const float bar = ImGui::GetFrameHeight();
  const float width = std::max(area.x - bar, 0.0f);
  const float height = std::max(area.y - bar, 0.0f);
  // Sizes are compared in whole cells and lines, so going from 640 to 645 pixels wide stays at 80
  // cells and needs no Resize. It comes before the drawing so that this frame already uses the new
  // pages.
  if (int(width) / kCellWidth != HBar().page || int(height) / kLineHeight != VBar().page)
    Resize(int(width), int(height));
  DrawText(width, height);
  DrawBars(width, height);
  ImGui::End();
  ImGui::PopStyleVar(3);
  ImGui::Render();
  int w = 0, h = 0;
  // The drawable size is in pixels and can differ from the window size on a high-density display.
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // The pixels are read before the swap, after which the back buffer's content is undefined.
  if (readBack && w > 0 && h > 0) {
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run from the bottom.
    readBack->resize(rows.size());
    const size_t stride = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
      // With h = 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
      std::copy_n(rows.begin() + std::ptrdiff_t(size_t(h - 1 - y) * stride), stride,
                  readBack->begin() + std::ptrdiff_t(size_t(y) * stride));
    }
    *readWidth = w;
    *readHeight = h;
  }
  SDL_GL_SwapWindow(m_window);
  // The resize above only takes the pages; what it marked is drawn already.
  TakeRedraw();
}

void UseImGuiLogWindow(SLogWindowPorts ports)
{
  if (!ports.showMessage) {
    ports.showMessage = [](const std::string& caption, const std::string& text) {
      platform::window::BoxRequest box;
      box.caption = caption;
      box.text = text;
      box.buttons = {{1, "ok", "OK", true, true}};
      platform::window::ShowBox(box);
    };
  }
  if (!ports.localTime) {
    ports.localTime = [] {
      std::tm local{};
      const std::time_t now = std::time(nullptr);
      localtime_r(&now, &local);
      return local;
    };
  }
  // The filled-in ports are copied into the maker. A viewer calls the maker in its constructor, so
  // one that already exists keeps the window it has.
  SetWindowMaker([ports](CLogList& log, bool& autoScroll) -> std::unique_ptr<CLogWindowModel> {
    return std::make_unique<CImGuiLogWindow>(log, autoScroll, ports);
  });
}

void PumpLogWindow()
{
  CLogViewer* viewer = GetLogViewer();
  // A viewer made without this maker holds another kind of window; the cast then gives null and
  // the pass does nothing.
  if (auto* window = viewer ? dynamic_cast<CImGuiLogWindow*>(&viewer->Window()) : nullptr) window->Pump();
}

}  // namespace log_viewer
