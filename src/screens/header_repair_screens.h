#pragma once
// The screens the program hands header repair: the donor list and header
// construction.
#include "repair/header_repair.h"
#include "screens/donor_list.h"
#include "screens/header_build.h"

namespace vornhelm {

inline constexpr HeaderScreens kHeaderRepairScreens{PickDonorFromList, BuildHeader};

}  // namespace vornhelm
