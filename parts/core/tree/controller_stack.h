#pragma once
// A scene's layers: the parts table, a base controller that always exists, and a stack of
// further controllers of which one is active. New parts become children of the active
// controller's root, input goes to the active controller, and each frame every controller
// (bottom to top, then the base) sorts, updates and draws its parts. Input enabling nests
// through a counter. Controllers are owned here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parts/core/events/input_frame.h"
#include "parts/core/tree/controller.h"
#include "parts/core/tree/parts_table.h"

namespace parts::core {

class CGUIMessageList;
class CGUIView;

class CGUIControllerStack : public IMakeGUIComponent {
public:
  static constexpr size_t kMaxStacked = 10000;

  // Makes the base controller from the first two automatic numbers (root, then input).
  CGUIControllerStack(IPartsHost& host, CGUIMessageList* messages);
  virtual ~CGUIControllerStack();
  CGUIControllerStack(const CGUIControllerStack&) = delete;
  CGUIControllerStack& operator=(const CGUIControllerStack&) = delete;

  void OnDeleteComponent(CGUIComponent& part) override {}
  // Makes the new part a child of the active controller's root.
  void OnCreateComponent(CGUIComponent& part) override;

  CGUIComponentList& GetTable() { return m_table; }
  const CGUIComponentList& GetTable() const { return m_table; }
  // Null when a number names no part or a part that already belongs to a controller.
  std::unique_ptr<CGUIController> CreateController(int32_t inputNumber, int32_t rootNumber);
  // Refused (nothing made) when 10,000 are stacked or the parts cannot be made. A negative
  // position puts it above the active one. The new controller becomes active.
  void PushController(int32_t inputNumber, int32_t rootNumber, int32_t position);
  // Above the controller whose root has `rootBelow` (top when none); false when refused.
  bool PushControllerAt(int32_t inputNumber, int32_t rootNumber, int32_t rootBelow);
  // Fills `userValues` with the user values of the popped controller's parts (pre-order).
  // The last stacked controller is never popped. A negative index pops the active one.
  void PopController(std::vector<int32_t>& userValues, int32_t index);
  void PopControllerOf(std::vector<int32_t>& userValues, int32_t rootNumber);
  CGUIController* FindController(int32_t rootNumber);
  // The found controller (or none) becomes the active one.
  void ActivateController(int32_t rootNumber) { m_active = FindController(rootNumber); }
  int32_t GetActiveIndex() const;
  int32_t GetActiveRootNumber();
  void MoveController(int32_t rootNumber, int32_t index);
  // The active controller (the top when none is; a default one pushed on an empty stack);
  // null only when no automatic numbers are left.
  CGUIController* GetActiveController();
  CGUIController* GetTopController();
  CGUIController* GetBaseController() const { return m_base.get(); }
  size_t GetStackedCount() const { return m_stacked.size(); }
  CGUIController* GetStacked(size_t index) const { return index < m_stacked.size() ? m_stacked[index].get() : nullptr; }
  int32_t GetBaseRootNumber() const;
  int32_t GetFocusedPartNumber();
  int32_t GetClickedPartNumber();
  void ReleaseCapture();

  // The script's nested enable and disable.
  void EnableInput();
  void DisableInput();
  int32_t GetInputEnableCount() const { return m_enableCount; }
  void EnableInputAll();
  void DisableInputAll();
  // The input as it is now, for enabling (buttons held then are no new presses); every
  // UpdateAll sets it too.
  void SetCurrentInput(const SInputFrame& input) { m_input = input; }

  void UpdateAll(const SControllerFrame& frame, const SInputFrame& input, const PartCallback& draw = {});
  void RefreshAll(bool messageWindowShown, float brightness, float alpha);
  // True (after a debug line) when the part exists and belongs to a controller.
  bool IsSystemLocked(int32_t number);
  // Every part, the base and every stacked controller; none active.
  void Clear();
  void SetClickSoundName(const std::string& name) { m_clickSound = name; }
  const std::string& GetClickSoundName() const { return m_clickSound; }
  // The part's plain view (made, replacing another view, when needed); null for numbers
  // of 0 or less.
  CGUIView* GetPartsView(int32_t number);
  void ForEachComponent(const PartCallback& callback) const { m_table.ForEachComponent(callback); }

  // The stack's record of the parts save data: the enable counter, the click sound name,
  // the parts table's record (parts that pass `keep`; null keeps all), the active root
  // number, the base controller and the stacked ones bottom to top (input part number,
  // root part number, input controller record each). False without a base controller.
  bool Save(fileimage::CFileImageMaker& out, bool (*keep)(const CGUIComponent&)) const;
  // Reads the record into a cleared stack. The part maker is off while it reads and on
  // again on every way out. A count of 0 stacked controllers is accepted (a save taken
  // while only the base existed).
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);

private:
  CGUIController* PushDefault();
  int32_t IndexOfRoot(int32_t rootNumber) const;

  CGUIComponentList m_table;
  std::unique_ptr<CGUIController> m_base;
  std::vector<std::unique_ptr<CGUIController>> m_stacked;
  CGUIController* m_active = nullptr;
  std::string m_clickSound;
  int32_t m_enableCount = 0;
  CGUIMessageList* m_messages;
  SInputFrame m_input;
};

}  // namespace parts::core
