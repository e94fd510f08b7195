#pragma once
// Forms: a window with labels and fields. Text fields are edited with the
// line editor; check boxes and buttons act when chosen. Each field may carry
// an entry and an exit procedure, bound by name through the kit.
//
// Conventions of the bound procedures: they return 1 to accept and -1 to
// keep the cursor in the field (an exit procedure's 0 also accepts). An exit
// procedure's call code is -2 when the form is being abandoned, else the bits
// of FieldCallCode; a check box or button passes its action word (bit 0: the
// box is ticked; bit 1: the form is being closed, nothing was chosen).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vornhelm {

class Kit;

// A choice field shows its value like a text field; Enter, Space or a
// click calls its exit procedure (which may offer a pick list and change
// the value) and the form goes on.
enum class FieldKind { kText, kCheckBox, kButton, kDisplay, kChoice };

struct FormField {
  FieldKind kind = FieldKind::kText;
  int code = 0;
  int row = 0, column = 0;   // inside the form window
  int width = 0;             // columns shown
  int length = 0;            // most bytes held (text fields)
  std::string label;         // check boxes and buttons
  std::string entry, exit;   // bound procedure names
  uint16_t editFlags = 0;    // line-editor flags (text fields)
  uint16_t flagWord = 0;     // passed as the entry procedure's call code
  int help = 0;              // help context while the field has focus
  std::string value;
  bool checked = false;
  bool enabled = true;
};

struct FormLabel {
  int row = 0, column = 0;
  std::string text;
};

struct Form {
  std::string name;
  int row = 255, column = 255, height = 0, width = 0;  // 255 centres
  std::string title;
  int help = 0;
  std::vector<FormLabel> labels;
  std::vector<FormField> fields;
  // A record form: while the kit's record mode is on, its text fields are
  // fixed-width byte fields (shown whole, nulls marked, overwrite only).
  bool recordForm = false;
  int firstField = 0;        // field that gets the cursor first
  int topField = 0;          // first field shown when the form scrolls

  FormField* Find(int code);
};

enum FieldCallCode : int {
  kCallAbandon = -2,
  kCallModified = 0x01,   // the field was edited
  kCallSave = 0x10,       // the form is being saved (F10)
};

enum FieldAction : uint16_t {
  kActionTicked = 0x1,
  kActionClosing = 0x2,
};

struct FieldCall {
  Kit& kit;
  Form& form;
  FormField& field;
  int callCode;          // entry: the field's flag word; exit: FieldCallCode bits or -2
  uint16_t action;       // check boxes and buttons
};
using FieldProcedure = std::function<int(FieldCall&)>;

enum class FormResult { kSaved, kAbandoned };

struct FormRunOptions {
  // Called after a check box or button was acted on and its exit procedure
  // accepted; a menu passes these codes to its action procedure.
  std::function<void(int code)> onAction;
  // Run in this window (from ShowForm) and leave it open afterwards; -1
  // opens a window for the run and closes it at the end.
  int window = -1;
  // Control keys the caller handles: on one of them the field being edited
  // is left first (its exit procedure may keep the cursor there), then
  // `onKey` gets the key and the current field; true ends the run as saved.
  std::vector<int> commandKeys;
  std::function<bool(int key, FormField& field)> onKey;
};

// Runs `form` until F10 (or Enter on the last field) saves it, a button is
// chosen and its exit procedure accepts, or Escape abandons it. Check boxes
// toggle with Space or Enter and the form goes on.
FormResult RunForm(Kit& kit, Form& form, const FormRunOptions& options = {});
// Draws the form in a window opened by the caller, or opens one when
// `window` is negative; returns the window used.
int ShowForm(Kit& kit, Form& form, int window = -1);

}  // namespace vornhelm
