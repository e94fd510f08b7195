#pragma once
// The text screen: rows × columns of cells, each a code page 437 byte and a
// colour attribute, like the video memory of a PC in text mode. Everything
// the kit shows is drawn here; a terminal front only presents it.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vornhelm {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A saved rectangle of cells, for putting back what a window covered.
struct SavedArea {
  int row = 0, column = 0, height = 0, width = 0;
  std::vector<Cell> cells;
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

  SavedArea Save(int row, int column, int height, int width) const;
  void Restore(const SavedArea& area);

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

  int rows_, columns_;
  std::vector<Cell> cells_;
  int cursorRow_ = 0, cursorColumn_ = 0;
  bool cursorShown_ = false;
};

}  // namespace vornhelm
