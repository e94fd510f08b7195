#pragma once
// The files that disk checkers make of lost cluster chains in the root
// directory: DOS CHKDSK's FILE0000.CHK, FILE0001.CHK, ... and fsck.fat's
// FSCK0000.REC, FSCK0001.REC, .... Each series is numbered from 0 without
// gaps, so each is read up to its first missing number.
#include <functional>
#include <string>

namespace vornhelm {

class Dos;

// Calls `visit` with the path (`rootPath` + name) of each recovery file that
// exists, the CHKDSK series first, then fsck.fat's; `visit` returns false to
// end the search.
void ForEachRecoveryFile(Dos& dos, const std::string& rootPath,
                         const std::function<bool(const std::string& path)>& visit);

}  // namespace vornhelm
