/*
 * Builds the four-field test table, its per-record expected values and a wrecked copy, and scripts
 * the keys that rebuild the layout. Each Layout* value depends on the record number alone, so a
 * test can recompute what any record should read back.
 */
#include "testing/header_tables.h"

#include <cstdio>

#include "testing/table_builder.h"
#include "ui/keys.h"

namespace vornhelm {

std::string LayoutName(int n) { return "Name " + std::to_string(n); }

std::string LayoutAmount(int n) {
  char text[16];
  // Record 5 gives 15 and 35 % 100 = 35, so "15.35".
  std::snprintf(text, sizeof text, "%d.%02d", n * 3, (n * 7) % 100);
  return text;
}

std::string LayoutDate(int n) {
  char text[16];
  // The month runs 1 to 12 and the day 1 to 28, so every record number gives a valid date; n = 13
  // gives month 2, day 14.
  std::snprintf(text, sizeof text, "2024%02d%02d", n % 12 + 1, n % 28 + 1);
  return text;
}

bool LayoutFlag(int n) { return n % 3 == 0; }

std::vector<uint8_t> LayoutTable(int count, int first, uint16_t headerLength) {
  TableBuilder t;
  t.Field("NAME", 'C', 10).Field("AMOUNT", 'N', 8, 2).Field("WHEN", 'D', 8).Field("OK", 'L', 1);
  // Zero leaves the header length the builder works out itself.
  if (headerLength) t.HeaderLength(headerLength);
  for (int n = first; n < first + count; ++n)
    t.Row({LayoutName(n), LayoutAmount(n), LayoutDate(n), LayoutFlag(n) ? "T" : "F"});
  return t.Build();
}

void WreckHeader(std::vector<uint8_t>& table) {
  // Stops at the table's size, so a table shorter than 64 bytes is not overrun.
  for (size_t i = 0; i < 64 && i < table.size(); ++i) table[i] = static_cast<uint8_t>(0xF0 + i % 13);
}

namespace {

// The width window's cursor to `width`: to its first cell, then right.
void Width(std::vector<int>& keys, int width) {
  // Four Ups and 64 Lefts reach the first cell from any start within those bounds, so the count of
  // Rights alone sets the width.
  for (int i = 0; i < 4; ++i) keys.push_back(kKeyUp);
  for (int i = 0; i < 64; ++i) keys.push_back(kKeyLeft);
  for (int i = 0; i < width; ++i) keys.push_back(kKeyRight);
  keys.push_back(kKeyEnter);
}

void Name(std::vector<int>& keys, const std::string& name) {
  for (char c : name) keys.push_back(c);
  keys.push_back(kKeyEnter);
}

// The type list: C, N, L, F, M, D.
void Type(std::vector<int>& keys, int entry) {
  keys.push_back('F');  // start Field
  for (int i = 0; i < entry; ++i) keys.push_back(kKeyDown);
  keys.push_back(kKeyEnter);
}

}  // namespace

std::vector<int> ConstructionKeys(uint32_t forward) {
  std::vector<int> keys{kKeyEnter};  // dBASE III+, the first entry
  for (uint32_t i = 0; i < forward; ++i) keys.push_back(kKeyRight);
  Type(keys, 0);
  Width(keys, 10);
  Name(keys, "NAME");
  Type(keys, 1);
  Width(keys, 8);
  keys.push_back('2');
  keys.push_back(kKeyEnter);
  Name(keys, "AMOUNT");
  // Entry 5 is D; the date and logical fields get no Width step, and only the N field takes the
  // decimals key '2'.
  Type(keys, 5);
  Name(keys, "WHEN");
  Type(keys, 2);
  Name(keys, "OK");
  keys.push_back('N');
  return keys;
}

}  // namespace vornhelm
