/*
 * Corrects the check state of a group's members when one of them changes, so that checking one
 * unchecks the others. The model holds only part numbers; Member looks the part up in the table on
 * each use, so a listed number may stand for a part that does not exist yet. Loads therefore
 * attach what they find and leave a pending flag for a second pass in Update or AttachLinkedParts.
 * Observer links follow the list, so the old members are detached before the list is cleared or
 * replaced.
 */
#include "parts/controls/radio_box_view.h"

#include "parts/controls/check_box_view.h"
#include "parts/core/tree/parts_table.h"

namespace parts::controls {

CGUIRadioButtonBoxView::CGUIRadioButtonBoxView(core::CGUIComponent& part) : m_part(part), m_subject(this)
{
  // Only the five types named here stay unmuted on the subject, which limits what the forwarding
  // in OnEvent can pass on to the part.
  for (int32_t type = 0; type < core::kEventTypeCount; ++type) {
    if (type != core::kChanged && type != core::kChangedFlg && type != core::kCreated && type != core::kFixed &&
        type != core::kClosing)
      m_subject.Mute(type);
  }
  m_subject.AddObserver(&m_part);
}

CGUIRadioButtonBoxView::~CGUIRadioButtonBoxView()
{
  // The members stay what they are; they only stop telling this box.
  DetachAll(false);
}

CGUICheckBoxView* CGUIRadioButtonBoxView::Member(int32_t number, bool convert) const
{
  core::CGUIComponentList* table = m_part.GetTable();
  core::CGUIComponent* part = table ? table->FindComponent(number) : nullptr;
  // The box's own number (from a record) never names a member: turning it into a check
  // box would destroy this view.
  if (!part || part == &m_part) return nullptr;
  // The type change can replace the part's view, so the view is fetched only afterwards.
  if (convert) part->SetType(kCheckBoxViewType, 1);
  return dynamic_cast<CGUICheckBoxView*>(part->GetView());
}

void CGUIRadioButtonBoxView::AttachCheckBoxes()
{
  for (int32_t number : m_model.GetNumbers()) {
    if (CGUICheckBoxView* member = Member(number, true)) member->AddCheckObserver(this);
  }
}

// The lookup converts, so this query also turns listed parts of another type into check boxes.
bool CGUIRadioButtonBoxView::AnyChecked()
{
  for (int32_t number : m_model.GetNumbers()) {
    if (CGUICheckBoxView* member = Member(number, true); member && member->IsChecked()) return true;
  }
  return false;
}

void CGUIRadioButtonBoxView::AddCheckBox(int32_t number)
{
  if (number == m_part.GetNumber()) return;
  CGUICheckBoxView* member = Member(number, false);
  if (!member) return;
  // Runs before the newcomer is listed, so it does not count itself, and before this box listens
  // to it, since HandleCheckChanged would check it again.
  if (member->IsChecked() && AnyChecked()) member->SetCheck(false);
  member->AddCheckObserver(this);
  m_model.AddNumber(number);
  AttachCheckBoxes();
}

void CGUIRadioButtonBoxView::RemoveCheckBox(int32_t number)
{
  if (CGUICheckBoxView* member = Member(number, true)) member->RemoveCheckObserver(this);
  m_model.RemoveNumber(number);
  AttachCheckBoxes();
}

void CGUIRadioButtonBoxView::ClearCheckBoxes()
{
  DetachAll(true);
  m_model.Clear();
}

void CGUIRadioButtonBoxView::DetachAll(bool convert)
{
  for (int32_t number : m_model.GetNumbers()) {
    if (CGUICheckBoxView* member = Member(number, convert)) member->RemoveCheckObserver(this);
  }
}

void CGUIRadioButtonBoxView::Update(int32_t, bool, const core::SDrawState&, float&, float&)
{
  if (m_attachPending) {
    m_attachPending = false;
    AttachCheckBoxes();
  }
  m_subject.Notify(core::SCreatedEventArgs());
}

void CGUIRadioButtonBoxView::OnEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  switch (args.GetType()) {
  // The box raises its own Changed in HandleCheckChanged, so a member's is dropped here.
  case core::kChanged: return;
  case core::kChangedFlg:
    if (auto* member = dynamic_cast<CGUICheckBoxView*>(sender)) HandleCheckChanged(*member);
    return;
  default: m_subject.Notify(args, sender); return;
  }
}

void CGUIRadioButtonBoxView::HandleCheckChanged(CGUICheckBoxView& sender)
{
  if (!m_armed) return;
  // SetCheck below can report back through OnEvent, and the cleared flag makes such nested calls
  // return at once. With 3 checked and 5 newly checked, 3 is unchecked below; without the flag,
  // the report of that would check 3 again.
  m_armed = false;
  if (sender.IsChecked()) {
    // Listeners run before the other members are unchecked, so they can still find the earlier
    // member checked.
    m_subject.Notify(core::SChangedEventArgs());
    // The list is copied: a member's own listeners may change it.
    const std::vector<int32_t> numbers = m_model.GetNumbers();
    for (int32_t number : numbers) {
      CGUICheckBoxView* member = Member(number, true);
      if (member && member != &sender) member->SetCheck(false);
    }
  } else {
    // The checked member cannot be switched off by itself, and the box raises no Changed for the
    // attempt.
    sender.SetCheck(true);
  }
  m_armed = true;
}

bool CGUIRadioButtonBoxView::Save(fileimage::CFileImageMaker& out) const
{
  m_model.Save(out);
  return true;
}

bool CGUIRadioButtonBoxView::Load(fileimage::CFileImageAnalyser& in, int32_t)
{
  DetachAll(false);
  if (!m_model.Load(in)) return false;
  AttachCheckBoxes();
  m_attachPending = true;  // members loaded after the box
  return true;
}

void CGUIRadioButtonBoxView::AttachLinkedParts()
{
  // This pass does the pending work, so the next Update need not repeat it.
  m_attachPending = false;
  AttachCheckBoxes();
}

bool CGUIRadioButtonBoxView::Dump(const std::string& prefix, std::string& text, const core::PartNamer& name) const
{
  m_model.Dump(prefix, text, name);
  return true;
}

bool CGUIRadioButtonBoxView::LoadEX(IEXTreeReader* node, int32_t, const core::PartResolver& resolve)
{
  DetachAll(false);
  m_model.LoadEX(node, resolve);
  AttachCheckBoxes();
  m_attachPending = true;
  return true;
}

}  // namespace parts::controls
