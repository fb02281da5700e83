#include "parts/core/plain_view_maker.h"

#include "parts/core/plain_view.h"

namespace parts::core {
namespace {

PlainViewMaker& Maker()
{
  static PlainViewMaker maker = nullptr;
  return maker;
}

}  // namespace

void SetPlainViewMaker(PlainViewMaker maker) { Maker() = maker; }

CGUIView* MakePlainView(CGUIComponent& part) { return Maker() ? Maker()(part) : new (CPartBlocks::SBeside{&part}) CPlainViewStandIn(); }

// An installed maker leaves the room beside unused, hence 0.
size_t PlainViewRoom() { return Maker() ? 0 : sizeof(CPlainViewStandIn); }

}  // namespace parts::core
