#pragma once
// The function bodies of each family, by number. Numbers without a body answer their row's
// default.
#include <span>

#include "parts/api/library_call.h"

namespace parts::api {

// 0-22 and 177: parts, automatic numbers, the controller stack, the frame, input nesting.
std::span<const BodyRow> EngineBodies();
// 58-70: the message queue and the parts' user values.
std::span<const BodyRow> MessageBodies();
// 71-108: focus, type, position, screen geometry, state, size, show, links, alpha.
std::span<const BodyRow> GeometryBodies();
// 532-566: the text sprite of a state slot.
std::span<const BodyRow> TextBodies();
// 603-607, 644-650: the rectangle hit area and the construction sprite.
std::span<const BodyRow> ConstructionBodies();
// 520: the picture of a CG part.
std::span<const BodyRow> CGBodies();
// 612-643: the flat sprite of a state slot, and whether a flat exists.
std::span<const BodyRow> FlatBodies();

}  // namespace parts::api
