#pragma once
// The state of one unzap run, shared by its automatic and manual forms: the
// chain as it grows in FatImage, the phase of the incomplete record and the
// count of records brought back.
#include <cstdint>
#include <vector>

namespace vornhelm {

struct Program;

// Start's answer for a manual unzap that stops without failing.
constexpr int kUnzapStopped = -1;

struct UnzapRun {
  Program& p;
  uint32_t recordLength = 0;  // rl
  uint32_t headerLength = 0;  // hl
  uint32_t clusterSize = 0;   // cs
  uint32_t firstCluster = 0;
  uint32_t headerEndCluster = 0;  // the cluster holding the end of the header
  std::vector<uint8_t> headerEnd;  // its bytes, the end-of-file mark replaced
  uint32_t chainEnd = 0;
  uint32_t phase = 0;             // p
  uint32_t recordPointer = 0;     // offset in the cluster under examination
  uint32_t restored = 0;
  uint32_t chainClusters = 1;     // clusters from the first to the chain end
  bool endMarkInHeaderCluster = false;
  std::vector<uint8_t> cluster;  // the candidate

  // The checks and the start; 0 when unzap can go on, else its result (the
  // reason has been shown).
  int Start(bool automatic);
  // Records of the phase arithmetic once a matching cluster is taken: the
  // completed record and the whole ones behind it, counted while `check`
  // (when set) finds them sound; stops at an end-of-file mark. The cluster's
  // bytes are in `cluster`.
  void CountTaken(bool check);
  // Links `candidate` behind the chain end.
  void Take(uint32_t candidate);
  // The next free cluster after `from` (wrapping from the highest cluster to
  // 2), or the chain end when none is left.
  uint32_t NextFree(uint32_t from) const;
  uint32_t PreviousFree(uint32_t from) const;
  // True when the byte at the record pointer is an end-of-file mark.
  bool AtEndMark() const;
  // Writes the header cluster, the count, the directory size and the FAT.
  // 0, or the failing layer's result.
  int Finish();
};

// The record tests of unzap: no damage but bad character data.
bool RecordSound(Program& p, const uint8_t* record);

}  // namespace vornhelm
