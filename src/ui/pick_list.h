#pragma once
// Pick lists and the list contexts that hold their entries. The program
// fills the current list context and runs a pick list over it; contexts nest
// (a list shown from inside another list's operation) up to a fixed depth.
#include <string>
#include <vector>

namespace vornhelm {

class Kit;

class ListContexts {
 public:
  static constexpr int kMaxDepth = 11;

  // Starts a fresh, empty list above the current one; false (and nothing
  // changes) when kMaxDepth contexts are already open.
  bool Push();
  // Drops the current list and makes the one below current again.
  void Pop();
  int Depth() const { return static_cast<int>(stack_.size()); }
  // The current list; an implicit bottom list when nothing was pushed.
  std::vector<std::string>& Current();

 private:
  std::vector<std::string> bottom_;
  std::vector<std::vector<std::string>> stack_;
};

struct PickListSpec {
  int row = 255, column = 255;  // 255 centres
  int height = 12, width = 45;  // outer size, border included
  std::string title;
  int initial = 0;
};

// Shows `entries` in a bordered, scrolling list. Up/Down/PgUp/PgDn/Home/End
// move, Enter or a click on an entry chooses, Escape cancels. Returns the
// index chosen or -1.
int RunPickList(Kit& kit, const std::vector<std::string>& entries, const PickListSpec& spec);

}  // namespace vornhelm
