#pragma once
// The state one run of external repair carries from finding the break to
// joining data on; shared by the two methods.
#include <cstdint>
#include <string>
#include <vector>

namespace vornhelm {

struct Program;
class DiagnosisHost;
class Shell;

constexpr int kHelpExternalRepair = 0xC01B;

struct ExternalRepairRun {
  Program& p;
  Shell& shell;  // where the output copy is chosen and the directory changed
  DiagnosisHost& host;  // the view the record passes move
  int mode = 0;
  uint32_t clusterSize = 0;
  uint32_t recordLength = 0;
  uint32_t phase = 0;          // b
  uint32_t position = 0;       // P
  uint32_t linkCluster = 0;    // the last cluster before the break
  uint32_t oldContinuation = 0;
  std::vector<uint8_t> cluster;  // the cluster buffer
  int window = -1;

  void ShowIntroduction();
  void CloseIntroduction();
  // The phase after `bytes` more bytes were joined on (unchanged when the
  // break lies at the end of the records).
  void Advance(uint64_t bytes);
};

// The line said after the closing message of external repair: what the
// repair brought back and what is still missing, in bytes and records, from
// the file's size before and after and its header's layout.
std::string RecoveryLine(uint32_t sizeBefore, uint32_t sizeAfter, uint32_t headerLength, uint32_t recordLength,
                         uint32_t recordCount);
// The same for the working file as it is now, grown from `sizeBefore` to
// `sizeAfter`.
std::string RecoveryLine(const Program& p, uint32_t sizeBefore, uint32_t sizeAfter);

// The two ways of joining data at the break.
void JoinLostClusters(ExternalRepairRun& run);
void JoinChkdskFiles(ExternalRepairRun& run);

}  // namespace vornhelm
