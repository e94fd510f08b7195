// The procedures the application library binds to form fields by name.
#include "app/change_directory.h"
#include "app/delete_file.h"
#include "app/interactive.h"
#include "app/options_form.h"
#include "app/output_file.h"
#include "screens/field_procedures.h"

namespace vornhelm {

namespace {

constexpr int kAccept = 1;
constexpr int kKeep = -1;

bool Abandoned(const FieldCall& call) { return call.callCode == kCallAbandon; }
// Keys queued to close a form are not wanted when F10 is already closing it:
// they would reach the menu and run its item again.
bool Saving(const FieldCall& call) { return call.callCode >= 0 && (call.callCode & kCallSave); }

}  // namespace

void Interactive::BindProcedures() {
  auto startEmpty = [this](FieldCall& call) {
    call.field.value.clear();
    kit_.QueueKey(kKeyEditField);
    return kKeep;
  };

  kit_.Bind("dummy_action", [](FieldCall&) { return kAccept; });

  kit_.Bind("change_dir_entry", [this, startEmpty](FieldCall& call) {
    kit_.ClearBottomRow();
    return startEmpty(call);
  });
  kit_.Bind("change_dir_exit", [this](FieldCall& call) {
    if (Abandoned(call)) return kAccept;
    if (ChangeDirectory(p_, call.field.value) != 0) {
      // Refused: the user is back at an empty prompt. Closing the form here
      // would leave the File pull-down open under the typing, whose letters
      // are its hot keys.
      call.field.value.clear();
      return kKeep;
    }
    // The panel shows the working directory and the cluster size.
    if (!call.field.value.empty() && panel_.Shown()) RefreshPanel();
    if (!Saving(call)) {
      kit_.QueueKey(kKeyEnter);
      kit_.QueueKey(kKeyUp);
    }
    return kAccept;
  });

  kit_.Bind("input_filter_entry", [this](FieldCall& call) {
    kit_.ClearBottomRow();
    call.field.value = p_.shell.fileMask;
    return kKeep;
  });
  kit_.Bind("input_filter_exit", [this](FieldCall& call) {
    if (Abandoned(call)) return kAccept;
    // An empty mask would list nothing at all; the mask in force stays.
    if (!call.field.value.empty()) p_.shell.fileMask = call.field.value;
    if (!Saving(call)) kit_.QueueKey(kKeyEnter);
    return kAccept;
  });
  kit_.Bind("z_exit_filter", [this](FieldCall&) {
    kit_.QueueKey('F');
    return kAccept;
  });

  kit_.Bind("keep_back_entry", startEmpty);
  kit_.Bind("keep_back_exit", [this](FieldCall& call) {
    if (Abandoned(call)) return kAccept;
    bool chosen = false;
    const int result = KeepBackExit(p_, call.field.value, &chosen);
    if (chosen) {
      if (panel_.Shown()) RefreshPanel();
      if (!Saving(call)) kit_.QueueKey(kKeyEnter);
    }
    return result;
  });

  kit_.Bind("del_fil_entry", [this, startEmpty](FieldCall& call) {
    kit_.ClearBottomRow();
    return startEmpty(call);
  });
  kit_.Bind("del_fil_exit", [this](FieldCall& call) {
    if (Abandoned(call)) return kAccept;
    DeleteFileConfirmed(p_, call.field.value);
    if (!Saving(call)) kit_.QueueKey(kKeyEnter);
    return kAccept;
  });

  kit_.Bind("about_entry", [this](FieldCall&) {
    kit_.ClearBottomRow();
    return kKeep;
  });
  kit_.Bind("about_exit", [](FieldCall&) { return kAccept; });

  for (const char* name : {"language_set_entry", "language_set_exit", "option_data_entry"})
    kit_.Bind(name, [](FieldCall&) { return kAccept; });
  kit_.Bind("option_data_exit", [this](FieldCall& call) {
    const int result = OptionDataExit(p_, call.field.code, call.action);
    ShowOptionsInForm(p_, call.form);  // the lines of what is in force
    return result;
  });
  kit_.BindFormSetup("option_data", [this](Form& form) { ShowOptionsInForm(p_, form); });
  BindRecordFieldProcedures(p_, kit_);
}

}  // namespace vornhelm
