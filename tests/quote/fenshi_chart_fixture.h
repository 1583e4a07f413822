// The intraday chart tests' frame: a real app frame with the UI framework's services and frame, answer
// files of the fixture day written by the server side's encoder and read by the client's decoder, and
// the chart's rects on a screen of a given height.
#pragma once

#include <gtest/gtest.h>

#include <QRectF>
#include <QStringList>

#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "chart/curve_fenshi.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "platform/ui/screen.h"
#include "services/ui_services.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"
#include "wire_encode/fenshi_answer.h"

namespace fenshitest {

constexpr int32_t kDay = 1765766400 + 3600;  // 2025-12-15 09:00 UTC+8
inline const std::vector<int32_t> kSessions = {570 * 60, 691 * 60, 780 * 60, 901 * 60};

inline void Feed(CurveFenShi& chart, const VZFenShiAnswer& answer) {
  const std::vector<uint8_t> bytes = VZBuildFenShiAnswer(answer);
  CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  CVZStuffBaseStruct* decoded = file.GetDataReady();
  ASSERT_TRUE(decoded && decoded->IsCurveData());
  chart.setData(decoded);
}

template <class Tag>
QStringList Texts(const std::vector<Tag>& tags) {
  QStringList texts;
  for (const auto& t : tags) texts << t.text;
  return texts;
}

// Where a chart lays out its parts on a screen of that height.
struct ChartRects {
  double screen;
  QRectF frame, topValue, topGraph, bottomValue, bottomGraph, time;
};

inline void ExpectRects(const CurveFenShi& c, const ChartRects& k) {
  EXPECT_EQ(c.frame(), k.frame);
  EXPECT_EQ(c.rcTopValue(), k.topValue);
  EXPECT_EQ(c.rcTopGraph(), k.topGraph);
  EXPECT_EQ(c.rcBottomValue(), k.bottomValue);
  EXPECT_EQ(c.rcBottomGraph(), k.bottomGraph);
  EXPECT_EQ(c.rcBottomScaleTime(), k.time);
}

class FenShiChartTest : public testing::Test {
 protected:
  void SetUp() override {
    m_oldServices = VZSetUiServices(&m_services);
    g_uiframeWork = &m_uiFrame;
  }
  void TearDown() override {
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
    VZMainScreen::setBounds(QRectF(0, 0, kVZScreenWidth, kVZScreenHeight));
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  QXUIFrameServices m_services;
  IVZUiServices* m_oldServices = nullptr;
  QXUIFrameWork m_uiFrame;
};

}  // namespace fenshitest
