// Functions 399-412: the layout box of a part. The executor has made the part's view a
// layout box; each body reads or sets one of its settings (stored and marked only on a
// difference). 407 answers the alignment the box uses, not the stored one.
#include "parts/controls/layout_box_view.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUILayoutBoxModel;
using controls::CGUILayoutBoxView;

template <class Work>
void WithLayoutBox(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<CGUILayoutBoxView*>(c.View())) work(*view, view->GetModel());
}

#define LAYOUT_BOX_BODY(number, ...)                                                                               \
  {                                                                                                                \
    number, [](CLibraryCall& c) {                                                                                  \
      WithLayoutBox(                                                                                               \
          c, [&]([[maybe_unused]] CGUILayoutBoxView& v, [[maybe_unused]] CGUILayoutBoxModel& m) { __VA_ARGS__; }); \
    }                                                                                                              \
  }

constexpr BodyRow kLayoutBoxBodies[] = {
    LAYOUT_BOX_BODY(399, m.SetLayoutType(c.Int(1))),
    LAYOUT_BOX_BODY(400, c.ReturnInt(m.GetLayoutType())),
    LAYOUT_BOX_BODY(401, m.SetWrap(c.Bool(1), c.Float(2))),
    LAYOUT_BOX_BODY(402, c.ReturnBool(m.IsWrapAllowed())),
    LAYOUT_BOX_BODY(403, c.ReturnFloat(m.GetWrapSize())),
    LAYOUT_BOX_BODY(404, m.SetWrapSizeAsRate(c.Bool(1))),
    LAYOUT_BOX_BODY(405, c.ReturnBool(m.IsWrapSizeAsRate())),
    LAYOUT_BOX_BODY(406, m.SetAlignment(c.Int(1))),
    LAYOUT_BOX_BODY(407, c.ReturnInt(v.GetEffectiveAlignment())),
    LAYOUT_BOX_BODY(408, m.SetPadding(c.Int(1), c.Int(2), c.Int(3), c.Int(4))),
    LAYOUT_BOX_BODY(409, c.ReturnInt(m.GetPadding(CGUILayoutBoxModel::kTop))),
    LAYOUT_BOX_BODY(410, c.ReturnInt(m.GetPadding(CGUILayoutBoxModel::kBottom))),
    LAYOUT_BOX_BODY(411, c.ReturnInt(m.GetPadding(CGUILayoutBoxModel::kLeft))),
    LAYOUT_BOX_BODY(412, c.ReturnInt(m.GetPadding(CGUILayoutBoxModel::kRight))),
};

#undef LAYOUT_BOX_BODY

}  // namespace

std::span<const BodyRow> LayoutBoxBodies() { return kLayoutBoxBodies; }

}  // namespace parts::library
