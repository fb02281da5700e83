#pragma once
// Pop-up menus. There is no native menu bar: a menu is a list of items kept here, and
// TrackPopup shows it through the window layer's box (one button per enabled item, the
// item texts as answer words) and posts kMsgCommand with the chosen command id.
#include <memory>
#include <string>
#include <vector>

#include "foundation/desktop/types.h"

namespace desktop {

inline constexpr uint32_t MFS_CHECKED = 0x0008;
inline constexpr uint32_t MFS_DISABLED = 0x0003;
inline constexpr uint32_t MFS_HILITE = 0x0080;
inline constexpr uint32_t MFT_STRING = 0x0000;
inline constexpr uint32_t MFT_RADIOCHECK = 0x0200;

struct SMenu;
using HMENU = SMenu*;

struct SMenuItem {
  std::string text;  // code page 932
  uint16_t id = 0;
  uint32_t type = MFT_STRING;
  uint32_t state = 0;
  HMENU subMenu = nullptr;  // not owned
};

struct SMenu {
  std::vector<SMenuItem> items;
};

class CMenu {
public:
  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  virtual ~CMenu() { Forget(); }

  // Forgets the old menu (destroying it when owned) and makes an empty owned one.
  bool CreatePopup();
  // Holds a menu owned elsewhere.
  void Borrow(HMENU menu);
  HMENU GetHandle() const { return m_menu; }

  // Position past the end appends. Each is false without a menu.
  bool InsertItem(int position, const std::string& text, uint16_t commandId);
  bool InsertSubMenu(int position, const std::string& text, HMENU subMenu);
  bool SetRadioCheck(uint16_t commandId, bool on);
  // True only when the item's state is exactly MFS_CHECKED.
  bool IsChecked(uint16_t commandId) const;
  bool SetItemState(uint16_t commandId, uint32_t state);
  // Shows the menu for the window; the choice arrives as kMsgCommand.
  void TrackPopup(HWND window, int screenX, int screenY) const;

private:
  void Forget();
  SMenuItem* FindItem(HMENU menu, uint16_t commandId) const;

  HMENU m_menu = nullptr;
  bool m_owned = true;
};

}  // namespace desktop
