// The game executable with a player at the keyboard: boxes are written and answered as in
// any headless run, and a box whose text is "press Alt+<letter>" has the player press
// those keys on the main window, so that a test drives the window's key commands. A box
// "destroy the window" has the window system destroy the main window from outside. A box
// "type <text>" types the text into the window as the desktop's text input does; "clip
// <text>" puts the text on the clipboard. A box "mouse down|up <button> <x> <y>" or "key
// down|up <virtual keys>" has the player press or release a mouse button over a point of
// the window or keys, which stay held in between, for the program to read.
//
// For a program whose boxes say other things, BRENVIK_PLAYER_SCRIPT holds rules
// "<start of a box text>=<input>[+<input>...]" separated by ";": at each box whose text
// starts so, the player gives those inputs, the forms above and "mouse move <x> <y>",
// "mouse click <button> <x> <y>" (the cursor moved to the point, the button pressed and
// released) and "key tap <virtual keys>" (each pressed and released). The points of these
// three are game-screen points. A click's or tap's press and release reach the window
// together, as a quick one does on a desktop.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/assembly/assembly.h"
#include "foundation/common/sjis.h"
#include "platform/system/clipboard.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "platform/window/window_frame.h"
#include "services/usernotice/message_boxes.h"
#include "shell/entry/entry.h"
#include "shell/ostrel/input_engine.h"

namespace {

namespace pw = platform::window;

// The cursor to a game-screen point, as a person moving the mouse there; out with the
// point in the window's terms.
bool MoveCursor(pw::Window& window, int x, int y, int& clientX, int& clientY)
{
  ostrel::COstrelInputEngine* engine = ostrel::GetInputEngine();
  return engine && engine->SetMousePos(x, y) && pw::GetCursorClientPos(window, clientX, clientY);
}

// "mouse down 1 110 120", "key up 65", "mouse click 1 400 354", "key tap 13 13": true when
// the text was one of these.
bool PlayInput(pw::Window& window, const std::string& text)
{
  std::istringstream words(text);
  std::string device, direction;
  words >> device >> direction;
  if (device == "mouse" && direction == "move") {
    int x = 0, y = 0, clientX = 0, clientY = 0;
    return words >> x >> y && MoveCursor(window, x, y, clientX, clientY);
  }
  if (device == "mouse" && direction == "click") {
    int button = 0, x = 0, y = 0, clientX = 0, clientY = 0;
    return words >> button >> x >> y && MoveCursor(window, x, y, clientX, clientY) &&
           pw::InjectMouseButton(window, button, true, clientX, clientY) &&
           pw::InjectMouseButton(window, button, false, clientX, clientY);
  }
  if (device == "key" && direction == "tap") {
    bool played = false;
    for (uint32_t key = 0; words >> key;)
      played = (pw::InjectKey(window, key, true, 0) && pw::InjectKey(window, key, false, 0)) || played;
    return played;
  }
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

// The inputs BRENVIK_PLAYER_SCRIPT gives at a box with this text (UTF-8); none without a
// rule for it.
std::vector<std::string> ScriptedInputs(const std::string& boxText)
{
  const char* script = std::getenv("BRENVIK_PLAYER_SCRIPT");
  std::vector<std::string> inputs;
  std::istringstream rules(script ? script : "");
  for (std::string rule; std::getline(rules, rule, ';');) {
    const size_t equals = rule.find('=');
    if (equals == std::string::npos || !boxText.starts_with(rule.substr(0, equals))) continue;
    std::istringstream list(rule.substr(equals + 1));
    for (std::string input; std::getline(list, input, '+');) inputs.push_back(input);
  }
  return inputs;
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
    } else if (const std::vector<std::string> inputs = ScriptedInputs(common::ToUtf8(request.text));
               window && !inputs.empty()) {
      for (const std::string& input : inputs) PlayInput(*window, input);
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
