/*
 * Walks the bytes once and carries the cell position along, so a caller can chain texts by passing
 * one call's result as the next call's start.
 */
#include "devtools/variable_viewer/row_text.h"

#include "platform/text/encoding.h"

namespace variable_viewer {

int LayOutText(std::string_view text, int startCell, std::vector<STextRun>& out)
{
  int cell = startCell;
  bool open = false;  // the last run takes the next byte
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      // A tab standing on a stop still advances: cell 4 goes to 8, cell 5 too.
      cell = (cell / 4 + 1) * 4;
      open = false;
      continue;
    }
    // A lead byte ending the text has no partner and takes one cell.
    const bool pair = platform::text::IsSjisLeadByte(c) && i + 1 < text.size();
    if (pair && c == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x40) {
      out.push_back({cell, uint32_t(i), 2, true});
      cell += 2;
      ++i;
      open = false;
      continue;
    }
    const uint32_t bytes = pair ? 2 : 1;
    if (open)
      out.back().length += bytes;
    else
      out.push_back({cell, uint32_t(i), bytes, false});
    open = true;
    cell += int(bytes);
    i += bytes - 1;
  }
  return cell;
}

}  // namespace variable_viewer
