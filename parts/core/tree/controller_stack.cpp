/*
 * Keeps the base controller and an ordered stack of further ones, and routes new parts, input and
 * frame updates to them. A controller is built from two parts of the table, an input part and a
 * root; pushing, popping and moving then only change its place in m_stacked and which controller
 * m_active points to. m_active owns nothing and may also be the base or null. When it is null,
 * GetActiveController falls back to the top and, on an empty stack, pushes a default controller,
 * so even a query can change the stack.
 */
#include "parts/core/tree/controller_stack.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "foundation/report/report.h"
#include "parts/core/tree/message_list.h"
#include "parts/core/tree/part.h"

namespace parts::core {

CGUIControllerStack::CGUIControllerStack(IPartsHost& host, CGUIMessageList* messages)
    : m_table(host), m_messages(messages)
{
  m_table.SetNewPartObserver(messages);
  m_table.SetComponentMaker(this);
  int32_t root = -1, input = -1;
  // AllocateAutoNumberPair fills the root first, while CreateController takes the input first.
  // Without a free pair m_base stays null, hence the tests of it further down.
  if (m_table.AllocateAutoNumberPair(root, input)) m_base = CreateController(input, root);
}

CGUIControllerStack::~CGUIControllerStack()
{
  Clear();
  // The table is a member and outlives this body, so its pointer back to the stack is taken out
  // here.
  m_table.SetComponentMaker(nullptr);
}

void CGUIControllerStack::OnCreateComponent(CGUIComponent& part)
{
  CGUIController* active = GetActiveController();
  if (!active) return;
  CGUIComponent& root = active->GetRootPart();
  if (root.GetTreeUnit().AttachChild(part.GetNumber())) root.GetModel().AddChild(part.GetNumber());
}

std::unique_ptr<CGUIController> CGUIControllerStack::CreateController(int32_t inputNumber, int32_t rootNumber)
{
  if (inputNumber <= 0 || rootNumber <= 0 || inputNumber == rootNumber) return nullptr;
  IMakeGUIComponent* maker = m_table.GetComponentMaker();
  // With the maker on, a new input or root part would reach OnCreateComponent and be hung under
  // the active controller's root. The old maker is put back rather than `this`, since Load calls
  // in here with none set and needs it to stay off.
  m_table.SetComponentMaker(nullptr);
  CGUIComponent* input = m_table.GetOrCreateComponent(inputNumber);
  CGUIComponent* root = m_table.GetOrCreateComponent(rootNumber);
  m_table.SetComponentMaker(maker);
  if (!input || !root || input->GetController() || root->GetController()) return nullptr;
  return std::make_unique<CGUIController>(*input, *root, m_table, m_messages);
}

void CGUIControllerStack::PushController(int32_t inputNumber, int32_t rootNumber, int32_t position)
{
  if (m_stacked.size() >= kMaxStacked) return;
  std::unique_ptr<CGUIController> controller = CreateController(inputNumber, rootNumber);
  if (!controller) return;
  // EnableInputAll ran before this controller existed, so it has to be switched on by itself.
  if (m_enableCount > 0) controller->GetInput().EnableInput(m_input);
  // Worked out before m_active changes, as GetActiveIndex looks for the old one. With the second
  // of three active, -1 becomes 1 + 1 = 2, between it and the third; on an empty stack it becomes
  // -1 + 1 = 0.
  if (position < 0) position = GetActiveIndex() + 1;
  m_active = controller.get();
  if (static_cast<size_t>(position) < m_stacked.size())
    m_stacked.insert(m_stacked.begin() + position, std::move(controller));
  else
    m_stacked.push_back(std::move(controller));
}

bool CGUIControllerStack::PushControllerAt(int32_t inputNumber, int32_t rootNumber, int32_t rootBelow)
{
  // PushController returns nothing, so a grown stack is the sign of success. An unknown rootBelow
  // passes -1, which places the controller above the active one.
  const size_t before = m_stacked.size();
  const int32_t below = IndexOfRoot(rootBelow);
  PushController(inputNumber, rootNumber, below < 0 ? -1 : below + 1);
  return m_stacked.size() != before;
}

CGUIController* CGUIControllerStack::PushDefault()
{
  int32_t root = -1, input = -1;
  // With the automatic numbers used up no controller is made (rather than one without parts).
  if (m_stacked.size() >= kMaxStacked || !m_table.AllocateAutoNumberPair(root, input)) return nullptr;
  const size_t before = m_stacked.size();
  PushController(input, root, 0);
  if (m_stacked.size() == before) {
    // A refused push hands both numbers back, so that failed attempts do not use them up.
    m_table.ReleaseAutoNumber(root);
    m_table.ReleaseAutoNumber(input);
    return nullptr;
  }
  return m_active;
}

int32_t CGUIControllerStack::IndexOfRoot(int32_t rootNumber) const
{
  for (size_t i = 0; i < m_stacked.size(); ++i)
    if (m_stacked[i]->GetRootPart().GetNumber() == rootNumber) return static_cast<int32_t>(i);
  return -1;
}

void CGUIControllerStack::PopController(std::vector<int32_t>& userValues, int32_t index)
{
  userValues.clear();
  if (m_stacked.size() <= 1) return;
  if (index < 0) index = GetActiveIndex();
  if (static_cast<size_t>(index) >= m_stacked.size()) index = static_cast<int32_t>(m_stacked.size()) - 1;
  CGUIController* popped = m_stacked[static_cast<size_t>(index)].get();
  popped->GetRootPart().CollectUserValues(userValues);
  // The controller leaves the stack and m_active before it is destroyed, so code run by its
  // destructor cannot reach it through either.
  std::unique_ptr<CGUIController> owned = std::move(m_stacked[static_cast<size_t>(index)]);
  m_stacked.erase(m_stacked.begin() + index);
  const bool wasActive = m_active == popped;
  if (wasActive) m_active = nullptr;
  owned.reset();
  // The one below takes over: popping 2 makes 1 active, and popping 0 makes the new 0 active,
  // which stood above it. Popping an inactive controller leaves m_active alone.
  if (wasActive && !m_stacked.empty()) m_active = m_stacked[static_cast<size_t>(std::max(index - 1, 0))].get();
}

void CGUIControllerStack::PopControllerOf(std::vector<int32_t>& userValues, int32_t rootNumber)
{
  PopController(userValues, IndexOfRoot(rootNumber));
}

CGUIController* CGUIControllerStack::FindController(int32_t rootNumber)
{
  if (m_base && m_base->GetRootPart().GetNumber() == rootNumber) return m_base.get();
  for (size_t i = m_stacked.size(); i-- > 0;)
    if (m_stacked[i]->GetRootPart().GetNumber() == rootNumber) return m_stacked[i].get();
  return nullptr;
}

int32_t CGUIControllerStack::GetActiveIndex() const
{
  for (size_t i = 0; i < m_stacked.size(); ++i)
    if (m_stacked[i].get() == m_active) return static_cast<int32_t>(i);
  // No match in the stack (m_active null or the base) counts as the top, or -1 when the stack is
  // empty.
  return static_cast<int32_t>(m_stacked.size()) - 1;
}

CGUIController* CGUIControllerStack::GetTopController()
{
  if (m_stacked.empty()) PushDefault();
  return m_stacked.empty() ? nullptr : m_stacked.back().get();
}

CGUIController* CGUIControllerStack::GetActiveController() { return m_active ? m_active : GetTopController(); }

int32_t CGUIControllerStack::GetActiveRootNumber()
{
  CGUIController* active = GetActiveController();
  return active ? active->GetRootPart().GetNumber() : 0;
}

int32_t CGUIControllerStack::GetBaseRootNumber() const { return m_base ? m_base->GetRootPart().GetNumber() : 0; }

void CGUIControllerStack::MoveController(int32_t rootNumber, int32_t index)
{
  const int32_t from = IndexOfRoot(rootNumber);
  if (from < 0) return;
  const int32_t target = std::clamp(index, 0, static_cast<int32_t>(m_stacked.size()));
  if (target == from) return;
  std::unique_ptr<CGUIController> moving = std::move(m_stacked[static_cast<size_t>(from)]);
  m_stacked.erase(m_stacked.begin() + from);
  // `index` is a slot counted before the removal, so a move up loses one. In A, B, C, moving A to
  // 2 erases slot 0 and inserts at 1, giving B, A, C; moving it to 3 puts it last.
  m_stacked.insert(m_stacked.begin() + (from < target ? target - 1 : target), std::move(moving));
}

int32_t CGUIControllerStack::GetFocusedPartNumber()
{
  CGUIController* active = GetActiveController();
  CGUIComponent* focused = active ? active->GetFocusedPart() : nullptr;
  return focused ? focused->GetNumber() : 0;
}

int32_t CGUIControllerStack::GetClickedPartNumber()
{
  CGUIController* active = GetActiveController();
  return active ? active->GetInput().GetClickedPartNumber() : 0;
}

void CGUIControllerStack::ReleaseCapture()
{
  if (CGUIController* active = GetActiveController()) active->GetInput().ReleaseCapture();
}

void CGUIControllerStack::EnableInputAll()
{
  if (m_base) m_base->GetInput().EnableInput(m_input);
  for (auto& c : m_stacked) c->GetInput().EnableInput(m_input);
}

void CGUIControllerStack::DisableInputAll()
{
  for (auto& c : m_stacked) c->GetInput().DisableInput();
  if (m_base) m_base->GetInput().DisableInput();
}

void CGUIControllerStack::EnableInput()
{
  // An input controller that is already on ignores EnableInput, so all are switched off first and
  // start afresh from m_input.
  if (m_enableCount > 0) DisableInputAll();
  EnableInputAll();
  ++m_enableCount;
}

void CGUIControllerStack::DisableInput()
{
  DisableInputAll();
  // From 2 the input goes off and on again, ending at 1; from 1 it stays off; at 0 the counter
  // remains 0.
  if (m_enableCount > 1) EnableInputAll();
  m_enableCount = std::max(m_enableCount - 1, 0);
}

void CGUIControllerStack::UpdateAll(const SControllerFrame& frame, const SInputFrame& input, const PartCallback& draw)
{
  m_input = input;
  m_table.SetUpdatingInput(&m_input);
  // Fetched before the loop because it may push a default controller, which is then updated in
  // this same frame.
  CGUIController* active = GetActiveController();
  for (size_t i = 0; i < m_stacked.size(); ++i) {
    CGUIController* c = m_stacked[i].get();
    c->Update(frame, c == active, m_clickSound, input, draw);
  }
  if (m_base) m_base->Update(frame, m_base.get() == active, m_clickSound, input, draw);
  m_table.SetUpdatingInput(nullptr);
}

void CGUIControllerStack::RefreshAll(bool messageWindowShown, float brightness, float alpha)
{
  SControllerFrame frame;
  frame.messageWindowShown = messageWindowShown;
  frame.brightness = brightness;
  frame.alpha = alpha;
  for (auto& c : m_stacked) c->UpdateTree(frame);
  if (m_base) m_base->UpdateTree(frame);
}

bool CGUIControllerStack::IsSystemLocked(int32_t number)
{
  CGUIComponent* part = m_table.FindComponent(number);
  if (!part || !part->IsControllerPart()) return false;
  DebugPrint(
      Format(common::SJIS("パーツアクセスをブロックしました【%d】\n  このパーツはシステムでロックしています\n"), number)
          .c_str());
  return true;
}

void CGUIControllerStack::Clear()
{
  m_table.DeleteAll();
  m_active = nullptr;
  m_base.reset();
  for (auto& c : m_stacked) c.reset();
  m_stacked.clear();
}

CGUIView* CGUIControllerStack::GetPartsView(int32_t number)
{
  CGUIComponent* part = m_table.GetOrCreateComponent(number);
  if (!part) return nullptr;
  part->SetType(14, 1);
  return part->GetView();
}

}  // namespace parts::core
