/*
 * Routes text to SDL's clipboard while its video part runs and otherwise to a locked string in the
 * process, converting between code page 932 and UTF-8 on the way. Text stored locally is not
 * carried over when video starts.
 */
#include "platform/system/clipboard.h"

#include <SDL.h>

#include <mutex>

#include "platform/text/encoding.h"

namespace platform::system {
namespace {

std::mutex g_lock;
std::string g_local;  // UTF-8, used while SDL video is not running

}  // namespace

bool SetClipboardText(std::string_view cp932)
{
  std::string utf8 = text::Cp932ToUtf8(cp932);
  if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_SetClipboardText(utf8.c_str()) == 0;
  std::lock_guard<std::mutex> guard(g_lock);
  g_local = std::move(utf8);
  return true;
}

std::string GetClipboardText()
{
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string r = text::Utf8ToCp932(text);
    // SDL hands over ownership of the buffer, so it is freed once converted.
    SDL_free(text);
    return r;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  return text::Utf8ToCp932(g_local);
}

}  // namespace platform::system
