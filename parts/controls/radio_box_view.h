#pragma once
// The radio-button box (view type 9): no picture, no input, no size. It groups check-box
// parts of its table, named by number, so that at most one is checked: a member that
// becomes checked unchecks the others and the box raises Changed; the checked member that
// is unchecked (clicked) is checked again. It hears the members on their check subjects.
#include <cstdint>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "parts/controls/radio_box_model.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/part_view.h"

namespace parts::controls {

class CGUICheckBoxView;

inline constexpr int32_t kRadioButtonBoxViewType = 9;

class CGUIRadioButtonBoxView final : public common::CPlainRefCount<core::CGUIView>, public core::IEventObserver {
public:
  explicit CGUIRadioButtonBoxView(core::CGUIComponent& part);
  ~CGUIRadioButtonBoxView() override;
  CGUIRadioButtonBoxView(const CGUIRadioButtonBoxView&) = delete;
  CGUIRadioButtonBoxView& operator=(const CGUIRadioButtonBoxView&) = delete;

  const CGUIRadioButtonBoxModel& GetModel() const { return m_model; }

  // Listens to every existing member (made a check box).
  void AttachCheckBoxes();
  bool AnyChecked();
  // Ignored for the box's own number, a number without a part and a part that is not a
  // check box. A checked newcomer to a group with a checked member is unchecked.
  void AddCheckBox(int32_t number);
  void RemoveCheckBox(int32_t number);
  void ClearCheckBoxes();

  int32_t GetType(int32_t) const override { return kRadioButtonBoxViewType; }
  int32_t GetViewType() const override { return kRadioButtonBoxViewType; }
  // Raises Created (once); attaches the members after a load.
  void Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX, float& offsetY) override;
  void OnEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override;
  bool Dump(const std::string& prefix, std::string& text, const core::PartNamer& name) const override;
  bool LoadEX(IEXTreeReader* node, int32_t fileVersion, const core::PartResolver& resolve) override;
  // Listens to the members loaded after the box.
  void AttachLinkedParts() override;

private:
  // The member's check box: made one when `convert`, else only when it is one already.
  CGUICheckBoxView* Member(int32_t number, bool convert) const;
  void HandleCheckChanged(CGUICheckBoxView& sender);
  // Stops listening to every member that is a check box; the list stays.
  void DetachAll(bool convert);

  core::CGUIComponent& m_part;
  core::CEventSubject m_subject;
  CGUIRadioButtonBoxModel m_model;
  bool m_armed = true;
  bool m_attachPending = false;
};

}  // namespace parts::controls
