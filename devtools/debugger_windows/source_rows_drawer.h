#pragma once
// Draws the visible rows of a source into an ImGui draw list: each row's background, then
// its text run by run in the token drawer's colours (keywords blue, comments green, the
// rest in the row's text colour), tabs as spaces to the next multiple of 4 columns. Only
// the rows from the scroll position to the pane's bottom are measured and coloured.
#include <cstdint>
#include <functional>

#include "devtools/debugger_windows/pane_models.h"
#include "devtools/debugger_windows/source_text.h"

struct ImDrawList;
struct ImFont;

namespace debugger_windows {

struct SRowColours {
  uint32_t background, text;  // ImGui colours (IM_COL32)
};

void DrawSourceRows(ImDrawList& draw, ImFont* font, float x, float y, float width, float height,
                    const CSourceInfo& source, const SRowsMetrics& rows,
                    const std::function<SRowColours(int row)>& colours);

}  // namespace debugger_windows
