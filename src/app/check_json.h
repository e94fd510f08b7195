#pragma once
// Check mode for scripts: one JSON object a line per table.
#include <string>
#include <vector>

namespace vornhelm {

struct Program;
struct CheckModeExtras;
struct TableDiagnosis;

// Runs check mode with --json over the whole argument list; returns the exit code.
int CheckModeJson(Program& p, const std::vector<std::string>& arguments, const CheckModeExtras& extras);

// The JSON line of one table (without the line break).
std::string TableJson(const TableDiagnosis& d);

}  // namespace vornhelm
