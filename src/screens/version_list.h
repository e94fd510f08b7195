#pragma once
// The version list of header construction and the header editor: the
// entries of repair/header_versions.h by name, in a pick list.
namespace vornhelm {

struct Program;
struct VersionEntry;

constexpr int kVersionListWidth = 24;
constexpr int kHelpChooseVersion = 0xC00F;

// The version list, starting on the entry of `initialMessage`; the entry
// chosen, or null when escaped (or without a screen).
const VersionEntry* RunVersionList(Program& p, bool withDbase2, int initialMessage);
// The version list; 27 when escaped, else 0. Leaves dBASE II out while a
// header is being built.
int ChooseVersion(Program& p);

}  // namespace vornhelm
