// The game executable with a developer at the debug tools. Boxes are written to standard
// error as in any headless run; a box with more than one button (the game window's menu)
// is answered with the next word of BRENVIK_PLAYER_MENU (comma-separated, code page 932
// item texts), any other box with its default button.
//
// At a box "menu" the player presses F10 on the game window, whose menu then opens and is
// answered as above. After a box "save the log" the player chooses the program's log
// window's save command (its menu item 41001) at the next pass of the game window's pump.
//
// BRENVIK_PLAYER_DEBUGGER says what the developer does with the source debugger:
//   "drive <row>": presses F10 at the box "ready" too; once the debugger's window has
//     drawn, pauses the program, clicks source row <row> (counted from 0), sets a
//     breakpoint there through its command, resumes and writes "go.txt" into the current
//     folder; when the program stops again, says "[player] paused at row <n>, highlighted
//     <yes|no>" (the row as the debugger shows it, and whether the window's picture shows
//     that row in the paused colour) and resumes once more.
//   "drive <row> after <ms>": as "drive <row>", and from <ms> after the first pass of the
//     game window's pump on, presses F10 for each word left in BRENVIK_PLAYER_MENU (the
//     next once the box before has been answered), for a game that shows no box "ready".
//     At the stop it also writes the debugger's picture to "debugger.png" and says each
//     row of the variable viewer's globals ("[player] global <row text>"), whether the
//     program's log window is open ("[player] log window <open|closed>") and each of its
//     lines ("[player] logged <line>"). A second later, still held, it says "[player] held
//     a second, now <unchanged|changed|not shown>" (the global "now", the program's
//     clock), takes the breakpoint off ("[player] breakpoints 0") and resumes; once "now"
//     has moved on it says "[player] running again".
//   "watch": says "[player] paused at row <n>" (again whenever the row shown changes) and
//     "[player] running" as the program stops and goes on, and "[player] debugger open" or
//     "[player] debugger closed" as its window comes and goes, for a test that drives the
//     debugger from outside or through the menu.
// Every line the player writes starts with "[player] ".
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/assembly/assembly.h"
#include "contracts/components/engine_row_names.h"
#include "devtools/debugger/app.h"
#include "devtools/debugger/debugger_state.h"
#include "devtools/debugger_windows/imgui_debugger_window.h"
#include "devtools/log_viewer/log_viewer.h"
#include "devtools/variable_viewer/viewer_app.h"
#include "foundation/common/sjis.h"
#include "platform/system/clock.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "services/usernotice/message_boxes.h"
#include "shell/components/engine_rows.h"
#include "shell/entry/entry.h"
#include "testsupport/writers/picture_files.h"

namespace {

namespace pw = platform::window;

void Say(const std::string& line)
{
  std::fprintf(stderr, "[player] %s\n", line.c_str());
  std::fflush(stderr);
}

std::deque<std::string> MenuWords()
{
  std::deque<std::string> words;
  std::istringstream list(std::getenv("BRENVIK_PLAYER_MENU") ? std::getenv("BRENVIK_PLAYER_MENU") : "");
  for (std::string word; std::getline(list, word, ',');) words.push_back(word);
  return words;
}

class CPlayer : public pw::IMessageBoxSink {
public:
  CPlayer()
  {
    const char* plan = std::getenv("BRENVIK_PLAYER_DEBUGGER");
    std::istringstream words(plan ? plan : "");
    std::string mode;
    words >> mode;
    m_drive = mode == "drive";
    m_watch = mode == "watch";
    if (m_drive) words >> m_row;
    std::string after;
    if (m_drive && words >> after && after == "after") words >> m_afterMs;
  }

  int Show(const pw::BoxRequest& request) override
  {
    std::fprintf(stderr, "%s\n", pw::HeadlessLine(request).c_str());
    std::fflush(stderr);
    if (request.buttons.size() > 1) {
      if (m_menu.empty()) return pw::DefaultButtonId(request);
      const std::string word = m_menu.front();
      m_menu.pop_front();
      return pw::ButtonIdForWord(request, word);
    }
    pw::Window* window = request.owner ? request.owner : usernotice::GetOwnerWindow();
    if (request.text == "save the log") m_saveLog = true;
    if (window && (request.text == "menu" || (m_drive && request.text == "ready"))) {
      const uint32_t f10 = 0x79;
      pw::InjectKey(*window, f10, true, 0);
      pw::InjectKey(*window, f10, false, 0);
    }
    return pw::DefaultButtonId(request);
  }

