// The game executable with a player at the keyboard: boxes are written and answered as in
// any headless run, and a box whose text is "press Alt+<letter>" has the player press
// those keys on the main window, so that a test drives the window's key commands. A box
// "destroy the window" has the window system destroy the main window from outside.
#include <cstdio>
#include <string>

#include "app/assembly/assembly.h"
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
