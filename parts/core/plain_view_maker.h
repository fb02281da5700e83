#pragma once
// Who makes the plain view (type 14) of a part. The core holds only a stand-in that keeps
// the slots' kinds; the sprites layer installs the real view here at start-up.
namespace parts::core {

class CGUIComponent;
class CGUIView;

// A new view with count 1 for the part.
using PlainViewMaker = CGUIView* (*)(CGUIComponent& part);

// Null goes back to the stand-in.
void SetPlainViewMaker(PlainViewMaker maker);
CGUIView* MakePlainView(CGUIComponent& part);

}  // namespace parts::core
