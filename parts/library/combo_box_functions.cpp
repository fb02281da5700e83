// Functions 347-358: the combo box of a part. The executor has made the part's view a
// combo box; each body reads or sets one property of its model.
#include "parts/controls/combo_box_view.h"
#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUIComboBoxModel;

template <class Work>
void WithComboBox(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<controls::CGUIComboBoxView*>(c.View())) work(view->GetModel());
}

#define COMBO_BOX_BODY(number, ...)                                                              \
  {                                                                                              \
    number, [](CLibraryCall& c) { WithComboBox(c, [&](CGUIComboBoxModel& m) { __VA_ARGS__; }); } \
  }

constexpr BodyRow kComboBoxBodies[] = {
    COMBO_BOX_BODY(347, m.SetSize(c.Int(1), c.Int(2))),
    COMBO_BOX_BODY(348, m.SetMargin(c.Int(1), c.Int(2))),
    COMBO_BOX_BODY(349, c.ReturnInt(m.GetMarginX())),
    COMBO_BOX_BODY(350, c.ReturnInt(m.GetMarginY())),
    COMBO_BOX_BODY(351, m.SetCGName(c.Text(1))),
    COMBO_BOX_BODY(352, c.ReturnText(m.GetCGName())),
    COMBO_BOX_BODY(353, m.SetText(c.Text(1))),
    COMBO_BOX_BODY(354, c.ReturnText(m.GetText())),
    COMBO_BOX_BODY(355, m.SetCharProperty(FontArguments(c))),
    COMBO_BOX_BODY(356, PutFont(c, m.GetCharProperty(), true)),
    COMBO_BOX_BODY(357, m.SetCharSpacing(c.Int(1))),
    COMBO_BOX_BODY(358, c.ReturnInt(m.GetCharSpacing())),
};

#undef COMBO_BOX_BODY

}  // namespace

std::span<const BodyRow> ComboBoxBodies() { return kComboBoxBodies; }

}  // namespace parts::library
