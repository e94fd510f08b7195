/*
 * Runs data-entry forms inside a kit window. FormView draws the labels and fields, scrolls rows by
 * the top field's offset, and maps screen cells back to fields. FormRun keeps the focused field
 * and an optional LineEditor for the field being edited. It calls the entry and exit procedures
 * that the kit finds by name, and an exit procedure answering -1 keeps the cursor where it is.
 * Edits are written back into form.fields, and the result comes from Escape, F10, Enter on the
 * last field, a command key, or acting on a button. RunForm wraps the run with help pushes and
 * closes only a window it opened itself.
 */
#include "ui/form.h"

#include <algorithm>
#include <optional>

#include "ui/kit.h"
#include "ui/line_editor.h"

namespace vornhelm {

// Returns the first field with the code, so later fields with the same code are never found;
// nullptr when none matches.
FormField* Form::Find(int code) {
  for (FormField& f : fields)
    if (f.code == code) return &f;
  return nullptr;
}

namespace {

// Initial focus, Tab stepping and mouse presses all skip disabled fields and display fields.
bool Focusable(const FormField& f) { return f.enabled && f.kind != FieldKind::kDisplay; }

class FormView {
 public:
  FormView(Kit& kit, Form& form, int window) : kit_(kit), form_(form), window_(window) {}

  bool FixedWidth() const { return form_.recordForm && kit_.RecordMode(); }

  // Rows scroll with the top field when the form holds more than it shows.
  int Offset() const {
    if (form_.fields.empty()) return 0;
    // The clamp keeps an out-of-range topField inside the vector. For example, if field 0 sits on
    // row 2 and the top field on row 6, every row shifts up by 4.
    const int top = std::clamp(form_.topField, 0, static_cast<int>(form_.fields.size()) - 1);
    return form_.fields[static_cast<size_t>(top)].row - form_.fields[0].row;
  }

  bool Visible(int row) const {
    const Window* w = kit_.GetWindow(window_);
    // A row shows when its shifted position lies in [0, InnerHeight); if the window cannot be
    // found, nothing shows.
    return w && row - Offset() >= 0 && row - Offset() < w->InnerHeight();
  }

  void DrawAll(int active, LineEditor* editor) {
    // Fields draw by screen position: into this window, even when another
    // lies over it.
    const int saved = kit_.CurrentWindow();
    kit_.SelectWindow(window_);
    kit_.DrawFrame(window_);
    kit_.ClearWindow(window_);
    for (const FormLabel& l : form_.labels)
      if (Visible(l.row)) kit_.WriteIn(window_, l.row - Offset(), l.column, l.text, kRoleNormal);
    for (size_t i = 0; i < form_.fields.size(); ++i)
      DrawField(static_cast<int>(i), static_cast<int>(i) == active,
                static_cast<int>(i) == active ? editor : nullptr);
    kit_.SelectWindow(saved);
  }

  void DrawField(int index, bool active, LineEditor* editor) {
    const FormField& f = form_.fields[static_cast<size_t>(index)];
    if (!Visible(f.row)) return;
    const Window w = *kit_.GetWindow(window_);
    const int row = w.InnerRow() + f.row - Offset();
    const int column = w.InnerColumn() + f.column;
    // The width is clipped to the window's inner area: a width of 20 at column 70 of a 75-wide
    // inside draws only 5 cells.
    const int width = std::min(f.width, w.InnerWidth() - f.column);
    switch (f.kind) {
      case FieldKind::kText:
      case FieldKind::kDisplay:
      case FieldKind::kChoice: {
        const int role = active ? kRoleFieldActive : kRoleField;
        if (editor) {
          editor->Draw(kit_.screen(), row, column, width, kit_.Attr(role), kit_.Attr(kRoleNullByte), true);
        } else {
          // A preview editor that is never edited gives at least the value's length, so a value
          // longer than f.length still shows in full.
          LineEditor shown(f.value, std::max(f.length, static_cast<int>(f.value.size())), 0,
                           FixedWidth() && f.kind == FieldKind::kText);
          shown.SetCursor(0);
          shown.Draw(kit_.screen(), row, column, width, kit_.Attr(role), kit_.Attr(kRoleNullByte),
                     active);
        }
        break;
      }
      case FieldKind::kCheckBox:
        kit_.Write(row, column, std::string(f.checked ? "[X] " : "[ ] ") + f.label,
                   active ? kRoleMenuSelected : kRoleNormal);
        // Puts the cursor on the tick mark between the brackets.
        if (active) kit_.screen().SetCursor(row, column + 1);
        break;
      case FieldKind::kButton:
        kit_.Write(row, column, " " + f.label + " ", active ? kRoleButtonSelected : kRoleButton);
        if (active) kit_.screen().HideCursor();
        break;
    }
  }

