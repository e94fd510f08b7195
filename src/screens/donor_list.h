#pragma once
// The donor of a header repair chosen from a list of the tables in the
// working directory, for a user who does not want to type its name.
#include <string>

namespace vornhelm {

struct Program;

// Runs the list; the name chosen, or empty when it was escaped, when there
// is nothing to list, or when no screen is at hand.
std::string PickDonorFromList(Program& p);

}  // namespace vornhelm
