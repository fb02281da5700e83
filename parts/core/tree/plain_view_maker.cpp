#include "parts/core/tree/plain_view_maker.h"

#include "parts/core/tree/plain_view.h"

namespace parts::core {
namespace {

PlainViewMaker& Maker()
{
  static PlainViewMaker maker = nullptr;
  return maker;
}

size_t& MakerRoom()
{
  static size_t room = 0;
  return room;
}

}  // namespace

void SetPlainViewMaker(PlainViewMaker maker, size_t room)
{
  Maker() = maker;
  // A null maker drops the room given with it.
  MakerRoom() = maker ? room : 0;
}

CGUIView* MakePlainView(CGUIComponent& part)
{
  return Maker() ? Maker()(part) : new (CPartBlocks::SBeside{&part}) CPlainViewStandIn();
}

size_t PlainViewRoom() { return Maker() ? MakerRoom() : sizeof(CPlainViewStandIn); }

}  // namespace parts::core
