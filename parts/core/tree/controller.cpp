#include "parts/core/tree/controller.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_controller.h"
#include "parts/core/tree/z_sort.h"
#include "parts/core/tree/z_sort_inline.h"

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
  if constexpr (kCheckKept) CheckDrawOrder();
  if (isActive) {
    m_inputPart.GetModel().SetSoundName(clickSound, 3);
    m_input.Update(frame.elapsedMs, m_order, input);
    // The input's events may have changed the tree: then the focus is looked for in it again.
    CGUIComponent* const focused = IsTreeWalkKept() ? FindFocusedInTreeOrder() : m_root.FindFocused();
    if constexpr (kCheckKept) {
      if (focused != m_root.FindFocused())
        KeptPathDiffers("the focus search along the kept walk", "another focused part");
    }
    UpdateFocus(focused);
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
  } else if constexpr (kCheckKept) {
    CheckKeptWalk();
  }
  m_root.GetZSortData().Update();
  const size_t n = m_treeWalk.size();
  m_order.resize(n);
  m_keys.resize(n);
  // Each part goes to the place it was drawn at last frame: parts seldom change places, so
  // the order is then often sorted already. When the number of parts changed they go in
  // tree order.
  if (m_drawPlaces.size() != n) {
    m_drawPlaces.resize(n);
    std::iota(m_drawPlaces.begin(), m_drawPlaces.end(), uint32_t{0});
  }
  // The root comes before its descendants, as in FindFocusedInTreeOrder.
  CGUIComponent* focused = findFocus && HasFocus(m_root) ? &m_root : nullptr;
  // Nothing the loop calls reaches the controller's lists: they are read through locals.
  const SZSortStep* const walk = m_treeWalk.data();
  const uint32_t* const places = m_drawPlaces.data();
  CZSortData** const order = m_order.data();
  SSortKey* const keys = m_keys.data();
  // The loop comes twice: with the focus search and, the usual way, without.
  const auto collect = [&](auto seekFocus) {
    for (size_t i = 0; i < n; ++i) {
      const SZSortStep& step = walk[i];
      CZSortData& data = *step.data;
      step.Refresh();
      const uint32_t at = places[i];
      order[at] = &data;
      // Ties keep their tree order, so equal keys draw the same way every frame.
      keys[at] = SSortKey(data.z, data.screenY, data.screenX, static_cast<int32_t>(i));
      if constexpr (decltype(seekFocus)::value) {
        if (!focused && HasFocus(*data.GetPart())) focused = data.GetPart();
      }
    }
  };
  if (findFocus && !focused)
    collect(std::true_type());
  else
    collect(std::false_type());
  return focused;
}

CGUIComponent* CGUIController::FindFocusedInTreeOrder() const
{
  // The parts of this frame's collection in tree order, the root before them: what the
  // tree walk of FindFocused visits, in its order.
  if (!CPartsController::IsAnyFocused()) return nullptr;
  if (HasFocus(m_root)) return &m_root;
  for (const SZSortStep& step : m_treeWalk) {
    if (HasFocus(*step.data->GetPart())) return step.data->GetPart();
  }
  return nullptr;
}

void CGUIController::CheckKeptWalk()
{
  const char* const cache = "the kept walk (CollectTreeOrder)";
  std::vector<SZSortStep> walk;
  std::vector<SWalkPlace> places;
  const bool repeats = !m_root.CollectZSortSteps(walk, &places);
  if (repeats != m_treeWalkRepeats) KeptPathDiffers(cache, "whether the walk meets a part twice");
  if (walk.size() != m_treeWalk.size() || places.size() != m_treeWalkPlaces.size())
    KeptPathDiffers(cache, "the number of parts");
  for (size_t i = 0; i < walk.size(); ++i) {
    const SZSortStep& a = walk[i];
    const SZSortStep& b = m_treeWalk[i];
    if (a.data != b.data || a.parent != b.parent || a.parentInTable != b.parentInTable)
      KeptPathDiffers(cache, "a step of the z-sort walk");
  }
  for (size_t i = 0; i < places.size(); ++i) {
    const SWalkPlace& a = places[i];
    const SWalkPlace& b = m_treeWalkPlaces[i];
    if (a.part != b.part || a.parent != b.parent || a.childIndex != b.childIndex || a.parentLength != b.parentLength ||
        a.end != b.end)
      KeptPathDiffers(cache, "a place of the update walk");
  }
}

void CGUIController::CheckDrawOrder()
{
  // The plain order: the parts in tree order, sorted by the z-sort comparison. The tree
  // index set here is the one the kept sort sets.
  std::vector<CZSortData*> plain;
  plain.reserve(m_treeWalk.size());
  for (size_t i = 0; i < m_treeWalk.size(); ++i) {
    m_treeWalk[i].data->treeIndex = static_cast<int32_t>(i);
    plain.push_back(m_treeWalk[i].data);
  }
  std::sort(plain.begin(), plain.end(), ZSortLessInTreeOrder);
  if (plain != m_order) KeptPathDiffers("the draw order kept from the last frame (SortDrawOrder)", "another order");
}

void CGUIController::SortDrawOrder()
{
  // The keys order the parts totally (the walk meets a part once, so the tree index tells
  // any two apart): the order the collection placed them in is the one sorted order when
  // its keys rise.
  const size_t n = m_order.size();
  const SSortKey* const keys = m_keys.data();
  size_t rising = 1;
  while (rising < n && keys[rising - 1] < keys[rising]) ++rising;
  if (rising >= n) return;
  // The sort reads the tree index from the parts.
  for (size_t i = 0; i < n; ++i) m_order[i]->treeIndex = keys[i].GetTreeIndex();
  std::sort(m_order.begin(), m_order.end(), ZSortLessInTreeOrder);
  for (size_t i = 0; i < n; ++i) m_drawPlaces[static_cast<size_t>(m_order[i]->treeIndex)] = static_cast<uint32_t>(i);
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
  state.SetMessageWindowShown(frame.messageWindowShown);
  state.SetMessageWindowBrightness(frame.brightness);
  state.SetMessageWindowAlpha(frame.alpha);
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

// The record: docs/save-format.md, "Controller".
bool CGUIController::LoadInput(fileimage::CFileImageAnalyser& in)
{
  if (!m_input.Load(in)) return false;
  m_root.GetTreeUnit().RelinkChildren();
  return true;
}

}  // namespace parts::core
