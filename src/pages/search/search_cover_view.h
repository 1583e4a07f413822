// The search page's pieces laid on the on-screen keyboard and its responder field.
//
// SearchCoverView: a clear view that takes every touch and does nothing with it, so taps on it never
// reach the keyboard's keys below (the page covers the keyboard's mode and return keys with its own).
//
// SearchStockTextField: a text field that tells its search delegate when it becomes and leaves the first
// responder: becoming asks the delegate last and returns its answer; leaving tells the delegate first.
#pragma once

#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

class SearchCoverView : public VZView {
  Q_OBJECT

 public:
  explicit SearchCoverView(QWidget* parent = nullptr);

 protected:
  bool touchesBegan(const QPointF&) override { return true; }
  bool touchesMoved(const QPointF&) override { return true; }
  bool touchesEnded(const QPointF&) override { return true; }
};

class SearchStockTextFieldDelegate {
 public:
  virtual ~SearchStockTextFieldDelegate() = default;
  virtual bool searchStockBecomeFirstResponder() = 0;
  virtual bool searchStockResignFirstResponder() = 0;
};

class SearchStockTextField : public VZTextField {
  Q_OBJECT

 public:
  explicit SearchStockTextField(QWidget* parent = nullptr);

  // Borrowed, not retained: the delegate clears it before it goes.
  void setSearchStockDelegate(SearchStockTextFieldDelegate* delegate) { _searchStockdelegate = delegate; }
  SearchStockTextFieldDelegate* searchStockDelegate() const { return _searchStockdelegate; }

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // Resigns without telling the delegate.
  bool resignFirstResponderSuper() { return VZTextField::resignFirstResponder(); }

 private:
  SearchStockTextFieldDelegate* _searchStockdelegate = nullptr;
};
