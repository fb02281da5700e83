// The game executable with a player at the keyboard: boxes are written and answered as in
// any headless run, and a box whose text is "press Alt+<letter>" has the player press
// those keys on the main window, so that a test drives the window's key commands. A box
// "destroy the window" has the window system destroy the main window from outside. A box
// "type <text>" types the text into the window as the desktop's text input does; "clip
// <text>" puts the text on the clipboard; "hold <codes>" and "release <codes>" press and
// release the keys of the virtual-key codes, which stay held in between.
#include <cstdio>
#include <sstream>
#include <string>

#include "app/assembly/assembly.h"
#include "foundation/common/sjis.h"
#include "platform/system/clipboard.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "shell/entry/entry.h"
#include "shell/usernotice/message_boxes.h"

namespace {

namespace pw = platform::window;

class KeyPlayer : public pw::IMessageBoxSink {
public:
  int Show(const pw::BoxRequest& request) override
  {
    std::fprintf(stderr, "%s\n", pw::HeadlessLine(request).c_str());
    std::fflush(stderr);
    const std::string prefix = "press Alt+";
    pw::Window* window = request.owner ? request.owner : usernotice::GetOwnerWindow();
    if (window && request.text == "destroy the window") {
      // As a window manager or another client would, behind the program's back.
      pw::InjectNativeEvent(*window, pw::NativeEvent::Destroyed);
    } else if (window && request.text.starts_with("type ")) {
      pw::InjectText(*window, common::ToUtf8(request.text.substr(5)));
    } else if (request.text.starts_with("clip ")) {
      platform::system::SetClipboardText(request.text.substr(5));
    } else if (window && (request.text.starts_with("hold ") || request.text.starts_with("release "))) {
      const bool down = request.text.starts_with("hold ");
      std::istringstream codes(request.text.substr(down ? 5 : 8));
      uint32_t code = 0;
      while (codes >> code) pw::InjectKey(*window, code, down, 0);
    } else if (window && request.text.size() == prefix.size() + 1 && request.text.starts_with(prefix)) {
      const uint32_t key = static_cast<uint8_t>(request.text.back());
      pw::InjectKey(*window, key, true, pw::kModAlt);
      pw::InjectKey(*window, key, false, pw::kModAlt);
    }
    return pw::DefaultButtonId(request);
  }
};

}  // namespace

int main(int argc, char** argv)
{
  KeyPlayer player;
  pw::SetMessageBoxSink(&player);
  assembly::InstallComponents();
  const int code = entry::Main(argc, argv);
  pw::SetMessageBoxSink(nullptr);
  return code;
}
