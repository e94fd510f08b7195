#include "ui/screen.h"

namespace vornhelm {

Screen::Screen(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns)) {}

const Cell& Screen::At(int row, int column) const {
  static const Cell kOutside{};
  if (!Inside(row, column)) return kOutside;
  return cells_[static_cast<size_t>(row * columns_ + column)];
}

void Screen::Put(int row, int column, uint8_t ch, uint8_t attr) {
  if (!Inside(row, column)) return;
  cells_[static_cast<size_t>(row * columns_ + column)] = Cell{ch, attr};
}

void Screen::Write(int row, int column, std::string_view text, uint8_t attr) {
  for (char c : text) Put(row, column++, static_cast<uint8_t>(c), attr);
}

void Screen::Fill(int row, int column, int height, int width, uint8_t ch, uint8_t attr) {
  for (int r = row; r < row + height; ++r)
    for (int c = column; c < column + width; ++c) Put(r, c, ch, attr);
}

void Screen::Paint(int row, int column, int width, uint8_t attr) {
  for (int c = column; c < column + width; ++c)
    if (Inside(row, c)) cells_[static_cast<size_t>(row * columns_ + c)].attr = attr;
}

SavedArea Screen::Save(int row, int column, int height, int width) const {
  SavedArea area{row, column, height, width, {}};
  area.cells.reserve(static_cast<size_t>(height * width));
  for (int r = row; r < row + height; ++r)
    for (int c = column; c < column + width; ++c) area.cells.push_back(At(r, c));
  return area;
}

void Screen::Restore(const SavedArea& area) {
  size_t i = 0;
  for (int r = area.row; r < area.row + area.height; ++r)
    for (int c = area.column; c < area.column + area.width; ++c, ++i)
      if (Inside(r, c)) cells_[static_cast<size_t>(r * columns_ + c)] = area.cells[i];
}

}  // namespace vornhelm
