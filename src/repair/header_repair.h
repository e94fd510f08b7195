#pragma once
// Header repair: a damaged header replaced by a donor file's or by one
// built over the raw data, written with the data behind it into an output
// file that then becomes the working file. The damaged file is never
// written.
#include <string>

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
constexpr int kHelpDataStart = 0xC095;  // placing the first record under the new header

// The screens that header repair hands the choice of a new header to, passed
// in so that the repair reaches no screen (screens/header_repair_screens.h
// has the program's).
struct HeaderScreens {
  // The donor's name chosen from a list of tables; empty when none was.
  std::string (*pickDonor)(Program& p);
  // Header construction over the raw data: 0 when a header is ready.
  int (*build)(Program& p);
  // Where the first record really begins in the damaged input, found with
  // the viewer over the input (the output copy holds the new header); the
  // view's changes are dropped after.
  uint32_t (*findDataStart)(Program& p);
  // The pattern scan over the repaired copy, in the viewer: it offers the
  // count of records that match the new header.
  int (*scanPattern)(Program& p);
};

// `shell` chooses the output copy and moves the work into its directory.
int HeaderRepair(Program& p, Shell& shell, const HeaderScreens& screens);

// The donor-or-construct step: 0 with a new header ready, 3243 cancelled,
// 324 donor not opened, else BuildHeader's result.
int ObtainNewHeader(Program& p, const HeaderScreens& screens);

}  // namespace vornhelm
