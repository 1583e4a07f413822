// The trading page tests' frame: a window with the page layers, a frame that logs page changes and
// pop-ups, the frame's UI services, the trading requests kept; over it pages opened from the bundle's
// nibs and the control, text and table answers from the encoder, decoded for real.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "kit/app_paths.h"
#include "kit/vz_string.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "trade/kit/trade_request.h"
#include "trade_kit/table_answer.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "wire_encode/page_answers.h"

namespace tradetest {

// The flag of a control the server hides.
constexpr uint32_t kHideCtrl = kVZCtrlTypeHidden;

inline CVZString16 S(const std::u16string& text) {
  return CVZString16(reinterpret_cast<const unsigned short*>(text.data()), int(text.size()));
}

// A value control's type, hidden when its id is among hidden.
inline uint32_t ValueType(uint16_t id, const std::vector<uint16_t>& hidden) {
  for (uint16_t h : hidden)
    if (h == id) return kVZCtrlTypeValue | kHideCtrl;
  return kVZCtrlTypeValue;
}

class RecordingFrame : public QXUIFrameWork {
 public:
  QWidget* getMainView() override { return mainView; }
  bool goToPageWithId(int pageId, const VZPageData&) override {
    log << QString("page %1").arg(pageId);
    return true;
  }
  void showDlg(QWidget* view, const QString&) override {
    log << "show";
    shown = view;
  }
  void CloseHqDlg() override { log << "close"; }
  QPointer<QWidget> mainView;
  QPointer<QWidget> shown;
  QStringList log;
};

// The window, its layers and the frame whose main view holds the pages; the requests kept in sent.
class TradeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZViewAnimation::setAnimationsEnabled(false);
    g_strPackagePath = vztest::BundleDir();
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

  vztest::ScopedAppFolders folders;
  QXUIFrameServices services;
  IVZUiServices* m_oldServices = nullptr;
  RecordingFrame frame;
  QWidget window;
  VZWindowLayers layers{&window};
  std::vector<TradeRequest> sent;
};

// One nib page at a time in the main view; the nib classes are registered by the tests' own SetUp.
class TradePageTest : public TradeWindowTest {
 protected:
  void TearDown() override {
    if (page) page->release();
    page = nullptr;
    TradeWindowTest::TearDown();
  }

  // The component T of the nib's page, shown, with its page id; the page before it released.
  template <class T>
  T* Place(const char* nib, int pageId) {
    if (page) page->release();
    page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (!page) return nullptr;
    page->setParent(frame.mainView);
    if (auto* pageView = qobject_cast<PageView*>(page)) pageView->onFinishInflate();
    page->show();
    T* comp = page->findChild<T*>();
    if (!comp) return nullptr;
    comp->setPageId(pageId);
    return comp;
  }
  // ... and appearing.
  template <class T>
  T* Open(const char* nib, int pageId) {
    T* comp = Place<T>(nib, pageId);
    if (!comp) return nullptr;
    comp->willAppear();
    comp->didAppear();
    return comp;
  }

 public:
  static void Controls(CompView* form, const std::vector<VZCtrlRecord>& controls) {
    const std::optional<std::string> bytes = VZEncodeCtrlPage(controls);
    ASSERT_TRUE(bytes);
    CVZStuffCtrlStruct ctrl;
    ASSERT_EQ(CVZMobileDbFile::StuffCtrlPage(bytes->data(), int(bytes->size()), ctrl), 1);
    form->setData(&ctrl);
  }

 protected:
  static void Text(CompView* form, const std::u16string& body, int id, int type = 16) {
    CVZStuffTextStruct text;
    const CVZString16 s = S(body);
    text.SetStrText(s.Ptr(), s.GetLength());
    text.SetTextId(id);
    text.SetType(static_cast<unsigned long>(type));
    form->setData(&text);
  }
  // A table answer of text columns (id, cells) in one colour, by default the white palette's black.
  static void Table(CompView* comp, const std::vector<TableColumn>& columns, uint8_t colour = 8) {
    TableAnswer answer(columns, colour);
    comp->setData(answer.data());
  }
  QString Head(CompView* form) const { return QString("[%1]\r\n").arg(form->getInstanceId()); }
  QStringList Tips() const { return services.calls.filter(QRegularExpression("^ShowTip")); }

  VZView* page = nullptr;
};

}  // namespace tradetest
