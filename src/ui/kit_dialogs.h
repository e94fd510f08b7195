#pragma once
// The program's dialogs over the text-mode kit: the message box, the input
// line, the status line and the confirm box, plus the kit services of Ui.
//
// The status line and the message box share the bottom of the screen with
// the file viewer: while the viewer is shown the status line spans only
// kViewerStatusWidth columns, and a message box redraws the viewer's position
// line when it closes. Both facts come from the program through the hooks.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit.h"
#include "ui/ui.h"

namespace vornhelm {

class KitDialogs : public Ui {
 public:
  static constexpr int kViewerStatusWidth = 35;
  static constexpr int kInputRow = 18;
  static constexpr int kInputMinWidth = 60;

  explicit KitDialogs(Kit& kit) : kit_(kit) {}

  // `viewerShown` answers whether the file viewer is on screen;
  // `redrawPositionLine` redraws the viewer's position line.
  void SetViewerHooks(std::function<bool()> viewerShown, std::function<void()> redrawPositionLine) {
    viewerShown_ = std::move(viewerShown);
    redrawPositionLine_ = std::move(redrawPositionLine);
  }
  // `refreshPanel` redraws the information panel.
  void SetPanelHook(std::function<void()> refreshPanel) { refreshPanel_ = std::move(refreshPanel); }

  Kit& kit() { return kit_; }

  void MessageBox(std::string_view text) override;
  void MessageBoxApp(int number) override;
  std::string AppMessage(int number) override;
  int InputLine(int promptMessage, std::string& buffer, int maxLength, uint16_t editFlags) override;
  void StatusLine(std::string_view text) override;
  int Confirm(int message, int row, int column, int defaultChoice) override;
  void SetUserMessage(int slot, std::string text) override;
  void Busy(bool shown) override;
  bool KeyWaiting() override;
  int ReadKey() override;
  // A question's answer: F1 shows help and the quit key asks to leave, and
  // neither answers it.
  int WaitEvent() override;

  void PushHelp(int context) override { kit_.PushHelp(context); }
  void PopHelp() override { kit_.PopHelp(); }
  void QueueKey(int key) override { kit_.QueueKey(key); }
  void ClearBottomRow() override { kit_.ClearBottomRow(); }
  void WorkingNotice(bool shown) override { kit_.WorkingNotice(shown); }
  int OpenTextWindow(int row, int column, int height, int width,
                     const std::vector<std::string>& lines, bool border) override;
  void CloseTextWindow(int id) override { kit_.CloseWindow(id); }
  void RefreshInformationPanel() override {
    if (refreshPanel_) refreshPanel_();
  }
  Kit* ScreenKit() override { return &kit_; }

 private:
  bool ViewerShown() const { return viewerShown_ && viewerShown_(); }
  void ClearStatusRow();

  Kit& kit_;
  std::function<bool()> viewerShown_;
  std::function<void()> redrawPositionLine_;
  std::function<void()> refreshPanel_;
};

}  // namespace vornhelm
