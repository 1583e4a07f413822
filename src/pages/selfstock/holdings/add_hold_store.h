// addHoldStore: the add-account page (2252). Two ways to start: synchronise the real trading account
// (2254 with "NeedSyn", or the trading login first) or create a virtual account by hand (the edit page
// 2253, empty). A two-segment control picks the way; one button starts it.
#pragma once

#include <QLabel>
#include <QPointer>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "ui/comp_view.h"
#include "ui/segment_ex.h"

// The start button's title for the way and the setting variable "WtLogin".
QString VZAddHoldStoreButtonTitle(int way, int wtLogin);
// The page the start button opens and its page data.
struct VZAddHoldStoreTarget {
  int pageId = 0;
  QVariantMap params;
};
VZAddHoldStoreTarget VZAddHoldStoreTargetOf(int way, int wtLogin);

class addHoldStore : public CompView, public IVZNibAwaking, public SegmentExDelegate {
  Q_OBJECT
 public:
  explicit addHoldStore(QWidget* parent = nullptr);
  addHoldStore(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override {}
  void segmentControlChanged(SegmentEx* control) override;
  void onButtonSyn();
  void onProtocal();
  void initSegmentControl();
  void layoutPageBySegIndex(int index);

  int curSegmentIndex() const { return _curSegmentIndex; }
  SegmentEx* segControl() const { return _segControl; }
  QLabel* lblIntroduce() const { return _lblIntroduce; }
  QLabel* lblIntroduceDetail() const { return _lblIntroduceDetail; }
  VZButton* buttonSyn() const { return _buttonSyn; }
  VZButton* btnProtocal() const { return _btnProtocal; }

 private:
  int _curSegmentIndex = 0;
  QPointer<SegmentEx> _segControl;
  QPointer<QLabel> _lblIntroduce;
  QPointer<QLabel> _lblIntroduceDetail;
  QPointer<VZButton> _buttonSyn;
  QPointer<VZButton> _btnProtocal;
  QPointer<QWidget> _imgviewAgree;
};
