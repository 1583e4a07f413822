// The trading pickers' tests share one fixture: a window with its layers, a frame whose main view holds
// the pages, the recorded trading requests, and a picker made on a page of a given id with an owner that
// records what it hears.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <vector>

#include "kit/app_paths.h"
#include "kit/vz_string.h"
#include "platform/ui/button.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/touch.h"
#include "trade/kit/trade_picker.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"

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

class MainViewFrame : public QXUIFrameWork {
 public:
  QWidget* getMainView() override { return mainView; }
  QPointer<QWidget> mainView;
};

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZViewAnimation::setAnimationsEnabled(false);
    g_strPackagePath = VZ_BUNDLE_DIR;
    m_oldServices = VZSetUiServices(&services);
    window.resize(320, 480);
    auto* content = new VZView;
    layers.setRootView(content);
    frame.mainView = content;
    g_uiframeWork = &frame;
    window.show();
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    VZSetTradeRequestSink(nullptr);
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
    VZViewAnimation::setAnimationsEnabled(true);
  }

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

  vztest::ScopedAppFolders folders;
  vztest::ManualUiClock clock;
  QXUIFrameServices services;
  IVZUiServices* m_oldServices = nullptr;
  MainViewFrame frame;
  QWidget window;
  VZWindowLayers layers{&window};
  PageView* page = nullptr;
  Owner* owner = nullptr;
  std::vector<TradeRequest> sent;
};


}  // namespace pickertest
