/*
 * Paints the part of a source text that the scroll position exposes, row by row, into an ImGui
 * draw list. Each row gets its background from the caller's callback, then TokenSpans splits the
 * line into coloured spans, and each span is cut at tabs into runs. Runs are placed by column
 * number times cell width, so the font's own glyph widths don't shift later runs.
 */
#include "devtools/debugger_windows/source_rows_drawer.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "foundation/common/sjis.h"

namespace debugger_windows {

void DrawSourceRows(ImDrawList& draw, ImFont* font, float x, float y, float width, float height,
                    const CSourceInfo& source, const SRowsMetrics& rows,
                    const std::function<SRowColours(int row)>& colours)
{
  const int cell = rows.ColumnWidth();
  const int rowHeight = rows.RowHeight();
  const float fontSize = float(rows.fontSize);
  const int top = rows.vertical.position;
  // The extra row covers a partly visible one at the bottom: height 100 with 17-pixel rows gives 5
  // + 1.
  const int last = std::min(source.LineCount(), top + int(height) / rowHeight + 1);
  const float left = x + float(SRowsMetrics::kLeftMargin - rows.horizontal.position * cell);
  std::vector<STextSpan> spans;
  for (int r = top; r < last; ++r) {
    const float rowY = y + float((r - top) * rowHeight);
    const SRowColours look = colours(r);
    draw.AddRectFilled(ImVec2(x, rowY), ImVec2(x + width, rowY + float(rowHeight)), look.background);
    const std::string_view line = source.Line(r);
    TokenSpans(line, &source, source.LineStart(r), spans);
    for (const STextSpan& span : spans) {
      // Keywords and comments override the row's text colour; other spans keep it.
      ImU32 colour = look.text;
      if (span.colour == ETextColour::Keyword) colour = IM_COL32(0, 0, 255, 255);
      if (span.colour == ETextColour::Comment) colour = IM_COL32(0, 128, 0, 255);
      // Tabs stand for spaces: each run between them is drawn from its own column.
      size_t at = span.start;
      int column = span.column;
      const size_t end = span.start + span.length;
      while (at < end) {
        size_t stop = at;
        while (stop < end && line[stop] != '\t') ++stop;
        if (stop > at) {
          const std::string_view run = line.substr(at, stop - at);
          const ImVec2 at2(left + float(column * cell), rowY);
          // ASCII reads the same in UTF-8; only runs with double-byte text are converted.
          if (std::all_of(run.begin(), run.end(), [](char ch) { return static_cast<uint8_t>(ch) < 0x80; })) {
            draw.AddText(font, fontSize, at2, colour, run.data(), run.data() + run.size());
          } else {
            const std::string text = common::ToUtf8(run);
            draw.AddText(font, fontSize, at2, colour, text.data(), text.data() + text.size());
          }
          // Measured on the source bytes, not the converted text, whose UTF-8 length differs.
          column += MeasureColumns(run);
        }
        if (stop < end) {
          // Moves to the next multiple of 4, at least one column on: 5 gives 8, and 8 gives 12.
          column = column / 4 * 4 + 4;
          ++stop;
        }
        at = stop;
      }
    }
  }
}

}  // namespace debugger_windows
