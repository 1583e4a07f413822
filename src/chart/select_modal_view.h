// The modal list picker of the chart pages: a full-screen list with a title bar and a "取消" button, from
// which the user picks one entry (a lower-pane indicator, a K-line period). The choice goes to a delegate;
// cancelling tells it nothing. While the picker is up the public value "ModalViewFocus" is set, so the main
// window ignores device rotation. The controller lives with its chart and serves every pick.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/ui/view.h"

class QLabel;
class QPushButton;
class QTableWidget;

inline constexpr const char* kVZModalViewFocus = "ModalViewFocus";

class SelectModalViewDelegate {
 public:
  virtual ~SelectModalViewDelegate() = default;
  // row: the chosen row; title: the picker's title; select: the chosen row's text.
  virtual void didSelectRow(int row, const QString& title, const QString& select) = 0;
};

class SelectModalView : public VZView {
  Q_OBJECT
 public:
  explicit SelectModalView(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  void setDataSource(const QStringList& rows);
  const QStringList& dataSource() const { return _dataSource; }
  // The row shown as chosen ("√"); set before the picker is shown.
  void setCurrentIndex(int index) { _currentIndex = index; }
  int currentIndex() const { return _currentIndex; }
  void setLandscape(bool landscape) { _landscape = landscape; }
  bool landscape() const { return _landscape; }
  void setDelegate(SelectModalViewDelegate* delegate) { _delegate = delegate; }
  SelectModalViewDelegate* delegate() const { return _delegate; }
  QTableWidget* table() const { return _table; }
  // The title bar, the picker's first subview.
  QWidget* titleBar() const { return _bar; }
  // The detail text of a row ("√" for the current one).
  QString detailTextOfRow(int row) const;

  // A tap on a row: report it, then close.
  void selectRow(int row);
  // Closes the picker and removes "ModalViewFocus"; the cancel button's action.
  void dismiss();

 protected:
  // Shows the data source with the current row ticked; pickers with their own list show it there.
  virtual void reloadData();
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTableWidget* _table = nullptr;
  QWidget* _bar = nullptr;
  QLabel* _titleLabel = nullptr;
  QPushButton* _cancelButton = nullptr;
  QStringList _dataSource;
  int _currentIndex = -1;
  SelectModalViewDelegate* _delegate = nullptr;
  bool _landscape = false;
};

class SelectModalViewController {
 public:
  SelectModalViewController();
  virtual ~SelectModalViewController();
  SelectModalViewController(const SelectModalViewController&) = delete;
  SelectModalViewController& operator=(const SelectModalViewController&) = delete;

  // Made at its first use (every full chart makes a controller as it is inflated, and few show it), and
  // made again when the layer it was shown on took it away: never null.
  SelectModalView* view() const;
  // Shows the picker over the whole window of host and sets "ModalViewFocus".
  virtual void doModal(QWidget* host);
  bool isShown() const;
  // Landscape pickers turn to either landscape orientation only; others stay portrait.
  bool supportsOrientation(bool landscape) const { return view()->landscape() == landscape; }

 private:
  mutable QPointer<SelectModalView> _view;
};