  // One pass of the game window's pump, also while the machine is held.
  void Pump()
  {
    if (m_afterMs >= 0) PressMenuKeys();
    if (m_saveLog) {
      m_saveLog = false;
      if (log_viewer::CLogViewer* viewer = log_viewer::GetLogViewer()) viewer->Window().Command(log_viewer::kCmdSaveAs);
    }
    const debugger::SDebuggerState& state = debugger::DebuggerState();
    if (m_watch) {
      debugger::CApp* app = debugger::GetApp();
      const bool open = app && app->Window().Exists();
      if (open != m_debuggerOpen) Say(open ? "debugger open" : "debugger closed");
      m_debuggerOpen = open;
      // The row follows the stop a moment later: each row it shows is said.
      const int row = state.paused ? state.shownLine : -2;
      if (row != m_saidRow) Say(state.paused ? "paused at row " + std::to_string(row) : "running");
      m_saidRow = row;
      return;
    }
    if (!m_drive) return;
    debugger::CApp* app = debugger::GetApp();
    auto* window = app ? dynamic_cast<debugger_windows::CImGuiDebuggerWindow*>(&app->Window()) : nullptr;
    if (!window || !window->Window()) return;
    const uint64_t now = platform::system::MonotonicMilliseconds();
    switch (m_step) {
    case 0:
      // The window has been laid out by its first drawing.
      if (window->SourceRows().RowHeight() <= 0 || !window->DrawNow()) return;
      window->Command(debugger::kCmdPause);
      m_at = now;
      m_step = 1;
      return;
    case 1:
      // The machine is held from the next instruction on: a moment for it to get there.
      if (!state.paused || now - m_at < 200) return;
      window->DrawNow();
      ClickRow(*window, m_row);
      window->Command(debugger::kCmdToggleBreakPoint);
      Say("breakpoints " + std::to_string(app->BreakPoints().Count()));
      window->Command(debugger::kCmdResume);
      std::ofstream("go.txt") << "go";
      m_step = 2;
      return;
    case 2: {
      if (!state.paused) return;
      std::vector<uint8_t> rgba;
      int width = 0, height = 0;
      // The caret's underline away from the paused row, which is then one band.
      window->SourceClick(20, 3);
      window->ReadFrame(rgba, width, height);
      Say("paused at row " + std::to_string(state.shownLine) + ", highlighted " +
          (PausedBandHeight(rgba, width, height) == window->SourceRows().RowHeight() ? "yes" : "no"));
      if (m_afterMs >= 0) {
        SaveTour(rgba, width, height);
        m_held = GlobalValue("now");
        m_at = now;
        m_step = 4;
        return;
      }
      window->Command(debugger::kCmdResume);
      m_step = 3;
      return;
    }
    case 4:
      if (now - m_at < 1000) return;
      Say(std::string("held a second, now ") + (m_held.empty()                 ? "not shown"
                                                : GlobalValue("now") == m_held ? "unchanged"
                                                                               : "changed"));
      ClickRow(*window, m_row);
      window->Command(debugger::kCmdToggleBreakPoint);
      Say("breakpoints " + std::to_string(app->BreakPoints().Count()));
      window->Command(debugger::kCmdResume);
      m_step = 5;
      return;
    case 5:
      if (state.paused || GlobalValue("now") == m_held) return;
      Say("running again");
      m_step = 3;
      return;
    default: return;
    }
  }

private:
  // F10 on the game window for the next menu word, once the box of the one before has
  // taken its word.
  void PressMenuKeys()
  {
    const uint64_t now = platform::system::MonotonicMilliseconds();
    if (m_firstPass == 0) m_firstPass = now;
    if (now - m_firstPass < uint64_t(m_afterMs) || m_menu.empty() || m_menu.size() == m_pressedAt) return;
    pw::Window* window = usernotice::GetOwnerWindow();
    if (!window) return;
    const uint32_t f10 = 0x79;
    pw::InjectKey(*window, f10, true, 0);
    pw::InjectKey(*window, f10, false, 0);
    m_pressedAt = m_menu.size();
  }

