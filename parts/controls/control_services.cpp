/*
 * Gives the controls access to the engine's optional callbacks. Each function finds the set
 * through the sprites' services and checks both the set and the callback before calling, because
 * calling an empty std::function throws; without them it returns a neutral result.
 */
#include "parts/controls/control_services.h"

namespace parts::controls {
namespace {

// The set the services name; null without one.
const SControlServices* Of(const sprites::SSpriteServices* services) { return services ? services->controls : nullptr; }

}  // namespace

bool FindFlat(const sprites::SSpriteServices* services, const std::string& name, int32_t& width, int32_t& height)
{
  const SControlServices* controls = Of(services);
  if (name.empty() || !controls || !controls->findFlat) return false;
  // The callback writes to locals, so the caller's sizes stay untouched even if a failing lookup
  // wrote something.
  int32_t w = 0, h = 0;
  if (!controls->findFlat(name, w, h)) return false;
  width = w;
  height = h;
  return true;
}

ITextEntry* GetTextEntry(const sprites::SSpriteServices* services)
{
  const SControlServices* controls = Of(services);
  return controls && controls->textEntry ? controls->textEntry() : nullptr;
}

bool IsImeBusy(const sprites::SSpriteServices* services)
{
  ITextEntry* entry = GetTextEntry(services);
  return entry && entry->IsBusy();
}

void GetCursorPosition(const sprites::SSpriteServices* services, int32_t& x, int32_t& y)
{
  // Zeroed first, so the result is defined without a set, without a callback, or when the callback
  // writes nothing.
  x = 0;
  y = 0;
  const SControlServices* controls = Of(services);
  if (controls && controls->cursor) controls->cursor(x, y);
}

bool SetFlatOf(const sprites::SSpriteServices* services, sprites::CSprite& sprite, const std::string& name)
{
  const SControlServices* controls = Of(services);
  return controls && controls->setFlat && controls->setFlat(sprite, name);
}

}  // namespace parts::controls
