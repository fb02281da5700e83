#pragma once
// The demo game's pictures, drawn from code at build time: the title's backdrop, the two
// backgrounds of the story and the button faces in their four states. The build writes
// them into the CG archive; the demo's test draws the same pictures to check the screen.
#include <string>
#include <vector>

#include "testsupport/writers/picture.h"

namespace demo::art {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;
inline constexpr int kButtonWidth = 240;
inline constexpr int kButtonHeight = 48;

struct SNamedPicture {
  std::string name;  // UTF-8, as the program names it
  testsupport::writers::Picture picture;
};

// A night sky over hills with a moon: the title screen.
testsupport::writers::Picture TitleBackdrop();
// The harbour town by day (first scene) and at dusk (after the cross fade).
testsupport::writers::Picture TownByDay();
testsupport::writers::Picture TownAtDusk();
// The band under the lines, translucent.
testsupport::writers::Picture LineBand();
// A rounded button face: 0 normal, 1 under the cursor, 2 pressed, 3 disabled.
testsupport::writers::Picture ButtonFace(int state);

// Every picture of the CG archive with its name.
std::vector<SNamedPicture> AllPictures();

}  // namespace demo::art
