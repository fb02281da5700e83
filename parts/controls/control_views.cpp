#include "parts/controls/control_views.h"

#include "parts/controls/button_view.h"
#include "parts/controls/check_box_view.h"
#include "parts/controls/combo_box_view.h"
#include "parts/controls/message_window_view.h"
#include "parts/controls/radio_box_view.h"
#include "parts/core/control_view_maker.h"

namespace parts::controls {
namespace {

template <class View>
core::CGUIView* Make(core::CGUIComponent& part)
{
  return new View(part);
}

struct SViewRow {
  int32_t type;
  core::ControlViewMaker maker;
};

constexpr SViewRow kViews[] = {
    {kButtonViewType, &Make<CGUIButtonView>},
    {kCheckBoxViewType, &Make<CGUICheckBoxView>},
    {kComboBoxViewType, &Make<CGUIComboBoxView>},
    {kRadioButtonBoxViewType, &Make<CGUIRadioButtonBoxView>},
    {kMessageWindowViewType, &Make<CGUIMessageWindowView>},
};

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
