#pragma once
// The layout box (view type 8): draws nothing and makes no children of its own. Every
// frame it arranges the children of its part, in child-list order, as a vertical (layout
// type 1) or horizontal (2) flow, wrapping into further columns or rows past the wrap
// limit, from the corner or edge its alignment names, inset by the padding. Type 0 only
// offsets the children by the box's origin compensation. Children that are hidden are
// placed at the flow position but take no room. The box is as big as what it arranges.
#include <cstdint>

#include "foundation/common/ref_forms.h"
#include "parts/controls/layout_box_model.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/part_view.h"

namespace parts::controls {

inline constexpr int32_t kLayoutBoxViewType = 8;

class CGUILayoutBoxView final : public common::CPlainRefCount<core::CGUIView>, public core::IEventObserver {
public:
  explicit CGUILayoutBoxView(core::CGUIComponent& part);
  CGUILayoutBoxView(const CGUILayoutBoxView&) = delete;
  CGUILayoutBoxView& operator=(const CGUILayoutBoxView&) = delete;

  CGUILayoutBoxModel& GetModel() { return m_model; }
  const CGUILayoutBoxModel& GetModel() const { return m_model; }
  // The alignment used: centred and cross-axis alignments a flow cannot keep become 1.
  int32_t GetEffectiveAlignment() const;
  // The arranged size (computed values rounded up). While the controllers update, it is
  // computed once and kept until the next Draw.
  void GetSize(int32_t& width, int32_t& height) const;

  int32_t GetType(int32_t) const override { return kLayoutBoxViewType; }
  int32_t GetViewType() const override { return kLayoutBoxViewType; }
  // Grows the wrap limit with the box's own change of size along its flow, then arranges
  // the children while shown (or in use as an alpha clipper) and raises Created.
  void Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX, float& offsetY) override;
  int32_t GetWidth(int32_t) const override;
  int32_t GetHeight(int32_t) const override;
  void Draw() override { m_sizeDirty = true; }
  int32_t GetLayoutType() const override { return m_model.GetLayoutType(); }
  // Passed on with the box as the sender.
  void OnEvent(core::IEventSender*, const core::IEventArgs& args) override { m_subject.Notify(args); }

  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override { return m_model.Load(in, version); }
  bool Dump(const std::string& prefix, std::string& text, const core::PartNamer&) const override;
  bool LoadEX(IEXTreeReader* node, int32_t fileVersion, const core::PartResolver&) override
  {
    return m_model.LoadEX(node, fileVersion);
  }

private:
  // The main window's wanted client height (vertical flow) or width (horizontal); 0 when
  // unknown.
  int32_t WindowSpan() const;
  float WrapLimit() const;
  void GrowWrapSize(float offsetX, float offsetY);
  void Layout();
  void LayoutNone(int32_t ox, int32_t oy);
  // The box of w x h; axis 1: vertical flow (main axis y), 0: horizontal (main axis x).
  void LayoutFlow(int32_t ox, int32_t oy, int32_t w, int32_t h, int axis);
  void ComputeSize(float& width, float& height) const;
  bool Counts(const core::CGUIComponent& child) const;
  template <class Fn>
  void ForEachChild(Fn&& fn) const;

  core::CGUIComponent& m_part;
  core::CEventSubject m_subject;
  CGUILayoutBoxModel m_model;
  mutable bool m_sizeDirty = true;
  mutable int32_t m_width = 0;
  mutable int32_t m_height = 0;
};

}  // namespace parts::controls
