// maiMaiPan: the five-level order book of the stock quote page: five ask levels over five bid levels,
// each a name, a price and a volume label of the nib, filled with the server's texts and colours and kept
// live by its pushes while shown. A tap announces itself with "MaiMaiPanViewTaped"; the first appearance
// ever shows a guide picture over the dimmed screen. The order form's book subclasses it and overrides
// the three label operations.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include "platform/ui/nib.h"
#include "ui/comp_view.h"
#include "ui/tip_views.h"

template <class T>
class CVZArrayPtr;
template <class T>
class CVZArray;
class CVZString16;

inline constexpr const char* kVZOrderBookTapped = "MaiMaiPanViewTaped";
// The guide's setting variable (segment "default") and once-counter.
inline constexpr const char* kVZOrderBookGuideShown = "StockRightViewFirstTap";
inline constexpr const char* kVZOrderBookGuideCount = "StockRightView_TipCount";
inline constexpr const char* kVZOrderBookGuidePicture = "tabClicked.png";
inline constexpr const char* kVZOrderBookGuidePictureTall = "tabClicked_iPhone5.png";

// One level of the book: its name key and the outlets and data ids of its price and volume.
struct VZBookLevel {
  const char* nameKey;
  const char* nameOutlet;
  const char* priceOutlet;
  int priceId;
  const char* volumeOutlet;
  int volumeId;
};
// Ask 5 down to ask 1, then bid 1 to bid 5, as the book shows them.
extern const VZBookLevel kVZBookLevels[10];

class maiMaiPan : public CompView, public IVZNibAwaking, public FullScreenTipViewDelegate {
  Q_OBJECT
 public:
  explicit maiMaiPan(QWidget* parent = nullptr);
  maiMaiPan(VZNibDecoding, QWidget* parent);
  ~maiMaiPan() override;

  // Takes the 30 labels by their object names.
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  // The order form's book replaces these three.
  virtual void clearAllLabelDate();
  virtual void setLabelData(CVZArrayPtr<CVZString16>* texts, QLabel* label);
  virtual void setColorData(CVZArray<unsigned long>* colours, QLabel* label);

  void ShowTips();
  void HideTips(bool animated);
  void clickedTipView() override { HideTips(true); }

  const QString& code() const { return _code; }
  void setCode(const QString& code) { _code = code; }
  const QString& curCodeRequest() const { return _curCodeRequest; }
  void setCurCodeRequest(const QString& code) { _curCodeRequest = code; }
  FullScreenTipView* tipView() const { return _tipView; }

  // The level's labels (level 0 is ask 5, 9 is bid 5); null when the nib lacks them.
  QLabel* nameLabel(int level) const { return _names[level]; }
  QLabel* priceLabel(int level) const { return _prices[level]; }
  QLabel* volumeLabel(int level) const { return _volumes[level]; }
  void setNameLabel(int level, QLabel* label) { _names[level] = label; }
  void setPriceLabel(int level, QLabel* label) { _prices[level] = label; }
  void setVolumeLabel(int level, QLabel* label) { _volumes[level] = label; }

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  void takeOutlets(const VZNib* nib);

  // sell5 … sell1, buy1 … buy5; sellLabel5 … buyLabel5; sellNumLabel5 … buyNumLabel5, by level.
  QPointer<QLabel> _names[10];
  QPointer<QLabel> _prices[10];
  QPointer<QLabel> _volumes[10];
  QString _code;
  QString _curCodeRequest;
  bool isTap = false;
  QPointer<FullScreenTipView> _tipView;
};
