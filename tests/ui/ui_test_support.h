// Shared pieces of the UI framework tests: a component class for the fixture nibs that writes what it is
// told into one log, a frame object whose page in front and index bar the test sets, and the set-up that
// points the bundle at the fixture nibs with a real app frame (instance ids, setting variables).
#pragma once

#include <QPointer>
#include <QStringList>

#include <memory>
#include <string>

#include "app/app_frame.h"
#include "app/frame_test_support.h"
#include "ui/comp_view.h"
#include "ui/frame_work.h"

namespace uitest {

// Every call a TestComp gets, as "<objectName> <call>".
QStringList& Log();

class TestComp : public CompView {
  Q_OBJECT
 public:
  using CompView::CompView;
  void onFinishInflate() override;
  void setPageId(int pageId) override;
  void setPageData(const VZPageData& data) override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant& param) override;

  // Queues a request under its instance id in willAppear when set.
  bool requestsOnAppear = false;
  // Pending requests of the communication manager seen at its last willAppear.
  int pendingSeen = -1;
  int answers = 0;

 public slots:
  void onRefresh() { Log() << objectName() + " onRefresh"; }
};

// A frame whose page in front and index bar are what the test sets.
class TestFrame : public QXUIFrameWork {
 public:
  QWidget* getCurPage() override { return curPage; }
  QWidget* getCurPageView() override { return curPage; }
  QWidget* getIndexCompt() override { return indexBar; }
  QPointer<QWidget> curPage;
  QPointer<QWidget> indexBar;
};

// Fixture nibs as the bundle, a fresh document folder, a frame with its managers, the framework's
// classes and TestComp registered.
class ScopedUiEnvironment {
 public:
  explicit ScopedUiEnvironment(bool initFrame = true);
  ~ScopedUiEnvironment();
  CVZAppFrame* appFrame() const { return m_frame.get(); }

 private:
  vztest::ScopedFrameEnvironment m_env;
  std::string m_oldPackagePath;
  std::unique_ptr<CVZAppFrame> m_frame;
};

// The number of requests the communication manager holds for the next flush; -1 without one.
int PendingRequests();

}  // namespace uitest