  // Sets the caret on a source row (from 0), scrolled into view first.
  static void ClickRow(debugger_windows::CImGuiDebuggerWindow& window, int row)
  {
    window.SourceRows().EnsureVisible(row, window.SourcePane().height);
    window.SourceClick(20, (row - window.SourceRows().vertical.position) * window.SourceRows().RowHeight() + 3);
  }

  // The text of the variable viewer's global row of that name ("" when there is none).
  static std::string GlobalValue(const std::string& name)
  {
    variable_viewer::CViewerApp* viewer = variable_viewer::GetApp();
    if (!viewer || !viewer->Exists()) return "";
    viewer->Document().Invalidate();
    variable_viewer::CGlobalView& globals = viewer->Globals();
    for (int row = 0; row < globals.RowCount(); ++row) {
      const std::string text = RowText(globals.Row(row));
      if (text.find(" " + name + " : ") != std::string::npos) return text;
    }
    return "";
  }

  // A variable viewer row's cells in one line, each run of spaces made one.
  static std::string RowText(const variable_viewer::SRow& row)
  {
    std::string text;
    for (const variable_viewer::SCell& cell : row.cells)
      for (char c : cell.text)
        if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
    return common::ToUtf8(text);
  }

  // The picture, the variable viewer's globals and the log window's lines at the stop.
  void SaveTour(const std::vector<uint8_t>& rgba, int width, int height)
  {
    testsupport::writers::Picture picture(width, height);
    picture.rgba = rgba;
    testsupport::writers::PngOptions rgb;
    rgb.colorType = 2;
    const std::vector<uint8_t> png = testsupport::writers::WritePng(picture, rgb);
    std::ofstream("debugger.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (variable_viewer::CViewerApp* viewer = variable_viewer::GetApp(); viewer && viewer->Exists()) {
      viewer->Document().Invalidate();
      for (int row = 0; row < viewer->Globals().RowCount(); ++row) Say("global " + RowText(viewer->Globals().Row(row)));
    }
    // The last line is the one being written, empty after a line feed.
    if (log_viewer::CLogViewer* log = log_viewer::GetLogViewer()) {
      std::vector<std::string> lines = log->Log().Lines();
      if (!lines.empty() && lines.back().empty()) lines.pop_back();
      Say(std::string("log window ") + (log->IsOpen() ? "open" : "closed"));
      for (const std::string& line : lines) Say("logged " + common::ToUtf8(line));
    }
  }

  // The height of the band of rows drawn mostly in the paused line's colour.
  static int PausedBandHeight(const std::vector<uint8_t>& rgba, int width, int height)
  {
    int rows = 0;
    for (int y = 0; y < height; ++y) {
      int count = 0;
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        if (p[0] == 128 && p[1] == 128 && p[2] == 255) ++count;
      }
      if (count >= 100) ++rows;
    }
    return rows;
  }

  std::deque<std::string> m_menu = MenuWords();
  bool m_drive = false;
  bool m_watch = false;
  int m_row = 0;
  int m_step = 0;
  uint64_t m_at = 0;
  int m_saidRow = -2;  // -2: running
  bool m_debuggerOpen = false;
  bool m_saveLog = false;
  int m_afterMs = -1;  // -1: F10 only at the boxes
  uint64_t m_firstPass = 0;
  size_t m_pressedAt = 0;  // the menu words left when F10 was last pressed
  std::string m_held;      // the global "now" at the stop
};

CPlayer* g_player = nullptr;
void (*g_logViewerPump)() = nullptr;

}  // namespace

int main(int argc, char** argv)
{
  CPlayer player;
  g_player = &player;
  pw::SetMessageBoxSink(&player);
  assembly::InstallComponents();
  // The player's turn comes with the log viewer's at every pass of the game window's pump.
  if (const components::EngineRow* installed = components::InstalledEngine(contracts::kLogViewerRow)) {
    components::EngineRow row = *installed;
    g_logViewerPump = row.pump;
    row.pump = [] {
      if (g_logViewerPump) g_logViewerPump();
      g_player->Pump();
    };
    components::InstallEngine(contracts::kLogViewerRow, row);
  }
  const int code = entry::Main(argc, argv);
  pw::SetMessageBoxSink(nullptr);
  return code;
}
