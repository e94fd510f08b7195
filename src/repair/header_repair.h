#pragma once
// Header repair: a damaged header replaced by a donor file's or by one
// built over the raw data, written with the data behind it into an output
// file that then becomes the working file. The damaged file is never
// written.
namespace vornhelm {

struct Program;
class Shell;

// Results.
constexpr int kHeaderRepairDone = 0;
constexpr int kHeaderSourceFailed = 324;
constexpr int kHeaderSourceCancelled = 3243;
constexpr int kNoOutputFile = 6009;

constexpr int kHelpDonorQuestion = 0xC032;
constexpr int kHelpDonorName = 0xC014;
constexpr int kHelpDonorNotOpened = 0xC004;
constexpr int kHelpDonorRead = 0xC000;
constexpr int kHelpHeaderRepairDone = 0xC02B;

// Builds a new header over the raw data when there is no donor (the header
// construction screen, screens/header_build.h): 0 when one is ready.
using HeaderBuilder = int (*)(Program& p);

// `shell` chooses the output copy and moves the work into its directory;
// `build` makes the header when the user takes no donor.
int HeaderRepair(Program& p, Shell& shell, HeaderBuilder build);

// The donor-or-construct step: 0 with a new header ready, 3243 cancelled,
// 324 donor not opened, else BuildHeader's result.
int ObtainNewHeader(Program& p, HeaderBuilder build);

}  // namespace vornhelm
