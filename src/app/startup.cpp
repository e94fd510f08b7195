#include "app/startup.h"

namespace vornhelm {

int RunProgram(int, char**) { return 0; }

}  // namespace vornhelm
