#pragma once
// Code page 437, the character set of the PC text screen, and its Unicode
// equivalents for showing the screen on a modern terminal.
#include <cstdint>
#include <string>
#include <string_view>

namespace vornhelm {

// The Unicode code point of a code page 437 byte (0x00 shows as a space; the
// control range 0x01-0x1F and 0x7F show their PC glyphs).
char32_t Cp437ToUnicode(uint8_t byte);
// Appends the UTF-8 form of `codePoint`.
void AppendUtf8(std::string& out, char32_t codePoint);
// A plain ASCII stand-in for a code page 437 byte: itself when printable
// ASCII, '+', '-', '|' or '=' for the line-drawing characters, '.' otherwise.
char Cp437ToAscii(uint8_t byte);

// Code page 437 line-drawing bytes the kit draws with.
enum BoxChar : uint8_t {
  kBoxHorizontal = 0xC4,
  kBoxVertical = 0xB3,
  kBoxTopLeft = 0xDA,
  kBoxTopRight = 0xBF,
  kBoxBottomLeft = 0xC0,
  kBoxBottomRight = 0xD9,
  kBoxDoubleHorizontal = 0xCD,
  kBoxDoubleVertical = 0xBA,
  kBoxDoubleTopLeft = 0xC9,
  kBoxDoubleTopRight = 0xBB,
  kBoxDoubleBottomLeft = 0xC8,
  kBoxDoubleBottomRight = 0xBC,
};

}  // namespace vornhelm
