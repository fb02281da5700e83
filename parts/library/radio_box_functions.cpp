// Functions 413-418: the radio-button box of a part. The executor has made the part's view
// a radio-button box; each body asks or changes its list of check-box members.
#include "parts/controls/radio_box_view.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUIRadioButtonBoxView;

template <class Work>
void WithRadioBox(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<CGUIRadioButtonBoxView*>(c.View())) work(*view, view->GetModel().GetNumbers());
}

#define RADIO_BOX_BODY(number, ...)                                                                \
  {                                                                                                \
    number, [](CLibraryCall& c) {                                                                  \
      WithRadioBox(c, [&]([[maybe_unused]] CGUIRadioButtonBoxView& v,                              \
                          [[maybe_unused]] const std::vector<int32_t>& members) { __VA_ARGS__; }); \
    }                                                                                              \
  }

// The member at an index; 0 outside the list.
int32_t MemberAt(const std::vector<int32_t>& members, int32_t index)
{
  return index >= 0 && static_cast<size_t>(index) < members.size() ? members[static_cast<size_t>(index)] : 0;
}

constexpr BodyRow kRadioBoxBodies[] = {
    RADIO_BOX_BODY(413, c.ReturnBool(v.GetModel().Contains(c.Int(1)))),
    RADIO_BOX_BODY(414, v.ClearCheckBoxes()),
    RADIO_BOX_BODY(415, v.AddCheckBox(c.Int(1))),
    RADIO_BOX_BODY(416, v.RemoveCheckBox(c.Int(1))),
    RADIO_BOX_BODY(417, c.ReturnInt(static_cast<int32_t>(members.size()))),
    RADIO_BOX_BODY(418, c.ReturnInt(MemberAt(members, c.Int(1)))),
};

#undef RADIO_BOX_BODY

}  // namespace

std::span<const BodyRow> RadioBoxBodies() { return kRadioBoxBodies; }

}  // namespace parts::library
