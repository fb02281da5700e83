#pragma once
// How a row's text is laid out in half-width cells: a double-byte character takes two
// cells, a tab runs to the next multiple of four cells, the full-width space is shown as
// "□" in its own colour, and every other byte is one cell. Texts are code page 932.
#include <cstdint>
#include <string_view>
#include <vector>

namespace variable_viewer {

// A piece of the text drawn from a cell on: `length` bytes from `offset`, or for the
// full-width space the "□" in its colour. Tabs are gaps between runs.
struct STextRun {
  int cell = 0;
  uint32_t offset = 0, length = 0;
  bool wideSpace = false;
};

// Appends the runs of a text starting at a cell; returns the cell after the text.
int LayOutText(std::string_view text, int startCell, std::vector<STextRun>& out);

}  // namespace variable_viewer
