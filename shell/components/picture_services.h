#pragma once
// The component rows of the picture services (surface factory, image decoder, CG manager)
// and what the supplier hands out of them. They drive the services the executable
// installs; while none are installed they stay stand-ins (shell/components/stand_ins.h
// declares the row functions).
#include "contracts/components/picture_services.h"

namespace components {

// The services the rows drive (not owned; must outlive the components). Null uninstalls
// them.
void SetPictureServices(contracts::IPictureServices* services);

}  // namespace components
