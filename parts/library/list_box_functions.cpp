// Functions 322-346: the list box of a part. The executor has made the part's view a
// list box; each body reads or sets one property of its model, the selection, the scroll
// position and the cursor row through the view.
#include "parts/controls/list_box_view.h"
#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUIListBoxModel;
using controls::CGUIListBoxView;

// Runs work on the list box view and its model. The cast gives null both for a part without a view
// and for a view of another kind; work is then skipped, no answer is set, and the caller gets the
// row's default.
template <class Work>
void WithListBox(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<CGUIListBoxView*>(c.View())) work(*view, view->GetModel());
}

// The outer lambda captures nothing, so it converts to the plain function pointer that BodyRow
// holds. The inner one may capture c by reference because it runs before the outer one returns.
#define LIST_BODY(number, ...)                                                                                         \
  {                                                                                                                    \
    number, [](CLibraryCall& c) {                                                                                      \
      WithListBox(c, [&]([[maybe_unused]] CGUIListBoxView& v, [[maybe_unused]] CGUIListBoxModel& m) { __VA_ARGS__; }); \
    }                                                                                                                  \
  }

// Argument 0 is the part number that the executor used to find the target, so the bodies read from
// position 1: 333 takes its index from 1 and its text from 2. Scroll position and selection are
// set through the view (330, 343) but read back from the model (331, 344).
constexpr BodyRow kListBoxBodies[] = {
    LIST_BODY(322, m.SetSize(c.Int(1), c.Int(2))),
    LIST_BODY(323, m.SetRowHeight(c.Int(1))),
    LIST_BODY(324, c.ReturnInt(m.GetRowHeight())),
    LIST_BODY(325, m.SetMargin(c.Int(1), c.Int(2))),
    LIST_BODY(326, c.ReturnInt(m.GetMargin1())),
    LIST_BODY(327, c.ReturnInt(m.GetMargin2())),
    LIST_BODY(328, m.SetCGName(c.Text(1))),
    LIST_BODY(329, c.ReturnText(m.GetCGName())),
    LIST_BODY(330, v.SetScrollPosition(c.Int(1))),
    LIST_BODY(331, c.ReturnInt(m.GetScrollPosition())),
    LIST_BODY(332, m.AddItem(c.Text(1))),
    LIST_BODY(333, m.InsertItem(c.Int(1), c.Text(2))),
    LIST_BODY(334, m.SetItem(c.Int(1), c.Text(2))),
    LIST_BODY(335, c.ReturnInt(m.GetCount())),
    LIST_BODY(336, c.ReturnText(m.GetItem(c.Int(1)))),
    LIST_BODY(337, m.RemoveItem(c.Int(1))),
    LIST_BODY(338, m.ClearItems()),
    LIST_BODY(339, c.ReturnInt(v.GetHoverIndex())),
    LIST_BODY(340, c.ReturnText(m.GetItem(v.GetHoverIndex()))),
    LIST_BODY(341, m.SetCharProperty(FontArguments(c))),
    LIST_BODY(342, PutFont(c, m.GetCharProperty(), true)),
    LIST_BODY(343, v.SelectFromProgram(c.Int(1))),
    LIST_BODY(344, c.ReturnInt(m.GetSelectedIndex())),
    LIST_BODY(345, m.SetCharSpacing(c.Int(1))),
    LIST_BODY(346, c.ReturnInt(m.GetCharSpacing())),
};

#undef LIST_BODY

}  // namespace

// The span points at a constant array with static storage, so it stays valid after the return.
std::span<const BodyRow> ListBoxBodies() { return kListBoxBodies; }

}  // namespace parts::library
