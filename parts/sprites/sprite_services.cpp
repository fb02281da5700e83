#include "parts/sprites/sprite_services.h"

#include "foundation/report/report.h"

namespace parts::sprites {

void SSpriteServices::Report(const std::string& text) const
{
  if (report)
    report(text);
  else
    ::DebugPrint(text.c_str());
}

const SSpriteServices& NoSpriteServices()
{
  static const SSpriteServices none;
  return none;
}

}  // namespace parts::sprites
