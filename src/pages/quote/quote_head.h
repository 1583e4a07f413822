// QuoteHeadView: what every quote head of the stock and index pages shares. It asks the quote server for
// one code (queued for the page's flush or sent at once), empties itself before it asks for another
// code, drops answers that belong to another code and fills its labels with the server's texts and
// colours as delivered. Subclasses name their request id, default code and labels; the label operations
// are virtual so a head with another look (the order form) can show them its own way.
#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QString>

#include <functional>

#include "kit/vz_containers.h"
#include "platform/notification_center.h"
#include "ui/comp_view.h"
#include "ui/elided_label.h"

class CVZString16;
class CVZStuffTableStruct;

// The extra string of an answer that names the code it belongs to.
constexpr int kVZQuoteExCode = 4;
// Tags of the five star images of a head.
constexpr int kVZQuoteFirstStarTag = 21;
constexpr int kVZQuoteStarCount = 5;
inline constexpr const char* kVZQuoteEmptyText = "--";

// True when a head that last asked for lastCode must empty itself before asking for newCode: nothing was
// asked yet, or the last code does not hold the new one.
bool VZQuoteHeadMustClear(const QString& lastCode, const QString& newCode);
// "[<instance>]\r\nid=<request>\r\nstockcode=<code>\r\n".
QString VZQuoteRequestText(int instanceId, int requestId, const QString& code);
// The text of an answer's extra string 4; null when it is missing.
QString VZQuoteAnswerCode(const CVZStuffTableStruct* table);
QString VZQuoteText(const CVZString16* text);
// The leading number of a text, as a C float reading takes it (0 without one).
double VZQuoteLeadingNumber(const QString& text);
// Sets the text, its font made smaller (to 60 % of the nib's size at least) when it is wider than the
// label: a four-digit price or a 万亿 value keeps its whole width in its column. Its colour is set with
// VZSetLabelColour, which keeps the fitted size.
void VZSetFittedLabelText(QLabel* label, const QString& text);
// Shows the bundle picture of that name (none for an empty name) and keeps the name on the view, so what a
// head shows can be read back even where the bundle lacks the file.
void VZSetNamedImage(QWidget* imageView, const QString& name);
QString VZNamedImage(const QWidget* imageView);

class VZButton;

// The self-selected list as the heads' add/delete button sees it.
bool VZQuoteIsSelfStock(const QString& code);
// Adds the code to the list or deletes it from it, then refreshes the page in front.
void VZQuoteToggleSelfStock(const QString& code);
// The add button's pictures: delete while the code is in the list, add otherwise.
void VZQuoteShowAddOrDel(VZButton* button, bool inList);
// The rise/fall tip from the sign of the leading number of the rise percent (column 34318): the rise or
// fall picture, none and a clear background at 0; untouched without the column.
void VZQuoteShowRiseOrFallTip(QWidget* tip, CVZStuffTableStruct* table);
inline constexpr const char* kVZRiseTipImage = "RiseTip.png";
inline constexpr const char* kVZFallTipImage = "FallTip.png";

class QuoteHeadView : public CompViewExForNewsBack {
  Q_OBJECT
 public:
  using CompViewExForNewsBack::CompViewExForNewsBack;

  // Empties the head on a code change, then asks for the page's code (the default code without one).
  void requestData(bool queued) override;

  // The first text of the column, when there is one; else the label keeps its text.
  virtual void setLabelData(CVZArrayPtr<CVZString16>* column, QLabel* label);
  // The first colour of the column, when there is one; else the label keeps its colour.
  virtual void setColorData(CVZArray<unsigned long>* column, QLabel* label);
  // Every value label "--" in black (captions untouched).
  virtual void clearAllLabelDate();
  // The star images (tags 21 to 25) without image.
  virtual void clearStarImage();

  const QString& curCodeRequest() const { return m_curCodeRequest; }
  void setCurCodeRequest(const QString& code) { m_curCodeRequest = code; }

 protected:
  virtual int quoteRequestId() const = 0;
  virtual QString defaultCode() const { return QStringLiteral("600000"); }
  virtual bool showsWaitIndicator() const { return true; }
  // What an empty head looks like before another code is asked for.
  virtual void clearBeforeRequest();
  // The value labels in their clearing order (missing outlets left out).
  virtual QList<QLabel*> valueLabels() const = 0;

  // The table of an answer that belongs to the code this head shows; null for any other answer.
  CVZStuffTableStruct* tableOfOwnCode(CVZStuffBaseStruct* answer) const;

  // While the head is shown, refresh runs each time the self-selected list is replaced: the server's list
  // comes some seconds after the login, often after the head's own answer, and the add/delete button must
  // show the list as it is when the user taps it.
  void followSelfList(std::function<void()> refresh);
  void stopFollowingSelfList();

  QString m_curCodeRequest;

 private:
  VZObservations m_selfListNotices{this};
};
