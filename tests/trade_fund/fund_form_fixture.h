// The fund form tests' frame: the bundle's pages over a real app frame and recorded UI services, the
// forms' text effects recorded, the trading requests kept, control answers from the encoder decoded for
// real, and the alerts the forms leave without a parent cleared away.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "platform/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"
#include "support/qt_gui_app.h"
#include "trade/fund/fund_nib_classes.h"
#include "trade/kit/trade_text_handler.h"
#include "trade_kit/recorded_frame_fixture.h"
#include "trade_kit/recording_effects.h"
#include "ui/frame_work.h"
#include "wire_encode/page_answers.h"

namespace fundtest {

class RecordingEffects : public tradetest::RecordingEffectsBase {
 public:
  void ShowAlert(const QString& title, const QString& text) override {
    calls << "alert " + title + " " + text;
  }
};

class FundFormTest : public tradetest::RecordedFrameTest {
 protected:
  void SetUp() override {
    VZViewAnimation::setAnimationsEnabled(false);
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    RecordedFrameTest::SetUp();
    VZRegisterTradeFundNibClasses();
  }
  void TearDown() override {
    VZNotificationCenter::Default().RemoveObservers(&owner);
    for (VZAlertView* alert : Alerts()) delete alert;
    if (page) page->release();
    RecordedFrameTest::TearDown();
    VZViewAnimation::setAnimationsEnabled(true);
  }
  static QList<VZAlertView*> Alerts() {
    QList<VZAlertView*> alerts;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* a = qobject_cast<VZAlertView*>(w)) alerts << a;
    return alerts;
  }
  // The nib's page at the forms' size; the page before it released.
  VZView* Place(const char* nib) {
    if (page) page->release();
    page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (page) page->setFrame(QRectF(0, 0, 320, 367));
    return page;
  }
  // The form's text effects, recorded afresh.
  template <class Form>
  Form* Record(Form* form) {
    effects = std::make_shared<RecordingEffects>();
    form->setTextEffects(effects);
    return form;
  }
  static std::unique_ptr<CVZStuffCtrlStruct> Controls(const std::vector<VZCtrlRecord>& records) {
    const std::optional<std::string> bytes = VZEncodeCtrlPage(records);
    auto out = std::make_unique<CVZStuffCtrlStruct>();
    if (!bytes || CVZMobileDbFile::StuffCtrlPage(bytes->data(), int(bytes->size()), *out) != 1)
      return nullptr;
    return out;
  }
  static VZCtrlRecord Ctrl(int id, const std::u16string& text) {
    VZCtrlRecord r;
    r.nId = uint16_t(id);
    r.text = text;
    return r;
  }
  void Answer(CompView* form, const std::vector<VZCtrlRecord>& records) {
    std::unique_ptr<CVZStuffCtrlStruct> ctrl = Controls(records);
    ASSERT_NE(ctrl, nullptr);
    form->setData(ctrl.get());
  }
  QString Id(CompView* form) const { return QString("[%1]\r\n").arg(form->getInstanceId()); }
  QString Last() const { return sent.empty() ? QString() : sent.back().text; }
  QStringList Tips() const {
    QStringList tips;
    for (const QString& call : ui.calls)
      if (call.startsWith("ShowTipAutoClose ")) tips << call.mid(17);
    return tips;
  }

  std::shared_ptr<RecordingEffects> effects;
  QObject owner;
  VZView* page = nullptr;
};

}  // namespace fundtest
