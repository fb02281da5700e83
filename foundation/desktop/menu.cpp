/*
 * Keeps a menu as a tree of items and shows it as one flat box of buttons. CreatePopup or Borrow
 * must come first, since the inserting and changing methods return false without a menu. State
 * changes go through FindItem, which searches submenus too, and TrackPopup reads those states when
 * it builds the buttons. The choice goes back to the window as a posted command.
 */
#include "foundation/desktop/menu.h"

#include <algorithm>

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "platform/window/message_box.h"

namespace desktop {

void CMenu::Forget()
{
  // A borrowed menu belongs to its owner and is only let go.
  if (m_menu && m_owned) delete m_menu;
  m_menu = nullptr;
  m_owned = true;
}

bool CMenu::CreatePopup()
{
  Forget();
  m_menu = new SMenu;
  m_owned = true;
  return true;
}

void CMenu::Borrow(HMENU menu)
{
  Forget();
  m_menu = menu;
  m_owned = false;
}

bool CMenu::InsertItem(int position, const std::string& text, uint16_t commandId)
{
  if (!m_menu) return false;
  SMenuItem item;
  item.text = text;
  item.id = commandId;
  // A negative position appends, and one past the end is clamped: 5 in a menu of 2 items gives 2.
  size_t at = position < 0 ? m_menu->items.size() : std::min(static_cast<size_t>(position), m_menu->items.size());
  m_menu->items.insert(m_menu->items.begin() + static_cast<std::ptrdiff_t>(at), item);
  return true;
}

bool CMenu::InsertSubMenu(int position, const std::string& text, HMENU subMenu)
{
  if (!m_menu) return false;
  SMenuItem item;
  item.text = text;
  item.subMenu = subMenu;
  size_t at = position < 0 ? m_menu->items.size() : std::min(static_cast<size_t>(position), m_menu->items.size());
  m_menu->items.insert(m_menu->items.begin() + static_cast<std::ptrdiff_t>(at), item);
  return true;
}

SMenuItem* CMenu::FindItem(HMENU menu, uint16_t commandId) const
{
  if (!menu) return nullptr;
  for (SMenuItem& item : menu->items) {
    // An item that opens a submenu does not match by its own id; the search goes on inside it.
    if (!item.subMenu && item.id == commandId) return &item;
    if (SMenuItem* inner = item.subMenu ? FindItem(item.subMenu, commandId) : nullptr) return inner;
  }
  return nullptr;
}

bool CMenu::SetRadioCheck(uint16_t commandId, bool on)
{
  SMenuItem* item = FindItem(m_menu, commandId);
  if (!item) return false;
  item->type = MFT_RADIOCHECK;
  item->state = on ? MFS_CHECKED : 0;
  return true;
}

bool CMenu::IsChecked(uint16_t commandId) const
{
  SMenuItem* item = FindItem(m_menu, commandId);
  // An item both checked and highlighted (0x88) answers false.
  return item && item->state == MFS_CHECKED;
}

bool CMenu::SetItemState(uint16_t commandId, uint32_t state)
{
  SMenuItem* item = FindItem(m_menu, commandId);
  if (!item) return false;
  item->state = state;
  return true;
}

void CMenu::TrackPopup(HWND window, int, int) const
{
  if (!m_menu) return;
  platform::window::BoxRequest r;
  r.owner = window;
  // Used as a stack: a menu's own items are listed before those of its submenus, and the submenu
  // pushed last comes first.
  std::vector<const SMenu*> pending{m_menu};
  while (!pending.empty()) {
    const SMenu* menu = pending.back();
    pending.pop_back();
    for (const SMenuItem& item : menu->items) {
      if (item.subMenu) {
        pending.push_back(item.subMenu);
      } else if ((item.state & MFS_DISABLED) == 0 && item.id != 0) {
        std::string label = item.text + ((item.state & MFS_CHECKED) ? " *" : "");
        r.buttons.push_back({item.id, common::ToLowerAscii(item.text), label, false, false});
      }
    }
  }
  r.buttons.push_back({0, "cancel", common::SJIS("キャンセル"), true, true});
  int chosen = platform::window::ShowBox(r);
  if (chosen != 0 && window) {
    platform::window::PostMessage(window, platform::window::kMsgCommand, static_cast<WPARAM>(chosen), 0);
  }
}

}  // namespace desktop
