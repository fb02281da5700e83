#include "platform/window/desktop_box.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/system/dialog_program.h"
#include "platform/text/encoding.h"
#include "platform/window/window.h"

namespace platform::window {
namespace {

// A box closed without a choice answers with its escape button, else its default.
int ClosedBoxAnswer(const BoxRequest& request)
{
  for (const BoxButton& b : request.buttons) {
    if (b.isEscape) return b.id;
  }
  return DefaultButtonId(request);
}

// The question's OK button (the default) and Cancel button (the escape one unless that is
// the default, else the first other); indexes into the request's buttons.
struct QuestionButtons {
  size_t ok = 0;
  size_t cancel = 0;
};

QuestionButtons PlaceQuestionButtons(const BoxRequest& request)
{
  QuestionButtons q;
  const int defaultId = DefaultButtonId(request);
  for (size_t i = 0; i < request.buttons.size(); ++i) {
    if (request.buttons[i].id == defaultId) {
      q.ok = i;
      break;
    }
  }
  q.cancel = q.ok == 0 ? 1 : 0;
  for (size_t i = 0; i < request.buttons.size(); ++i) {
    if (i != q.ok && request.buttons[i].isEscape) {
      q.cancel = i;
      break;
    }
  }
  return q;
}

// Whether the display named in `variable` takes a connection: the client library (loaded
// at run time, as SDL loads it, and kept) connects to the display it names and lets go at
// once. `Close` is the library's disconnect call's type.
template <typename Close>
bool DisplayTakesAConnection(const char* variable, const char* library, const char* connect, const char* disconnect)
{
  const char* name = std::getenv(variable);
  if (!name || !*name) return false;
  void* lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(lib, connect));
  auto close = reinterpret_cast<Close>(dlsym(lib, disconnect));
  void* display = open && close ? open(nullptr) : nullptr;
  if (display) close(display);
  return display != nullptr;
}

bool DisplayAnswers()
{
  return DisplayTakesAConnection<int (*)(void*)>("DISPLAY", "libX11.so.6", "XOpenDisplay", "XCloseDisplay") ||
         DisplayTakesAConnection<void (*)(void*)>("WAYLAND_DISPLAY", "libwayland-client.so.0", "wl_display_connect",
                                                  "wl_display_disconnect");
}

}  // namespace

int ShowOnDesktop(const BoxRequest& request, const std::vector<DesktopBoxWay>& ways)
{
  BoxOnScreen onScreen;
  for (const DesktopBoxWay& way : ways) {
    int chosen = 0;
    if (way(request, chosen)) return chosen;
  }
  return ShowUnshownBox(request);
}

bool ShowSdlBox(const BoxRequest& request, int& chosen)
{
  std::string caption = text::Cp932ToUtf8(request.caption);
  std::string message = text::Cp932ToUtf8(request.text);
  std::vector<std::string> labels;
  std::vector<SDL_MessageBoxButtonData> buttons;
  labels.reserve(request.buttons.size());
  for (const BoxButton& b : request.buttons) labels.push_back(text::Cp932ToUtf8(b.label));
  for (size_t i = 0; i < request.buttons.size(); ++i) {
    const BoxButton& b = request.buttons[i];
    Uint32 flags = 0;
    if (b.isDefault) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (b.isEscape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, b.id, labels[i].c_str()});
  }
  Uint32 flags = request.icon == BoxRequest::Icon::Error     ? SDL_MESSAGEBOX_ERROR
                 : request.icon == BoxRequest::Icon::Warning ? SDL_MESSAGEBOX_WARNING
                                                             : SDL_MESSAGEBOX_INFORMATION;
  SDL_MessageBoxData data{};
  data.flags = flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = request.owner ? static_cast<SDL_Window*>(request.owner->NativeHandle()) : nullptr;
  data.title = caption.c_str();
  data.message = message.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return false;
  chosen = pressed < 0 ? ClosedBoxAnswer(request) : pressed;
  return true;
}

std::vector<std::string> ProgramBoxArguments(const BoxRequest& request)
{
  std::vector<std::string> args;
  if (request.buttons.size() <= 1) {
    args.emplace_back(request.icon == BoxRequest::Icon::Error     ? "--error"
                      : request.icon == BoxRequest::Icon::Warning ? "--warning"
                                                                  : "--info");
  } else {
    args.emplace_back("--question");
  }
  args.push_back("--title=" + text::Cp932ToUtf8(request.caption));
  std::string message = text::Cp932ToUtf8(request.text);
  std::erase_if(message, [](char c) { return c == '\r'; });  // the program breaks lines at LF
  args.push_back("--text=" + message);
  args.emplace_back("--no-markup");
  if (request.buttons.size() == 1) args.push_back("--ok-label=" + text::Cp932ToUtf8(request.buttons[0].label));
  if (request.buttons.size() >= 2) {
    const QuestionButtons q = PlaceQuestionButtons(request);
    args.push_back("--ok-label=" + text::Cp932ToUtf8(request.buttons[q.ok].label));
    args.push_back("--cancel-label=" + text::Cp932ToUtf8(request.buttons[q.cancel].label));
    for (size_t i = 0; i < request.buttons.size(); ++i) {
      if (i != q.ok && i != q.cancel) args.push_back("--extra-button=" + text::Cp932ToUtf8(request.buttons[i].label));
    }
  }
  return args;
}

int ProgramBoxAnswer(const BoxRequest& request, int exitCode, std::string_view output)
{
  if (request.buttons.size() <= 1) return DefaultButtonId(request);
  const QuestionButtons q = PlaceQuestionButtons(request);
  if (exitCode == 0) return request.buttons[q.ok].id;
  if (exitCode != 1) return ClosedBoxAnswer(request);
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.remove_suffix(1);
  if (output.empty()) return request.buttons[q.cancel].id;  // Cancel, or the box closed
  for (size_t i = 0; i < request.buttons.size(); ++i) {
    if (i != q.ok && i != q.cancel && text::Cp932ToUtf8(request.buttons[i].label) == output) {
      return request.buttons[i].id;
    }
  }
  return ClosedBoxAnswer(request);
}

bool ShowProgramBox(const BoxRequest& request, int& chosen)
{
  // The program cannot tell a display it cannot open from a Cancel: it runs only where the
  // display answers, so that a box with nowhere to go still becomes its line.
  return DisplayAnswers() && RunProgramBox(request, chosen);
}

bool RunProgramBox(const BoxRequest& request, int& chosen)
{
  if (!system::HasDesktopDisplay()) return false;
  const std::string program = system::FindDialogProgram();
  if (program.empty()) return false;
  std::string output;
  int exitCode = -1;
  if (!system::RunDialogProgram(program, ProgramBoxArguments(request), output, exitCode)) return false;
  chosen = ProgramBoxAnswer(request, exitCode, output);
  return true;
}

}  // namespace platform::window
