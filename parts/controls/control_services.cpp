#include "parts/controls/control_services.h"

#include <utility>

namespace parts::controls {
namespace {

SControlServices& Services()
{
  static SControlServices services;
  return services;
}

}  // namespace

void SetControlServices(SControlServices services) { Services() = std::move(services); }

bool FindFlat(const std::string& name, int32_t& width, int32_t& height)
{
  const SControlServices& services = Services();
  if (name.empty() || !services.findFlat) return false;
  int32_t w = 0, h = 0;
  if (!services.findFlat(name, w, h)) return false;
  width = w;
  height = h;
  return true;
}

bool SetFlatOf(sprites::CSprite& sprite, const std::string& name)
{
  const SControlServices& services = Services();
  return services.setFlat && services.setFlat(sprite, name);
}

}  // namespace parts::controls
