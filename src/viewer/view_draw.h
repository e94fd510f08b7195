#pragma once
// What the viewer draws, as pure functions of the program state.
#include <string>

namespace vornhelm {

struct Program;

// The text of the position line at column 42 (record, header or file
// position), updating the current record number.
std::string PositionText(Program& p);
// The marker at column 35 for the current record in the record layout.
std::string RecordMarker(const Program& p);

}  // namespace vornhelm
