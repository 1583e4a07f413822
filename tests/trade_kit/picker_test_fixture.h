// The trading pickers' tests share one fixture: the trading window (its layers, a frame whose main view
// holds the pages, the recorded trading requests), and a picker made on a page of a given id with an
// owner that records what it hears.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "kit/vz_string.h"
#include "platform/ui/button.h"
#include "platform/ui/picker_view.h"
#include "support/touch.h"
#include "trade/kit/trade_picker.h"
#include "trade_kit/trade_page_fixture.h"

namespace pickertest {

inline CVZString16 S(const char16_t* text) {
  return CVZString16(reinterpret_cast<const unsigned short*>(text),
                     static_cast<int>(std::char_traits<char16_t>::length(text)));
}

inline void Turns() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// A component of a page that owns a picker and records what it hears.
class Owner : public CompView, public TradePickerOwner {
 public:
  using CompView::CompView;
  void setPickerSelected(const QString& text) override { heard << (text.isNull() ? QString("<nil>") : text); }
  void setPickerSelected(const QString& text, ChoicePicker*) override { heard << "choice " + text; }
  QStringList heard;
};

class PickerTest : public tradetest::TradeWindowTest {
 protected:
  // A picker of that many columns owned by a component of page pageId.
  template <class Picker>
  Picker* Make(int columns, int pageId) {
    page = new PageView(frame.mainView);
    page->setTag(pageId);
    owner = new Owner(page);
    auto* picker = new Picker(page);
    picker->setNumOfComps(columns);
    picker->onFinishInflate();
    picker->setDelegate(owner);
    picker->setHidden(true);
    return picker;
  }

  // Lets the pop-up's pause before its answer run out.
  void Settle(CustomPickerView* panel) {
    Turns();
    clock.Advance(CustomPickerView::kDelegateDelayMs);
    if (panel) panel->stepAnimation();
    Turns();
  }

  vztest::ManualUiClock clock;
  PageView* page = nullptr;
  Owner* owner = nullptr;
};

}  // namespace pickertest
