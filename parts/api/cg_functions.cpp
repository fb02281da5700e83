// Function 520: the picture a CG part shows in a state, by name from the CG manager.
#include "parts/api/library_bodies.h"
#include "parts/sprites/parts_view.h"

namespace parts::api {

namespace {

void SetPartsCG(CLibraryCall& c)
{
  if (auto* view = dynamic_cast<sprites::CGUIPartsView*>(c.View()))
    c.ReturnBool(view->SetCG(c.Text(1), c.Int(2), c.State()));
}

constexpr BodyRow kCGBodies[] = {
    {520, &SetPartsCG},
};

}  // namespace

std::span<const BodyRow> CGBodies() { return kCGBodies; }

}  // namespace parts::api
