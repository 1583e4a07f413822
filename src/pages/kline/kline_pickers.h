// The pickers of the K-line pages: the indicator picker's controller that adds an "指标设置" entry to the
// picker's bar, and the portrait period picker, whose grouped list puts a "均线" row (to the moving-average
// parameters, page 6011) above the eight periods. The period picker stays portrait.
#pragma once

#include <QPointer>
#include <QPushButton>

#include "chart/select_modal_view.h"
#include "platform/ui/table_view.h"

// Opens the indicator settings (page 6000) from the indicator picker when the entry is shown.
class SelectModalViewControllerWithCurveSetting : public SelectModalViewController {
 public:
  // NO shows the "指标设置" button on the picker's bar, YES removes it.
  void setCurveSettingHidden(bool hidden);
  bool curveSettingHidden() const { return !_settingButton; }
  QPushButton* curveSettingButton() const { return _settingButton; }
  // Closes the picker, then opens the settings page.
  void gotoCurveSetting();
  void gotoPopPage();

 private:
  QPointer<QPushButton> _settingButton;
};

class SelectModalViewForKlineRi : public SelectModalView,
                                  public IVZTableViewDataSource,
                                  public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit SelectModalViewForKlineRi(QWidget* parent = nullptr);

  VZTableView* groupedTable() const { return _grouped; }
  // Section 0 is the "均线" row, section 1 the periods.
  void chooseRow(const VZIndexPath& path);

  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& path) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& path) override;

 protected:
  void reloadData() override;

 private:
  VZTableView* _grouped = nullptr;
};

class SelectModalViewFoeKlinRiController {
 public:
  SelectModalViewFoeKlinRiController();
  ~SelectModalViewFoeKlinRiController();
  SelectModalViewFoeKlinRiController(const SelectModalViewFoeKlinRiController&) = delete;
  SelectModalViewFoeKlinRiController& operator=(const SelectModalViewFoeKlinRiController&) = delete;

  SelectModalViewForKlineRi* view() const { return _view; }
  // Shows the picker over the window of host and sets "ModalViewFocus".
  void doModal(QWidget* host);
  bool isShown() const;
  bool shouldAutorotate() const { return false; }
  // Portrait only (mask 2).
  int supportedInterfaceOrientations() const { return 2; }
  bool shouldAutorotateToInterfaceOrientation(int orientation) const;

 private:
  QPointer<SelectModalViewForKlineRi> _view;
};
