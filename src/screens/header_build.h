#pragma once
// Header construction: a new header built field by field over the raw data
// of a table whose header is lost, with the record form showing the data
// cut into the fields defined so far.
#include <cstdint>

namespace vornhelm {

struct Program;

// Results of BuildHeader.
constexpr int kBuildFinished = 0;
constexpr int kBuildAbandoned = 27;
constexpr int kBuildMenuMissing = 234;

constexpr int kHelpConstruction = 0xC02A;
constexpr int kHelpAbandon = 0xC075;
constexpr int kHelpFieldName = 0xC016;

int BuildHeader(Program& p);

// The width window over the data from the field's start (record start +
// record length so far); returns the width chosen, 1 to 255.
int ChooseFieldWidth(Program& p, uint32_t recordStart, char letter, int field);
// Asks for the decimals of field `field` until a valid number or Esc.
void EnterDecimals(Program& p, int field);

}  // namespace vornhelm
