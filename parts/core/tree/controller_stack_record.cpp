// The controller stack's record in the parts save data.
#include "parts/core/tree/controller_stack.h"
#include "parts/core/tree/part.h"

namespace parts::core {

namespace {

// The table's part maker is off for a scope and back to the stack when it ends, however it
// ends.
class CMakerOff {
public:
  // The destructor sets the stack given here, not the maker found before, so the maker is on after
  // Load even when none was set.
  CMakerOff(CGUIComponentList& table, IMakeGUIComponent& maker) : m_table(table), m_maker(maker)
  {
    m_table.SetComponentMaker(nullptr);
  }
  ~CMakerOff() { m_table.SetComponentMaker(&m_maker); }
  CMakerOff(const CMakerOff&) = delete;
  CMakerOff& operator=(const CMakerOff&) = delete;

private:
  CGUIComponentList& m_table;
  IMakeGUIComponent& m_maker;
};

void SaveController(fileimage::CFileImageMaker& out, const CGUIController& controller)
{
  out.WriteInt(controller.GetInputPart().GetNumber());
  out.WriteInt(controller.GetRootPart().GetNumber());
  controller.SaveInput(out);
}

}  // namespace

bool CGUIControllerStack::Save(fileimage::CFileImageMaker& out, bool (*keep)(const CGUIComponent&)) const
{
  if (!m_base) return false;
  out.WriteInt(m_enableCount);
  out.WriteString(m_clickSound);
  if (!m_table.SaveParts(out, keep)) return false;
  // 0 can stand for no active controller because CreateController refuses numbers of 0 or less.
  out.WriteInt(m_active ? m_active->GetRootPart().GetNumber() : 0);
  SaveController(out, *m_base);
  out.WriteInt(static_cast<int32_t>(m_stacked.size()));
  for (const auto& controller : m_stacked) SaveController(out, *controller);
  return true;
}

// The record: docs/save-format.md, "Controller stack".
bool CGUIControllerStack::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  const CMakerOff makerOff(m_table, *this);
  if (!in.ReadInt(m_enableCount) || !in.ReadString(m_clickSound) || !m_table.LoadParts(in, version)) return false;
  int32_t activeRoot = 0, input = 0, root = 0;
  if (!in.ReadInt(activeRoot) || !in.ReadInt(input) || !in.ReadInt(root)) return false;
  // Has to follow LoadParts, so that the two numbers can meet the parts just read.
  m_base = CreateController(input, root);
  if (!m_base || !m_base->LoadInput(in)) {
    m_base.reset();
    return false;
  }
  int32_t count = 0;
  if (!in.ReadInt(count) || count < 0 || static_cast<size_t>(count) > kMaxStacked) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!in.ReadInt(input) || !in.ReadInt(root)) return false;
    const size_t before = m_stacked.size();
    // Each pushed controller becomes active and the next goes above it, which restores the saved
    // order: slots 0, 1, 2 from the bottom.
    PushController(input, root, -1);
    // m_active is the controller just pushed only if the stack grew, so the size is tested first.
    if (m_stacked.size() == before || !m_active->LoadInput(in)) return false;
  }
  // 0 leaves the last one pushed active. The base can be found too; an unknown root gives null,
  // and the top then serves.
  if (activeRoot != 0) m_active = FindController(activeRoot);
  return true;
}

}  // namespace parts::core
