/*
 * Makes the clear touch cover and the field that reports its responder changes to a delegate.
 */
#include "pages/search/search_cover_view.h"

#include <QPointer>

SearchCoverView::SearchCoverView(QWidget* parent) : VZView(parent) {
  setBackgroundColor(Qt::transparent);
}

SearchStockTextField::SearchStockTextField(QWidget* parent) : VZTextField(parent) {
  setFieldKind(VZFieldKind::Text);
}

bool SearchStockTextField::becomeFirstResponder() {
  const bool became = VZTextField::becomeFirstResponder();
  return _searchStockdelegate ? _searchStockdelegate->searchStockBecomeFirstResponder() : became;
}

bool SearchStockTextField::resignFirstResponder() {
  // The delegate's call may destroy this field; the guard is null then, and the base class is not
  // called on a dead object.
  QPointer<SearchStockTextField> alive(this);
  if (_searchStockdelegate) _searchStockdelegate->searchStockResignFirstResponder();
  return alive ? VZTextField::resignFirstResponder() : true;
}
