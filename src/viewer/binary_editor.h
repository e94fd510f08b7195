#pragma once
// The binary editor's pieces that other code reaches: the typed-key handling
// and the two action procedures the application library binds by name.
#include "ui/menu.h"

namespace vornhelm {

struct Program;

// A key typed in the binary editor: a hexadecimal digit into the half-byte
// under the cursor, or with CharPane set the character itself; then the
// cursor moves on. Sets `headerTouched` for a byte within the header.
void BinaryTypeKey(Program& p, int key, bool& headerTouched);

// `bin_edit_action`: 1 to end the menu (exit flag set, or key code 2), -1
// to go on after toggling CharPane (Tab) or typing the key.
int bin_edit_action(Program& p, int flags, int key);
// `bytestreamaction`: does nothing.
int bytestreamaction(Program& p, int flags, int key);

// The two procedures as menu actions (the item code stands for the key).
MenuAction BinEditMenuAction(Program& p);
MenuAction ByteStreamMenuAction(Program& p);

}  // namespace vornhelm
