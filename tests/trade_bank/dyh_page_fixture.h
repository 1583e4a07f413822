// The multi-bank page tests' frame: a window with the page layers, a frame that logs page changes and
// pop-ups, the trading requests kept, pages opened from the bundle's nibs, and answers from the encoder.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "kit/app_paths.h"
#include "kit/vz_string.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "trade/bank/bank_nib_classes.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "wire_encode/page_answers.h"

namespace dyhtest {

inline CVZString16 S(const std::u16string& text) {
  return CVZString16(reinterpret_cast<const unsigned short*>(text.data()), int(text.size()));
}

class DYHFrame : public QXUIFrameWork {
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

class DYHPageTest : public ::testing::Test {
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
    VZRegisterTradeBankNibClasses();
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    if (page) page->release();
    VZSetTradeRequestSink(nullptr);
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
    VZViewAnimation::setAnimationsEnabled(true);
  }

  template <class T>
  T* Open(const char* nib, int pageId) {
    if (page) page->release();
    page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (!page) return nullptr;
    page->setParent(frame.mainView);
    if (auto* pageView = qobject_cast<PageView*>(page)) pageView->onFinishInflate();
    page->show();
    T* comp = page->findChild<T*>();
    if (!comp) return nullptr;
    comp->setPageId(pageId);
    comp->willAppear();
    comp->didAppear();
    return comp;
  }
  static void Controls(CompView* form, const std::vector<VZCtrlRecord>& controls) {
    const std::optional<std::string> bytes = VZEncodeCtrlPage(controls);
    ASSERT_TRUE(bytes);
    CVZStuffCtrlStruct ctrl;
    ASSERT_EQ(CVZMobileDbFile::StuffCtrlPage(bytes->data(), int(bytes->size()), ctrl), 1);
    form->setData(&ctrl);
  }
  static void Text(CompView* form, const std::u16string& body, int id, int type = 16) {
    CVZStuffTextStruct text;
    const CVZString16 s = S(body);
    text.SetStrText(s.Ptr(), s.GetLength());
    text.SetTextId(id);
    text.SetType(static_cast<unsigned long>(type));
    form->setData(&text);
  }
  QString Head(CompView* form) const { return QString("[%1]\r\n").arg(form->getInstanceId()); }
  QStringList Tips() const { return services.calls.filter(QRegularExpression("^ShowTip")); }
  vztest::ScopedAppFolders folders;
  QXUIFrameServices services;
  IVZUiServices* m_oldServices = nullptr;
  DYHFrame frame;
  QWidget window;
  VZWindowLayers layers{&window};
  VZView* page = nullptr;
  std::vector<TradeRequest> sent;
};

}  // namespace dyhtest
