#pragma once
// Who makes the plain view (type 14) of a part. The core holds only a stand-in that keeps
// the slots' kinds; the sprites layer installs the real view here at start-up.
#include <cstddef>

namespace parts::core {

class CGUIComponent;
class CGUIView;

// A new view with count 1 for the part.
using PlainViewMaker = CGUIView* (*)(CGUIComponent& part);

// Null goes back to the stand-in. `room` is what the maker's views need when made beside
// their part (see CPartBlocks::TakeBeside); 0 when they come from the heap.
void SetPlainViewMaker(PlainViewMaker maker, size_t room = 0);
CGUIView* MakePlainView(CGUIComponent& part);
// The room a table keeps beside each part for its plain view: the stand-in's while no
// maker is installed, else the room the maker gave.
size_t PlainViewRoom();

}  // namespace parts::core
