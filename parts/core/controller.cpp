#include "parts/core/controller.h"

#include <algorithm>

#include "parts/core/part.h"
#include "parts/core/parts_controller.h"
#include "parts/core/z_sort.h"
#include "parts/core/z_sort_inline.h"

namespace parts::core {

namespace {

void TakePart(CGUIComponent& part, CGUIController* controller)
{
  part.AddRef();
  part.SetControllerPart(true);
  part.SetController(controller);
}

void LetPartGo(CGUIComponent& part, CGUIComponentList& table)
{
  if (table.FindComponent(part.GetNumber()) == &part) table.DeleteComponent(part.GetNumber());
  part.SetController(nullptr);
  part.SetControllerPart(false);
  part.Release();
}

}  // namespace

CGUIController::CGUIController(CGUIComponent& inputPart, CGUIComponent& rootPart, CGUIComponentList& table,
                               IEventObserver* observer)
    : m_root((TakePart(rootPart, this), rootPart)),
      m_table(table),
      m_inputPart((TakePart(inputPart, this), inputPart)),
      m_input(inputPart)
{
  m_input.GetSubject().AddObserver(observer);
}

CGUIController::~CGUIController()
{
  SetFocused(nullptr);
  std::vector<int32_t> numbers;
  m_root.CollectDescendantNumbers(numbers);
  m_table.DeleteNumbers(numbers);
  LetPartGo(m_root, m_table);
  LetPartGo(m_inputPart, m_table);
}

void CGUIController::SetFocused(CGUIComponent* part)
{
  if (part) part->AddRef();
  if (m_focused) m_focused->Release();
  m_focused = part;
}

void DrawPartView(CGUIComponent& part)
{
  if (CGUIView* view = part.GetView()) view->Draw();
}

void CGUIController::Update(const SControllerFrame& frame, bool isActive, const std::string& clickSound,
                            const SInputFrame& input, const PartCallback& draw)
{
  // Without input nothing can change the focus between the collection and the search, so
  // the collection looks for the focused part as it walks the tree; with no focus anywhere
  // there is nothing to look for.
  CGUIComponent* const focusedInTree = CollectTreeOrder(!isActive && CPartsController::IsAnyFocused());
  SortDrawOrder();
  if (isActive) {
    m_inputPart.GetModel().SetSoundName(clickSound, 3);
    m_input.Update(frame.elapsedMs, m_order, input);
    // The input's events may have changed the tree: then the focus is looked for in it again.
    UpdateFocus(IsTreeWalkKept() ? FindFocusedInTreeOrder() : m_root.FindFocused());
  } else {
    UpdateFocus(focusedInTree);
  }
  UpdateTree(frame);
  // One pass draws and clears: a part's draw reads only its own flags.
  if (IsViewDrawing(draw)) return DrawViews();
  for (CZSortData* z : m_order) {
    CGUIComponent& part = *z->GetPart();
    CGUIModel& model = part.GetModel();
    const SModelData& d = model.Data();
    if (draw && d.show && d.alpha != 0) draw(part);
    model.SetChanged(false);
    if (CGUIView* view = part.GetView()) view->ClearUpdated();
  }
}

bool CGUIController::IsViewDrawing(const PartCallback& draw)
{
  using Function = void (*)(CGUIComponent&);
  const Function* target = draw.target<Function>();
  return target && *target == &DrawPartView;
}

void CGUIController::DrawViews()
{
  // The pass above with DrawPartView as the callback, the view drawn and cleared at once.
  for (CZSortData* z : m_order) {
    CGUIComponent& part = *z->GetPart();
    CGUIModel& model = part.GetModel();
    const SModelData& d = model.Data();
    if (CGUIView* view = part.GetView()) view->EndFrame(d.show && d.alpha != 0);
    model.SetChanged(false);
  }
}

bool CGUIController::IsTreeWalkKept() const
{
  const CGUIComponentList* table = m_root.GetTable();
  return m_treeWalkSlots != 0 && m_treeWalkSlots == (table ? table->GetSlotSerial() : 1) &&
         m_treeWalkChildLists == CGUIModel::GetChildListSerial();
}

namespace {

bool HasFocus(const CGUIComponent& part)
{
  const CGUIView* view = part.GetView();
  return view && view->HasFocus();
}

}  // namespace

CGUIComponent* CGUIController::CollectTreeOrder(bool findFocus)
{
  if (!IsTreeWalkKept()) {
    m_treeWalk.clear();
    m_treeWalkRepeats = !m_root.CollectZSortSteps(m_treeWalk, &m_treeWalkPlaces);
    const CGUIComponentList* table = m_root.GetTable();
    m_treeWalkSlots = table ? table->GetSlotSerial() : 1;
    m_treeWalkChildLists = CGUIModel::GetChildListSerial();
  }
  m_root.GetZSortData().Update();
  m_order.resize(m_treeWalk.size());
  m_keys.resize(m_treeWalk.size());
  // The root comes before its descendants, as in FindFocusedInTreeOrder.
  CGUIComponent* focused = findFocus && HasFocus(m_root) ? &m_root : nullptr;
  // Ties keep their tree order, so equal keys draw the same way every frame.
  for (size_t i = 0; i < m_treeWalk.size(); ++i) {
    const SZSortStep& step = m_treeWalk[i];
    CZSortData& data = *step.data;
    step.Refresh();
    data.treeIndex = static_cast<int32_t>(i);
    m_order[i] = &data;
    m_keys[i] = {data.z, data.screenY, data.screenX, data.treeIndex};
    if (findFocus && !focused && HasFocus(*data.GetPart())) focused = data.GetPart();
  }
  return focused;
}

CGUIComponent* CGUIController::FindFocusedInTreeOrder() const
{
  // The parts of this frame's collection in tree order, the root before them: what the
  // tree walk of FindFocused visits, in its order.
  if (!CPartsController::IsAnyFocused()) return nullptr;
  if (HasFocus(m_root)) return &m_root;
  for (CZSortData* z : m_treeOrder) {
    if (HasFocus(*z->GetPart())) return z->GetPart();
  }
  return nullptr;
}

void CGUIController::SortDrawOrder()
{
  // The order is a total one, so there is one sorted sequence. Parts seldom change places:
  // when the tree gives the same parts in the same order as last frame, last frame's
  // sorted places are tried first and kept when they are still in order.
  const size_t n = m_order.size();
  const bool sameTree = m_order == m_treeOrder;
  if (!sameTree) m_treeOrder = m_order;
  if (sameTree && m_sortedPlaces.size() == n) {
    // Checked on the collected keys, which lie together, rather than through each part.
    bool sorted = true;
    for (size_t i = 1; i < n && sorted; ++i) sorted = !(m_keys[m_sortedPlaces[i]] < m_keys[m_sortedPlaces[i - 1]]);
    if (sorted) {
      m_scratch.resize(n);
      for (size_t i = 0; i < n; ++i) m_scratch[i] = m_order[m_sortedPlaces[i]];
      m_order.swap(m_scratch);
      return;
    }
  }
  std::sort(m_order.begin(), m_order.end(), ZSortLessInTreeOrder);
  // The kept-order path swaps the order with the scratch list; both are sized here, on the
  // frames that sort, so the frames that keep the order allocate nothing.
  m_scratch.reserve(n);
  m_sortedPlaces.resize(n);
  for (size_t i = 0; i < n; ++i) m_sortedPlaces[i] = static_cast<uint32_t>(m_order[i]->treeIndex);
}

void CGUIController::UpdateFocus(CGUIComponent* now)
{
  if (now == m_focused) return;
  if (CGUIComponent* old = m_focused) {
    old->GetSubject().Notify(SLostFocusEventArgs());
    if (CGUIView* view = old->GetView()) view->EndInput();
  }
  if (now) {
    now->GetSubject().Notify(SFocusEventArgs());
    if (CGUIView* view = now->GetView()) view->BeginInput();
  }
  SetFocused(now);
}

void CGUIController::UpdateTree(const SControllerFrame& frame)
{
  IPartsHost& host = m_root.GetHost();
  const int32_t width = host.GetBaseWidth(), height = host.GetBaseHeight();
  // The root state is kept from frame to frame (made again only when the game size
  // changes), so a frame makes no new transform stack.
  if (!m_rootState || m_rootWidth != width || m_rootHeight != height) {
    m_rootState.emplace(width, height);
    m_rootWidth = width;
    m_rootHeight = height;
  }
  SDrawState& state = *m_rootState;
  const CProjection& projection = m_root.GetModel().GetProjection();
  if (!projection.IsSame(state.GetTransform().GetProjection())) state.MakeTransformUnique().SetProjection(projection);
  state.messageWindowShown = frame.messageWindowShown;
  state.messageWindowBrightness = frame.brightness;
  state.messageWindowAlpha = frame.alpha;
  // A walk that met a part twice is not followed: a locked part's subtree is left out of the
  // update, and a part it holds may then be reached again through another list.
  if (IsTreeWalkKept() && !m_treeWalkRepeats)
    m_root.UpdateAlong(m_treeWalkPlaces, m_treeWalkSlots, m_treeWalkChildLists, m_childOffsets, frame.elapsedMs,
                       frame.skip, state, 0.0f, 0.0f);
  else
    m_root.Update(frame.elapsedMs, frame.skip, state, 0.0f, 0.0f);
}

void CGUIController::ReleaseFocusOf(CGUIComponent& part)
{
  CGUIView* view = part.GetView();
  if (view && view->HasFocus()) {
    part.ClearFocusTree();
    part.GetSubject().Notify(SLostFocusEventArgs());
    if (CGUIView* after = part.GetView()) after->EndInput();
  }
  if (&part == m_focused) SetFocused(nullptr);
}

bool CGUIController::LoadInput(fileimage::CFileImageAnalyser& in)
{
  if (!m_input.Load(in)) return false;
  m_root.GetTreeUnit().RelinkChildren();
  return true;
}

}  // namespace parts::core
