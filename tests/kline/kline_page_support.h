// Fixtures of the K-line page tests: K-line answers written by the server side's encoder and read by the
// client's decoder, the page components with their requests recorded where they leave them (and their
// bar window open to the tests), a real app frame with the page routes recorded, a main window for the
// guides and the main screen's height set per test.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>

#include "app/frame_test_support.h"
#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_kline.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/curve_data.h"
#include "config/setting_vars_proxy.h"
#include "platform/ui/screen.h"
#include "services/curve_setting_manager.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/scoped_user_defaults.h"
#include "support/touch.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"
#include "wire_encode/kline_answer.h"

namespace klinetest {

const QDate kToday(2025, 12, 15);

inline int Ymd(const QDate& d) {
  return d.year() * 10000 + d.month() * 100 + d.day();
}

// count day bars, the newest dated today; bar i closes at 10 + 0.01 i + 0.05 with a small zigzag.
inline VZKLineAnswer DayBars(int count, const std::u16string& code = u"600000") {
  VZKLineAnswer a;
  a.code = code;
  a.name = u"浦发银行";
  a.nPeriod = 5;
  for (int i = 0; i < count; ++i) {
    VZKLineBar bar;
    bar.nTime = static_cast<uint32_t>(Ymd(kToday.addDays(i - count + 1)));
    bar.dOpen = 10 + 0.02 * i + ((i % 3) - 1) * 0.1;
    bar.dClose = 10 + 0.02 * i + ((i % 4) - 1.5) * 0.08;
    bar.dHigh = std::max(bar.dOpen, bar.dClose) + 0.12;
    bar.dLow = std::min(bar.dOpen, bar.dClose) - 0.1;
    bar.dVolume = 100000 + 1000 * (i % 7);
    bar.dAmount = bar.dVolume * bar.dClose;
    a.bars.push_back(bar);
  }
  return a;
}

inline void Feed(CurveKline& chart, const VZKLineAnswer& a) {
  const std::vector<uint8_t> bytes = VZBuildKLineAnswer(a);
  CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  CVZStuffBaseStruct* decoded = file.GetDataReady();
  ASSERT_TRUE(decoded && decoded->IsCurveData());
  decoded->SetRealData(0);
  chart.setData(decoded);
}

// A page component with its requests recorded and its window open to the tests.
template <class Chart>
class Recording : public Chart {
 public:
  using Chart::Chart;
  QStringList sent;

  QStringList historyTexts() const {
    QStringList out;
    for (const QString& t : sent)
      if (t.contains("klineendtime=")) out << t;
    return out;
  }
  void setWindow(int start, int count) {
    this->_columnStart = start;
    this->_columnCount = count;
  }
  void setColumnWidth(int width) { this->_columnWidth = width; }
  void setCursor(int column, const QPointF& point, bool cross) {
    this->_currentColumn = column;
    this->_currentPoint = point;
    this->_needCross = cross;
  }
  void setHeld(unsigned short id, int bar, double v) { this->_stuffData->AppendCurveDataItem(v, bar, id, 1); }
  void setDecimals(int decimals) { this->_decimalKLine = decimals; }
  QSizeF touchSize() const { return this->_touchSize; }
  // Draws one frame into an image of the component's size.
  QImage render() {
    QImage image(this->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    this->drawRect(&painter);
    return image;
  }

 protected:
  int sendRequest(bool, const QString& text) override {
    sent << text;
    return 1;
  }
  void cancelQueuedRequests() override {}
  bool isSelfStock(const QString&) const override { return false; }
  void registerOfflineSave(const QString&, const QByteArray&) override {}
  bool readOfflineAnswer(const QString&, QByteArray&, CVZSmartBuffer&) override { return false; }
};

// The routes the components take.
class RouteServices : public QXUIFrameServices {
 public:
  struct Route {
    int pageId;
    QVariantMap params;
  };
  std::vector<Route> routes;
  int backs = 0;
  int GoToPageWithId(int pageId, const QVariantMap& params) override {
    routes.push_back({pageId, params});
    return 1;
  }
  void GogoPageWithId(int pageId, const QString& code) override {
    routes.push_back({pageId, {{"stockCode", code}}});
  }
  void GoBack() override { ++backs; }
};

class PageTest : public testing::Test {
 protected:
  void SetUp() override {
    m_oldServices = VZSetUiServices(&m_services);
    g_uiframeWork = &m_uiFrame;
    QVariantList all;
    for (int t = 2; t <= 22; ++t) all << CurveSettingManager::convertTypeToKey(t);
    m_appFrame->GetCurveSettingManager()->saveGroup(all, {});
    m_oldBounds = VZMainScreen::bounds();
    setScreenHeight(480);
  }
  void TearDown() override {
    delete page;
    page = nullptr;
    g_vzWindow = nullptr;
    window.reset();
    VZMainScreen::setBounds(m_oldBounds);
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
  }
  void setScreenHeight(double h) { VZMainScreen::setBounds(QRectF(0, 0, 320, h)); }
  void makeWindow(const QRect& rect) {
    g_vzWindow = nullptr;
    window = std::make_unique<VZUIWindow>(rect);
    g_vzWindow = window.get();
  }

  // A component of the frame on a page of that id, set up as from its nib, before its first appearance.
  template <class Chart>
  Recording<Chart>* Make(int pageId, const QRectF& frame, const QString& code = "600000") {
    delete page;
    page = new VZView;
    page->setTag(pageId);
    page->setFrame(QRectF(QPointF(0, 0), frame.size()));
    auto* chart = new Recording<Chart>(VZNibDecoding{}, page);
    chart->setPageId(pageId);
    chart->setFrame(frame);
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", code}}));
    chart->onFinishInflate();
    return chart;
  }

  vztest::ScopedFrameEnvironment m_env;
  vztest::ScopedUserDefaults m_defaults;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  RouteServices m_services;
  IVZUiServices* m_oldServices = nullptr;
  QXUIFrameWork m_uiFrame;
  CVZScopedTestClock m_clock{QDateTime(kToday, QTime(14, 0)).toSecsSinceEpoch()};
  vztest::ManualUiClock uiClock;
  QRectF m_oldBounds;
  std::unique_ptr<VZUIWindow> window;
  VZView* page = nullptr;
};

}  // namespace klinetest