  // The field under a screen cell, or -1.
  int FieldAt(int row, int column) const {
    const Window* w = kit_.GetWindow(window_);
    if (!w) return -1;
    for (size_t i = 0; i < form_.fields.size(); ++i) {
      const FormField& f = form_.fields[i];
      if (!Visible(f.row)) continue;
      const int r = w->InnerRow() + f.row - Offset(), c = w->InnerColumn() + f.column;
      // A field of width 0 still catches clicks on its first cell.
      if (row == r && column >= c && column < c + std::max(1, f.width)) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  Kit& kit_;
  Form& form_;
  int window_;
};

class FormRun {
 public:
  FormRun(Kit& kit, Form& form, const FormRunOptions& options, int window)
      : kit_(kit), form_(form), options_(options), view_(kit, form, window) {}

  FormResult Run() {
    const int count = static_cast<int>(form_.fields.size());
    current_ = -1;
    for (int k = 0; k < count; ++k) {
      // The search starts at firstField (a negative value counts as 0) and wraps: with 5 fields
      // and firstField 3, it checks 3, 4, 0, 1, 2.
      const int i = (std::max(0, form_.firstField) + k) % count;
      if (Focusable(form_.fields[static_cast<size_t>(i)])) {
        current_ = i;
        break;
      }
    }
    // With no focusable field, the form only waits for Enter, F10, a mouse release or Escape.
    if (current_ < 0) return RunWithoutFields();
    Focus(current_);
    for (;;) {
      view_.DrawAll(current_, editor_ ? &*editor_ : nullptr);
      const Event e = kit_.DialogEvent();
      std::optional<FormResult> done = e.IsKey() ? Key(e.key) : Mouse(e);
      if (done) {
        Unfocus();
        kit_.screen().HideCursor();
        return *done;
      }
    }
  }

 private:
  FormField& Field() { return form_.fields[static_cast<size_t>(current_)]; }

  FormResult RunWithoutFields() {
    view_.DrawAll(-1, nullptr);
    for (;;) {
      const Event e = kit_.DialogEvent();
      if (e.type == Event::Type::kMouseRelease) return FormResult::kSaved;
      if (e.IsKey() && (e.key == kKeyEnter || e.key == kKeyF10)) return FormResult::kSaved;
      if (e.IsKey() && e.key == kKeyEscape) return FormResult::kAbandoned;
    }
  }

  int CallProcedure(const std::string& name, int callCode, uint16_t action) {
    const FieldProcedure* procedure = kit_.Procedure(name);
    // A missing procedure answers 1, which is never -1, so it never keeps the cursor in place.
    if (!procedure) return 1;
    FieldCall call{kit_, form_, Field(), callCode, action};
    return (*procedure)(call);
  }

  void Focus(int index) {
    current_ = index;
    FormField& f = Field();
    // Help is pushed only when it is nonzero, and Unfocus pops exactly what was pushed here.
    helpPushed_ = f.help != 0;
    if (helpPushed_) kit_.PushHelp(f.help);
    // Keep the focused field on view.
    if (!view_.Visible(f.row)) form_.topField = index;
    // The entry procedure's answer does not move the cursor: both accepting
    // and keeping leave it in the field it was given.
    CallProcedure(f.entry, f.flagWord, 0);
    // In fixed-width mode a text field goes straight into editing, keeping its value.
    if (f.kind == FieldKind::kText && view_.FixedWidth()) StartEditing(true);
  }

  void Unfocus() {
    if (helpPushed_) kit_.PopHelp();
    helpPushed_ = false;
    editor_.reset();
  }

  void StartEditing(bool keep) {
    FormField& f = Field();
    // The capacity is at least 1, so a field with length 0 can still take a character.
    editor_.emplace(keep ? f.value : std::string(), std::max(f.length, 1), f.editFlags,
                    view_.FixedWidth());
    edited_ = false;
    if (!keep) return;
    editor_->SetCursor(view_.FixedWidth() ? 0 : static_cast<int>(f.value.size()));
  }

  // Leaves the field being edited; false when its exit procedure keeps the
  // cursor there.
  bool FinishEditing(int callCode) {
    if (!editor_) return true;
    FormField& f = Field();
    const std::string before = f.value;
    f.value = editor_->Text();
    edited_ = edited_ || editor_->Changed();
    // edited_ survives an exit procedure that keeps the cursor, so a later attempt to leave still
    // reports the change.
    if (edited_ && callCode >= 0) callCode |= kCallModified;
    if (CallProcedure(f.exit, callCode, 0) == -1) {
      // The procedure may have changed the value it was shown; edit that.
      const std::string kept = f.value;
      const int cursor = editor_->Cursor();
      editor_.emplace(kept, std::max(f.length, 1), f.editFlags, view_.FixedWidth());
      editor_->SetCursor(cursor);
      return false;
    }
    editor_.reset();
    return true;
  }

  int Step(int from, int step) const {
    const int count = static_cast<int>(form_.fields.size());
    for (int k = 1; k <= count; ++k) {
      // The second modulo keeps the index non-negative when stepping back: from 0 with 4 fields,
      // (-1 % 4 + 4) % 4 gives 3.
      const int i = ((from + step * k) % count + count) % count;
      if (Focusable(form_.fields[static_cast<size_t>(i)])) return i;
    }
    // Reached only when no field, not even `from`, is focusable.
    return from;
  }

  // The current field is last when stepping forward wraps: with 4 fields and the focus on 3, Step
  // gives 0, which is not above 3.
  bool IsLast() const { return Step(current_, 1) <= current_; }

  void MoveTo(int index) {
    // A refusing exit procedure keeps the focus. Moving to the current field only commits the
    // edit.
    if (!FinishEditing(0)) return;
    if (index == current_) return;
    Unfocus();
    Focus(index);
  }

  std::optional<FormResult> Abandon() {
    // The editor is dropped without writing back, so the text typed into the field is lost before
    // the exit procedure hears of the abandon.
    editor_.reset();
    CallProcedure(Field().exit, kCallAbandon, kActionClosing);
    return FormResult::kAbandoned;
  }

  std::optional<FormResult> Save() {
    // The exit procedure can refuse F10 by answering -1, which keeps the form running.
    if (!FinishEditing(kCallSave)) return std::nullopt;
    return FormResult::kSaved;
  }

  std::optional<FormResult> Act() {
    FormField& f = Field();
    if (f.kind == FieldKind::kChoice) {
      CallProcedure(f.exit, 0, 0);
      return std::nullopt;
    }
    if (f.kind == FieldKind::kCheckBox) {
      // The box is toggled first, so the procedure and onAction see the new state.
      f.checked = !f.checked;
      CallProcedure(f.exit, 0, f.checked ? kActionTicked : 0);
      if (options_.onAction) options_.onAction(f.code);
      return std::nullopt;
    }
    // Buttons and other kinds: an exit answer of -1 keeps the form open; otherwise onAction runs
    // and the form ends saved.
    if (CallProcedure(f.exit, 0, 0) == -1) return std::nullopt;
    if (options_.onAction) options_.onAction(f.code);
    return FormResult::kSaved;
  }

  std::optional<FormResult> Key(int key) {
    if (key == kKeyEscape) return Abandon();
    if (key == kKeyF10) return Save();
    // Command keys count only when onKey is set. The pending edit is committed first, and onKey
    // returning true ends the form as saved.
    if (options_.onKey && std::find(options_.commandKeys.begin(), options_.commandKeys.end(), key) !=
                              options_.commandKeys.end()) {
      if (!FinishEditing(0)) return std::nullopt;
      if (options_.onKey(key, Field())) return FormResult::kSaved;
      return std::nullopt;
    }
    FormField& f = Field();
    switch (key) {
      case kKeyTab:
      case kKeyDown:
        MoveTo(Step(current_, 1));
        return std::nullopt;
      case kKeyShiftTab:
      case kKeyUp:
        MoveTo(Step(current_, -1));
        return std::nullopt;
      default:
        break;
    }
    // Non-text fields respond only to Enter and Space.
    if (f.kind != FieldKind::kText) {
      if (key == kKeyEnter || key == kKeySpace) return Act();
      return std::nullopt;
    }
    if (key == kKeyEnter) {
      if (editor_) {
        // Enter while editing the last field only commits the text; a second Enter, with no editor
        // open, then saves the form.
        if (IsLast())
          FinishEditing(0);
        else
          MoveTo(Step(current_, 1));
        return std::nullopt;
      }
      if (IsLast()) return FormResult::kSaved;
      MoveTo(Step(current_, 1));
      return std::nullopt;
    }
    if (key == kKeyEditField) {
      if (!editor_) StartEditing(true);
      return std::nullopt;
    }
    if (!editor_) {
      // Only printable bytes 0x20 to 0xFF start an edit, and they start with an empty value.
      if (key < 0x20 || key > 0xFF) return std::nullopt;
      StartEditing(false);  // typing replaces what the field held
    }
    editor_->HandleKey(key);
    return std::nullopt;
  }

  std::optional<FormResult> Mouse(const Event& e) {
    const int index = view_.FieldAt(e.row, e.column);
    // A press focuses the field under it. A release acts only when it falls on the field that was
    // pressed and is now focused. Text fields never act on a click.
    if (e.type == Event::Type::kMousePress) {
      pressed_ = index;
      if (index >= 0 && index != current_ && Focusable(form_.fields[static_cast<size_t>(index)]))
        MoveTo(index);
      return std::nullopt;
    }
    const bool click = index >= 0 && index == pressed_ && index == current_;
    pressed_ = -1;
    if (click && Field().kind != FieldKind::kText) return Act();
    return std::nullopt;
  }

  Kit& kit_;
  Form& form_;
  const FormRunOptions& options_;
  FormView view_;
  int current_ = -1;
  bool helpPushed_ = false;
  std::optional<LineEditor> editor_;
  bool edited_ = false;  // the field was changed since editing began
  int pressed_ = -1;
};

}  // namespace

int ShowForm(Kit& kit, Form& form, int window) {
  // With no window given, one is opened from the form's geometry; the function returns -1 if that
  // fails, otherwise the window, drawn with no active field.
  if (window < 0)
    window = kit.OpenWindow({form.row, form.column, form.height, form.width, form.title, true,
                             kRoleNormal});
  if (window < 0) return -1;
  FormView(kit, form, window).DrawAll(-1, nullptr);
  return window;
}

FormResult RunForm(Kit& kit, Form& form, const FormRunOptions& options) {
  const int saved = kit.CurrentWindow();
  // A window passed in the options is used as it is and left open; otherwise one is opened here
  // and closed after the run.
  const int window = options.window >= 0 ? options.window : ShowForm(kit, form, -1);
  if (window < 0) return FormResult::kAbandoned;
  // Form help stays pushed for the whole run, beneath each field's own help.
  if (form.help) kit.PushHelp(form.help);
  const FormResult result = FormRun(kit, form, options, window).Run();
  if (form.help) kit.PopHelp();
  if (options.window < 0) kit.CloseWindow(window);
  kit.SelectWindow(saved);
  return result;
}

}  // namespace vornhelm
