#pragma once
// The text screen: rows × columns of cells, each a code page 437 byte and a
// colour attribute, like the video memory of a PC in text mode. Everything
// the kit shows is drawn here; a terminal front only presents it.
//
// The screen is made of layers, one a window, over the ground: each layer
// keeps its own cells, and a cell shows the topmost layer that covers it.
// Taking a layer away therefore shows exactly what the layers left draw,
// and a window drawn while another lies over it is right when uncovered:
// nothing is saved and put back, so nothing stale comes back.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vornhelm {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  Screen(int rows = kRows, int columns = kColumns);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  const Cell& At(int row, int column) const;
  // Writes clip at the screen's edges; cells outside are ignored.
  void Put(int row, int column, uint8_t ch, uint8_t attr);
  // Writes `text` from (row, column); stops at the right edge. Bytes are code
  // page 437 characters, 0x00 included.
  void Write(int row, int column, std::string_view text, uint8_t attr);
  void Fill(int row, int column, int height, int width, uint8_t ch, uint8_t attr);
  // Changes the attribute of `width` cells without touching their characters.
  void Paint(int row, int column, int width, uint8_t attr);

  // Layers, bottom to top; `key` names one (the kit's window id). A new
  // layer starts as a copy of what it covers.
  void AddLayer(int key, int row, int column, int height, int width, bool atBottom = false);
  void RemoveLayer(int key);
  // Writes by screen position (Put, Write, Fill, Paint) land in the target
  // layer where it covers the cell, else in the topmost layer that covers
  // it, else on the ground.
  void SetTarget(int key) { target_ = key; }
  // Writes into layer `key` (screen positions; cells it does not cover are
  // ignored), shown where nothing above covers them.
  void PutIn(int key, int row, int column, uint8_t ch, uint8_t attr);
  void WriteIn(int key, int row, int column, std::string_view text, uint8_t attr);
  void FillIn(int key, int row, int column, int height, int width, uint8_t ch, uint8_t attr);

  // The text cursor (hidden when a dialog has no field to type into).
  void SetCursor(int row, int column) { cursorRow_ = row, cursorColumn_ = column, cursorShown_ = true; }
  void HideCursor() { cursorShown_ = false; }
  bool CursorShown() const { return cursorShown_; }
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }

 private:
  bool Inside(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
  }

  struct Layer {
    int key = -1;
    int row = 0, column = 0, height = 0, width = 0;
    std::vector<Cell> cells;
    bool Covers(int r, int c) const {
      return r >= row && r < row + height && c >= column && c < column + width;
    }
    Cell& At(int r, int c) { return cells[static_cast<size_t>((r - row) * width + (c - column))]; }
    const Cell& At(int r, int c) const {
      return cells[static_cast<size_t>((r - row) * width + (c - column))];
    }
  };

  size_t Index(int row, int column) const { return static_cast<size_t>(row * columns_ + column); }
  // Index of layer `key` in layers_, or -1.
  int Find(int key) const;
  // Where a write by screen position lands: the target layer if it covers
  // the cell, else the topmost that does, else the ground (-1).
  int LevelFor(int row, int column) const;
  // Writes into layers_[level] (-1: the ground) and shows the cell when no
  // higher layer covers it.
  void Store(int level, int row, int column, Cell cell);
  // What the cell shows: its topmost layer, else the ground.
  Cell Composed(int row, int column) const;

  int rows_, columns_;
  std::vector<Cell> cells_;   // shown
  std::vector<Cell> ground_;  // under every layer
  std::vector<Layer> layers_;
  int target_ = -1;
  int cursorRow_ = 0, cursorColumn_ = 0;
  bool cursorShown_ = false;
};

}  // namespace vornhelm
