/*
 * Holds the input method's unfinished text and open flag in one locked state and passes open,
 * close and position requests on to SDL. SetComposition converts incoming UTF-8 to code page 932
 * before storing it, so readers receive text and cursor in the same encoding. SDL is called only
 * while its video part runs, but the open flag changes either way.
 */
#include "platform/input/text_input.h"

#include <SDL.h>

#include <mutex>

#include "platform/text/encoding.h"

namespace platform::input {
namespace {

struct TextInputState {
  Composition composition;
  bool open = false;
};

std::mutex& TextInputLock()
{
  static std::mutex lock;
  return lock;
}

TextInputState& CurrentTextInput()
{
  static TextInputState state;
  return state;
}

// The bytes of the first `chars` characters of a UTF-8 text.
size_t PrefixBytes(const char* utf8, int chars)
{
  size_t at = 0;
  // Stops at the terminator, so a cursor beyond the text gives its full length; a negative one
  // gives 0.
  for (int n = 0; n < chars && utf8[at] != '\0'; ++n) {
    do {
      ++at;
    } while ((static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80);
  }
  return at;
}

}  // namespace

Composition GetComposition()
{
  std::lock_guard<std::mutex> guard(TextInputLock());
  // Returns a copy made under the lock, so text and cursor belong to the same event.
  return CurrentTextInput().composition;
}

bool IsComposing()
{
  std::lock_guard<std::mutex> guard(TextInputLock());
  return !CurrentTextInput().composition.text.empty();
}

void SetComposition(const char* utf8, int cursorChars)
{
  Composition c;
  c.text = text::Utf8ToCp932(utf8);
  // Character counts and byte offsets differ, so the prefix is converted and measured. For a kana
  // followed by "b" and cursor 1, the prefix is 3 bytes of UTF-8 and the stored cursor is 2.
  c.cursor = static_cast<int>(text::Utf8ToCp932(std::string_view(utf8, PrefixBytes(utf8, cursorChars))).size());
  std::lock_guard<std::mutex> guard(TextInputLock());
  CurrentTextInput().composition = std::move(c);
}

void OpenInputMethod()
{
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  std::lock_guard<std::mutex> guard(TextInputLock());
  CurrentTextInput().open = true;
}

void CloseInputMethod()
{
  // Stopping resets the input method, which drops its composition; starting again keeps
  // the keyboard's plain text coming.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_StopTextInput();
    SDL_StartTextInput();
  }
  std::lock_guard<std::mutex> guard(TextInputLock());
  CurrentTextInput().composition = {};
  CurrentTextInput().open = false;
}

bool IsInputMethodOpen()
{
  std::lock_guard<std::mutex> guard(TextInputLock());
  return CurrentTextInput().open;
}

void SetCompositionPosition(int x, int y)
{
  // Without video the position is dropped, not kept for later.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Rect r{x, y, 1, 1};
  SDL_SetTextInputRect(&r);
}

}  // namespace platform::input
