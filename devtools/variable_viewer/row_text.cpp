#include "devtools/variable_viewer/row_text.h"

#include "platform/text/encoding.h"

namespace variable_viewer {

std::vector<STextRun> LayOutText(std::string_view text, int startCell, int& endCell)
{
  std::vector<STextRun> runs;
  int cell = startCell;
  auto append = [&runs, &cell](std::string_view bytes, int cells) {
    if (runs.empty() || runs.back().wideSpace || runs.back().cell + int(runs.back().text.size()) != cell)
      runs.push_back({cell, {}, false});
    runs.back().text += bytes;
    cell += cells;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (platform::text::IsSjisLeadByte(c) && i + 1 < text.size()) {
      if (c == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x40) {
        runs.push_back({cell, "\x81\xA0", true});
        cell += 2;
      } else {
        append(text.substr(i, 2), 2);
      }
      ++i;
    } else if (c == '\t') {
      const int next = (cell / 4 + 1) * 4;
      append(std::string(size_t(next - cell), ' '), next - cell);
    } else {
      append(text.substr(i, 1), 1);
    }
  }
  endCell = cell;
  return runs;
}

}  // namespace variable_viewer
