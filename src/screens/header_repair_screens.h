#pragma once
// The screens the program hands header repair: the donor list, header
// construction, the search for the data start and the pattern scan.
#include "repair/header_repair.h"
#include "screens/data_start.h"
#include "screens/diagnosis_host.h"
#include "screens/donor_list.h"
#include "screens/header_build.h"

namespace vornhelm {

inline constexpr HeaderScreens kHeaderRepairScreens{PickDonorFromList, BuildHeader, FindDataStart,
                                                        PatternScanInViewer};

}  // namespace vornhelm
