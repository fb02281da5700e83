// Functions 244-289: the scroll bar of a part, as two twin families of 23 functions, 244-266
// for a vertical bar and 267-289 for a horizontal one. The executor has made the part's
// view a scroll bar of the row's direction (a bar of the other direction becomes a fresh
// one); each body reads or sets one property of its model.
#include "parts/controls/scrollbar_view.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUIScrollbarModel;
using controls::CGUIScrollbarView;

constexpr int32_t kFirstVertical = 244;
constexpr int32_t kFirstHorizontal = 267;

template <class Work>
void WithScrollbar(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<CGUIScrollbarView*>(c.View())) work(*view, view->GetModel());
}

// Vertical bars take x as width and y as length, horizontal ones x as length, y as width.
void SetSize(const CGUIScrollbarView& v, CGUIScrollbarModel& m, int32_t x, int32_t y)
{
  m.SetLength(v.IsVertical() ? y : x);
  m.SetWidth(v.IsVertical() ? x : y);
}

// One body for the vertical function and its horizontal twin.
#define SCROLL_BODY(offset, ...)                                                                            \
  {kFirstVertical + (offset), [](CLibraryCall& c) {                                                         \
     WithScrollbar(c, [&]([[maybe_unused]] CGUIScrollbarView& v, CGUIScrollbarModel& m) { __VA_ARGS__; });  \
   }},                                                                                                      \
  {                                                                                                         \
    kFirstHorizontal + (offset), [](CLibraryCall& c) {                                                      \
      WithScrollbar(c, [&]([[maybe_unused]] CGUIScrollbarView& v, CGUIScrollbarModel& m) { __VA_ARGS__; }); \
    }                                                                                                       \
  }

constexpr BodyRow kScrollbarBodies[] = {
    SCROLL_BODY(0, SetSize(v, m, c.Int(1), c.Int(2))),
    SCROLL_BODY(1, m.SetPrevSize(c.Int(1))),
    SCROLL_BODY(2, m.SetNextSize(c.Int(1))),
    SCROLL_BODY(3, c.ReturnInt(m.GetPrevSize())),
    SCROLL_BODY(4, c.ReturnInt(m.GetNextSize())),
    SCROLL_BODY(5, m.SetTotal(c.Int(1))),
    SCROLL_BODY(6, m.SetVisible(c.Int(1))),
    SCROLL_BODY(7, m.SetScrollPosition(c.Int(1))),
    SCROLL_BODY(8, m.SetScrollRate(c.Float(1))),
    SCROLL_BODY(9, m.SetClickStep(c.Int(1))),
    SCROLL_BODY(10, c.ReturnInt(v.GetPartsExtent(m.GetTotalLink(), m.GetTotal()))),
    SCROLL_BODY(11, c.ReturnInt(v.GetPartsExtent(m.GetVisibleLink(), m.GetVisible()))),
    SCROLL_BODY(12, c.ReturnInt(m.GetScrollPosition())),
    SCROLL_BODY(13, c.ReturnFloat(m.GetScrollRate())),
    SCROLL_BODY(14, c.ReturnInt(m.GetClickStep())),
    SCROLL_BODY(15, m.SetCGName(c.Text(1))),
    SCROLL_BODY(16, c.ReturnText(m.GetCGName())),
    SCROLL_BODY(17, m.SetFlatName(c.Text(1))),
    SCROLL_BODY(18, c.ReturnText(m.GetFlatName())),
    SCROLL_BODY(19, m.SetTotalLink(c.Int(1))),
    SCROLL_BODY(20, m.SetVisibleLink(c.Int(1))),
    SCROLL_BODY(21, c.ReturnInt(m.GetTotalLink())),
    SCROLL_BODY(22, c.ReturnInt(m.GetVisibleLink())),
};

#undef SCROLL_BODY

}  // namespace

std::span<const BodyRow> ScrollbarBodies() { return kScrollbarBodies; }

}  // namespace parts::library
