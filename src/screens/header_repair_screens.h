#pragma once
// The screens the program hands header repair: the donor list, header
// construction and the search for the data start.
#include "repair/header_repair.h"
#include "screens/data_start.h"
#include "screens/donor_list.h"
#include "screens/header_build.h"

namespace vornhelm {

inline constexpr HeaderScreens kHeaderRepairScreens{PickDonorFromList, BuildHeader, FindDataStart};

}  // namespace vornhelm
