#pragma once
// The function bodies of each family, by number. Numbers without a body answer their row's
// default.
#include <span>

#include "parts/library/library_call.h"

namespace parts::library {

// The body of a function number; null for a number without one or outside the table.
FunctionBody FindBody(int32_t number);

// 0-22 and 177: parts, automatic numbers, the controller stack, the frame, input nesting.
std::span<const BodyRow> EngineBodies();
// 23-57: the activities of scene A.
std::span<const BodyRow> ActivityBodies();
// 58-70: the message queue and the parts' user values.
std::span<const BodyRow> MessageBodies();
// 71-108: focus, type, position, screen geometry, state, size, show, links, alpha.
std::span<const BodyRow> GeometryBodies();
// 532-566: the text sprite of a state slot.
std::span<const BodyRow> TextBodies();
// 603-607, 644-650: the rectangle hit area and the construction sprite.
std::span<const BodyRow> ConstructionBodies();
// 520-531, 608-611: the CG sprite, the loop CG and the CG hit area of a state slot.
std::span<const BodyRow> CGBodies();
// 567-602: the gauges and the numeral of a state slot.
std::span<const BodyRow> GaugeNumeralBodies();
// 109-156, 167-192: appearance, links and input flags.
std::span<const BodyRow> AppearanceBodies();
// 157-166, 193-195: the part tree and parts motions.
std::span<const BodyRow> TreeBodies();
// 658-662: a part's sounds, its hit test and scene B.
std::span<const BodyRow> SoundSceneBodies();
// 663-668: the parts save data.
std::span<const BodyRow> SaveBodies();
// 196-216: the button.
std::span<const BodyRow> ButtonBodies();
// 217-243: the check box.
std::span<const BodyRow> CheckBoxBodies();
// 244-289: the vertical and horizontal scroll bars.
std::span<const BodyRow> ScrollbarBodies();
// 322-346: the list box.
std::span<const BodyRow> ListBoxBodies();
// 290-321: the text box.
std::span<const BodyRow> TextBoxBodies();
// 359-398: the multi-line text box.
std::span<const BodyRow> MultiTextBoxBodies();
// 347-358: the combo box.
std::span<const BodyRow> ComboBoxBodies();
// 399-412: the layout box.
std::span<const BodyRow> LayoutBoxBodies();
// 413-418: the radio-button box.
std::span<const BodyRow> RadioBoxBodies();
// 457-494: the spin box.
std::span<const BodyRow> SpinBoxBodies();
// 495-519: the panel and the form.
std::span<const BodyRow> PanelFormBodies();
// 419-456: the message window.
std::span<const BodyRow> MessageWindowBodies();
// 651-657: the 3D layer and the movie of a state slot.
std::span<const BodyRow> LayerMovieBodies();
// 612-643: the flat sprite of a state slot, and whether a flat exists.
std::span<const BodyRow> FlatBodies();

}  // namespace parts::library
