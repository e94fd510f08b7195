/*
 * Keeps the shown cells (cells_) equal to what a ground and a stack of layers compose, by writing
 * each change into one layer's own cells (or the ground) and copying it to cells_ only where no
 * higher layer covers that position. Put, Write, Fill and Paint pick the layer with LevelFor (the
 * target first, else the topmost covering one), while PutIn, WriteIn and FillIn name it by key;
 * all of them end in Store. AddLayer starts a layer as a copy of what it covers, and RemoveLayer
 * recomposes the rectangle it leaves from the layers that remain.
 */
#include "ui/screen.h"

#include <algorithm>

namespace vornhelm {

// Both vectors start with rows*columns default cells (space, attribute 0x07) in row-major order,
// and there are no layers yet, so the shown cells and the ground agree.
Screen::Screen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<size_t>(rows * columns)),
      ground_(static_cast<size_t>(rows * columns)) {}

// A position off the screen reads as one shared blank cell instead of indexing past cells_;
// AddLayer relies on this for layers that reach past an edge.
const Cell& Screen::At(int row, int column) const {
  static const Cell kOutside{};
  if (!Inside(row, column)) return kOutside;
  return cells_[Index(row, column)];
}

// Searches bottom to top, so with duplicate keys the lowest layer is found.
int Screen::Find(int key) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].key == key) return static_cast<int>(i);
  return -1;
}

// The caller must pass a position inside the screen and, for level >= 0, one the layer covers,
// because Layer::At does no bounds check.
void Screen::Store(int level, int row, int column, Cell cell) {
  if (level < 0)
    ground_[Index(row, column)] = cell;
  else
    layers_[static_cast<size_t>(level)].At(row, column) = cell;
  // If any layer above covers the cell, the write stays hidden in its layer and shows only once
  // that layer is removed.
  for (size_t above = static_cast<size_t>(level + 1); above < layers_.size(); ++above)
    if (layers_[above].Covers(row, column)) return;
  cells_[Index(row, column)] = cell;
}

// Top down: if layers 0 and 2 cover the cell and layer 1 does not, layer 2's cell is returned.
Cell Screen::Composed(int row, int column) const {
  for (size_t i = layers_.size(); i-- > 0;)
    if (layers_[i].Covers(row, column)) return layers_[i].At(row, column);
  return ground_[Index(row, column)];
}

// A target that lies under other layers still wins, so drawing into it does not touch the windows
// above; a target key not in layers_ (the default -1) falls through to the topmost layer.
int Screen::LevelFor(int row, int column) const {
  const int target = Find(target_);
  if (target >= 0 && layers_[static_cast<size_t>(target)].Covers(row, column)) return target;
  for (size_t i = layers_.size(); i-- > 0;)
    if (layers_[i].Covers(row, column)) return static_cast<int>(i);
  return -1;
}

// Off-screen positions are dropped here, before Index is computed from them.
void Screen::Put(int row, int column, uint8_t ch, uint8_t attr) {
  if (!Inside(row, column)) return;
  Store(LevelFor(row, column), row, column, Cell{ch, attr});
}

void Screen::Write(int row, int column, std::string_view text, uint8_t attr) {
  // Each byte goes through Put, so characters past the right edge are dropped one at a time.
  for (char c : text) Put(row, column++, static_cast<uint8_t>(c), attr);
}

// A height or width of zero or less fills nothing.
void Screen::Fill(int row, int column, int height, int width, uint8_t ch, uint8_t attr) {
  for (int r = row; r < row + height; ++r)
    for (int c = column; c < column + width; ++c) Put(r, c, ch, attr);
}

void Screen::Paint(int row, int column, int width, uint8_t attr) {
  for (int c = column; c < column + width; ++c) {
    if (!Inside(row, c)) continue;
    // The cell is read from the same level it will be written to, so a covered target keeps its
    // own character rather than the one shown above it.
    const int level = LevelFor(row, c);
    Cell cell = level < 0 ? ground_[Index(row, c)] : layers_[static_cast<size_t>(level)].At(row, c);
    cell.attr = attr;
    Store(level, row, c, cell);
  }
}

void Screen::AddLayer(int key, int row, int column, int height, int width, bool atBottom) {
  Layer layer{key, row, column, height, width, {}};
  // Cells are pushed row by row, matching Layer::At's (r - row) * width + (c - column) indexing;
  // cells off the screen come from At as blanks.
  layer.cells.reserve(static_cast<size_t>(height * width));
  for (int r = row; r < row + height; ++r)
    for (int c = column; c < column + width; ++c) layer.cells.push_back(At(r, c));
  if (atBottom) {
    // What it copied came from above it: underneath, it starts as the ground.
    for (int r = row; r < row + height; ++r)
      for (int c = column; c < column + width; ++c)
        if (Inside(r, c)) layer.At(r, c) = ground_[Index(r, c)];
    // Inserting at index 0 shifts every existing layer's index by one.
    layers_.insert(layers_.begin(), std::move(layer));
  } else {
    // A top layer is a copy of what is already shown, so cells_ needs no update.
    layers_.push_back(std::move(layer));
  }
}

void Screen::RemoveLayer(int key) {
  const int level = Find(key);
  if (level < 0) return;
  // Moved out before the erase so its rectangle is still known; Composed no longer sees it.
  const Layer gone = std::move(layers_[static_cast<size_t>(level)]);
  layers_.erase(layers_.begin() + level);
  // Clamped to the screen so Index stays within cells_.
  for (int r = std::max(gone.row, 0); r < std::min(gone.row + gone.height, rows_); ++r)
    for (int c = std::max(gone.column, 0); c < std::min(gone.column + gone.width, columns_); ++c)
      cells_[Index(r, c)] = Composed(r, c);
  // A later layer with the same key is not the target until SetTarget is called again.
  if (target_ == key) target_ = -1;
}

void Screen::PutIn(int key, int row, int column, uint8_t ch, uint8_t attr) {
  const int level = Find(key);
  // Unlike Put, the target is ignored and a cell outside layer `key` is dropped.
  if (level < 0 || !Inside(row, column) || !layers_[static_cast<size_t>(level)].Covers(row, column))
    return;
  Store(level, row, column, Cell{ch, attr});
}

void Screen::WriteIn(int key, int row, int column, std::string_view text, uint8_t attr) {
  for (char c : text) PutIn(key, row, column++, static_cast<uint8_t>(c), attr);
}

void Screen::FillIn(int key, int row, int column, int height, int width, uint8_t ch, uint8_t attr) {
  for (int r = row; r < row + height; ++r)
    for (int c = column; c < column + width; ++c) PutIn(key, r, c, ch, attr);
}

}  // namespace vornhelm
