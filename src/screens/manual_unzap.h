#pragma once
// Manual unzap: the clusters after a zapped table's first one, offered one by
// one in the record form, added to its chain by hand (the disk repair with a
// screen of its own; the other disk repairs are in disk/disk_repairs.h).
namespace vornhelm {

struct Program;

// 0; 4001; 4091; 4501; 775; 1461.
int ManualUnzap(Program& p);

}  // namespace vornhelm
