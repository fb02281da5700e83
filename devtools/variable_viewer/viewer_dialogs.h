#pragma once
// The small windows around the variable viewer as models: the search over the global
// names with its history of 16 texts (kept in the settings as "Search00".."Search15"),
// the incremental search that filters the global list, and the group strip whose check
// boxes show or hide the groups of the group file, each remembered by group name. The
// input with which a value is edited is the views' SEdit. Settings live under the
// viewer's key; a missing key or value means the default, and writing makes the key.
#include <functional>
#include <string>
#include <vector>

#include "devtools/variable_viewer/var_views.h"

namespace variable_viewer {

inline constexpr const char* kSettingsKey = "Software\\Zureruvurer\\Zova42ZOZ\\ZdVariable";
inline constexpr const char* kFontSettingsKey = "Software\\Zureruvurer\\Zeru43DAD\\ZdVariable";

class CSearchDialog {
public:
  static constexpr int kHistory = 16;
  // The history from the settings; the newest text becomes the edit text.
  void Load();
  // Writes all 16 entries ("" where there is none).
  void Save() const;
  // Searches the global view's names from the row after (down) or before (up) the
  // selected one; a match goes to the top of the history and is shown. False when none
  // matched (the caller tells "検索終了しました"). An empty text does nothing (true).
  bool Find(CGlobalView& view, bool downwards);
  // A text moves to the top without a duplicate; the 17th entry drops out.
  void AddHistory(const std::string& text);
  const std::vector<std::string>& History() const { return m_history; }
  std::string text;  // the combo box's edit text (code page 932)

private:
  std::vector<std::string> m_history;
};

// The incremental search edit: every change of its text filters the global list.
void IncrementalSearch(CVarDocument& document, const std::string& text);

class CGroupStrip {
public:
  // Each group shown unless its setting says 0; the visible list is built again.
  void Create(CVarDocument& document);
  // Inverts box i; `changed` (command 400 to the viewer) is called after the list is rebuilt.
  void Toggle(CVarDocument& document, int i);
  // Writes each group's state under its name (1 shown, 0 hidden).
  void Destroy(const CVarDocument& document) const;
  std::function<void()> changed;
  // Box i's place: 150 pixels per group from the left.
  static constexpr int kBoxWidth = 150;
};

}  // namespace variable_viewer
