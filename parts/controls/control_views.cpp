/*
 * Ties the view types of the controls to functions that construct their views, and hands those
 * pairs to the parts core or takes them back. Both public functions walk the same constant table,
 * so what one installs the other removes. The makers are instances of two small templates, one for
 * the ordinary views and one for the scrollbar.
 */
#include "parts/controls/control_views.h"

#include "parts/controls/button_view.h"
#include "parts/controls/check_box_view.h"
#include "parts/controls/combo_box_view.h"
#include "parts/controls/form_view.h"
#include "parts/controls/layout_box_view.h"
#include "parts/controls/list_box_view.h"
#include "parts/controls/message_window_view.h"
#include "parts/controls/multi_text_box_view.h"
#include "parts/controls/panel_view.h"
#include "parts/controls/radio_box_view.h"
#include "parts/controls/scrollbar_view.h"
#include "parts/controls/spin_box_view.h"
#include "parts/controls/text_box_view.h"
#include "parts/core/tree/control_view_maker.h"

namespace parts::controls {
namespace {

template <class View>
core::CGUIView* Make(core::CGUIComponent& part)
{
  // Nothing here deletes the view, so whoever calls the maker has to take it over.
  return new View(part);
}

// A maker receives nothing but the part, so the direction is bound as a template argument and one
// class can serve two view types.
template <bool Vertical>
core::CGUIView* MakeScrollbar(core::CGUIComponent& part)
{
  return new CGUIScrollbarView(part, Vertical);
}

// A new control needs a row in the table below; installing and removing then both cover it.
struct SViewRow {
  int32_t type;
  core::ControlViewMaker maker;
};

// clang-format off
constexpr SViewRow kViews[] = {
    {kButtonViewType, &Make<CGUIButtonView>},
    {kCheckBoxViewType, &Make<CGUICheckBoxView>},
    {kComboBoxViewType, &Make<CGUIComboBoxView>},
    {kRadioButtonBoxViewType, &Make<CGUIRadioButtonBoxView>},
    {kVScrollbarViewType, &MakeScrollbar<true>},
    {kHScrollbarViewType, &MakeScrollbar<false>},
    {kListBoxViewType, &Make<CGUIListBoxView>},
    {kTextBoxViewType, &Make<CGUITextBoxView>},
    {kMultiTextBoxViewType, &Make<CGUIMultiTextBoxView>},
    {kSpinBoxViewType, &Make<CGUISpinBoxView>},
    {kLayoutBoxViewType, &Make<CGUILayoutBoxView>},
    {kPanelViewType, &Make<CGUIPanelView>},
    {kFormViewType, &Make<CGUIFormView>},
    {kMessageWindowViewType, &Make<CGUIMessageWindowView>},
};
// clang-format on

}  // namespace

void InstallControlViews()
{
  for (const SViewRow& row : kViews) core::SetControlViewMaker(row.type, row.maker);
}

void RemoveControlViews()
{
  for (const SViewRow& row : kViews) core::SetControlViewMaker(row.type, nullptr);
}

}  // namespace parts::controls
