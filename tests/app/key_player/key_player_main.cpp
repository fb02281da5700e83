// The game executable with a player at the keyboard: boxes are written and answered as in
// any headless run, and a box whose text is "press Alt+<letter>" has the player press
// those keys on the main window, so that a test drives the window's key commands. A box
// "destroy the window" has the window system destroy the main window from outside. A box
// "type <text>" types the text into the window as the desktop's text input does; "clip
// <text>" puts the text on the clipboard. A box "mouse down|up <button> <x> <y>" or "key
// down|up <virtual keys>" has the player press or release a mouse button over a point of
// the window or keys, which stay held in between, for the program to read.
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

// "mouse down 1 110 120", "key up 65": true when the text was one of these.
bool PlayInput(pw::Window& window, const std::string& text)
{
  std::istringstream words(text);
  std::string device, direction;
  words >> device >> direction;
  if (direction != "down" && direction != "up") return false;
  const bool down = direction == "down";
  if (device == "mouse") {
    int button = 0, x = 0, y = 0;
    return words >> button >> x >> y && pw::InjectMouseButton(window, button, down, x, y);
  }
  if (device != "key") return false;
  bool played = false;
  for (uint32_t key = 0; words >> key;) played = pw::InjectKey(window, key, down, 0) || played;
  return played;
}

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
    } else if (window && !PlayInput(*window, request.text) && request.text.size() == prefix.size() + 1 &&
               request.text.starts_with(prefix)) {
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
