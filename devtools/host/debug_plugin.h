#pragma once
// The debug plug-in host of debug mode: it loads the support library "Zd/VaRudava.so"
// from the game folder, fills a table of up to ten tools (five built into the program,
// then three the library makes), hands the library the query functions by name, and then
// serves the game window: the menu captions, opening a tool, the private window messages
// for the viewer bridges, and interface requests the main system cannot answer itself.
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "devtools/host/helvo_debug_plugin.h"
#include "platform/system/dynamic_library.h"

namespace korv40 {

// The first and last command ids of the debug menu's items (row = id - first).
inline constexpr int kDebugPluginCommandFirst = 40120;
inline constexpr int kDebugPluginCommandLast = 40129;
// The private window messages handed to the viewer bridges.
inline constexpr uint32_t kFirstForwardedMessage = 0x400;
inline constexpr uint32_t kLastForwardedMessage = 0x7FFE;

// The names of the query functions, in the order the library is given them.
extern const std::array<const char*, 93> kDebugQueryNames;

class CDebugPlugin {
public:
  // A tool built into the program. `plugin` holds one reference for the host's row; a
  // viewer bridge also gives its message face.
  struct SBuiltIn {
    IHelvoDebugPlugin* plugin = nullptr;
    IBridgeMessages* bridge = nullptr;
  };
  using BuiltInMaker = std::function<SBuiltIn(uintptr_t window)>;

  struct SPorts {
    // The game folder (absolute; "/" or "\" at its end or not): the library is
    // "<folder>/Zd/VaRudava.so", a library tool "<folder>/Zd/<name>.so".
    std::string gameFolder;
    // The built-in tools by name; a name without a maker fails like a tool the program
    // has no instance of.
    std::map<std::string, BuiltInMaker> builtIns;
    // The query function of a name; null when no engine provides it (the name is then
    // passed over). Defaults to the engines' registry of debug queries.
    std::function<DebugQueryFunction(const char* name)> findQuery;
    // Tells the user (code page 932). Defaults to the topmost message box.
    std::function<void(const std::string& text)> tell;
  };

  static constexpr int kRows = 10;

  CDebugPlugin();
  explicit CDebugPlugin(SPorts ports);
  ~CDebugPlugin();
  CDebugPlugin(const CDebugPlugin&) = delete;
  CDebugPlugin& operator=(const CDebugPlugin&) = delete;

  SPorts& Ports() { return m_ports; }

  // True when the library, every tool and every query function was taken. A failure is
  // told once and ends loading; what was loaded stays until ReleasePlugins.
  bool LoadPlugins(uintptr_t window);
  // Closes and releases every tool, lets the library unregister and unloads it. A second
  // call finds nothing to do.
  void ReleasePlugins();
  // For every row holding a tool and a message handler; messages outside
  // 0x400 .. 0x7FFE are not forwarded. The message is never consumed.
  void DispatchWindowMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // A turn for every built-in row holding a tool with a pump (once per pass of the message
  // pump): the viewer bridges and the debugger's window.
  void PumpBridges();
  // "" for an index outside 0..9 or a free row.
  std::string GetPluginCaption(int index) const;
  // The caption of each row handed out so far, in row order.
  std::vector<std::string> GetPluginCaptions() const;
  // Opens the tool of a row; nothing for a free or out-of-range row.
  void ShowPlugin(int index);
  // The first tool's answer, in row order; null when none answers.
  void* GetInterface(const GUID* guid) const;

  int Count() const { return m_count; }
  bool IsLibraryLoaded() const { return m_library.IsOpen(); }

private:
  using Handler = std::function<void(uintptr_t, uint32_t, uintptr_t, intptr_t)>;
  struct SEntry {
    IHelvoDebugPlugin* plugin = nullptr;
    Handler handler;
    IBridgeMessages* bridge = nullptr;
  };

  // The row for a new tool, counted even when the tool then fails; -1 when all are taken.
  int TakeRow();
  bool AddBuiltInPlugin(const char* name, uintptr_t window);
  bool AddDllPlugin(const char* name, CreatePluginExport create);
  bool InitRow(int row, const char* name);
  bool RegisterQueries(RegisterFuncExport registerFunc);
  std::string ToolPath(const std::string& name) const;
  void Tell(const std::string& text) const;

  SPorts m_ports;
  std::vector<SEntry> m_entries;
  int m_count = 0;
  platform::system::DynamicLibrary m_library;
};

}  // namespace korv40
