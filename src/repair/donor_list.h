#pragma once
// The tables a header repair may take its donor from (the list itself is
// screens/donor_list.h).
#include <string>
#include <vector>

namespace vornhelm {

struct Program;

// The tables (*.DBF) of the working directory by name, without the input
// file and its output copy.
std::vector<std::string> DonorCandidates(Program& p);

}  // namespace vornhelm
