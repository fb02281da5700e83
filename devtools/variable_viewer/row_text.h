#pragma once
// How a row's text is laid out in half-width cells: a double-byte character takes two
// cells, a tab runs to the next multiple of four cells, the full-width space is shown as
// "□" in its own colour, and every other byte is one cell. Texts are code page 932.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace variable_viewer {

struct STextRun {
  int cell = 0;  // first cell of the run
  std::string text;
  bool wideSpace = false;  // drawn as "□" in the full-width space colour
};

// The runs of a text starting at a cell; `endCell` receives the cell after the text.
std::vector<STextRun> LayOutText(std::string_view text, int startCell, int& endCell);

}  // namespace variable_viewer
