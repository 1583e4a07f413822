// What the F10 pages and the notice list share on the navigation bar: the two-line title of a stock (its
// name over its code) and the " F10" back button.
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>

#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"

class QLabel;
class QWidget;

// A one-line title label: centred white text on clear, shrinking to fit down to size 10, cut at its tail,
// taking no touches.
QLabel* VZCreateTitleLabel(const QFont& font);
// The 105 x 36 title view at x 107 with the stock's name ("Helvetica" 18) over its code ("Helvetica" 16);
// null when the stock list knows no name for the code.
QWidget* VZMakeStockTitleView(const QString& code);

// The " F10" back button on "back_btn.png", in one bar item the owner keeps.
class VZF10BackButton {
 public:
  explicit VZF10BackButton(QWidget* owner);
  // Makes the button the current bar's left button; a tap calls QX_UI_Public_Proxy::GoBack.
  void show();
  VZButton* button() const { return m_button; }

 private:
  QWidget* m_owner;
  QPointer<VZButton> m_button;
  QPointer<VZBarButtonItem> m_item;
};
