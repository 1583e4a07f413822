// Private letters: the rules of the letters fetch (its address, what an answer asks for), the letters
// list of page 2032 (LettersListView: one row per letter, dark until opened in this list) and the detail
// web page 2727 (DetailContentView over a CustomWebView: a letter, the home banner's advert or the stock
// diagnosis; it asks before dialling, reloads the last followed link when the page comes back without
// new parameters and hands the price and change to the diagnosis page's script).
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

#include "pages/web/custom_web_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"
#include "ui/look.h"

class VZBarButtonItem;

inline constexpr char kVZLettersServerKey[] = "LettersServer";
inline constexpr char kVZLetterListParam[] = "LetterList";
inline constexpr char kVZDetailTypeParam[] = "TYPE";
inline constexpr char kVZDetailUrlParam[] = "detailURL";

// The letters query: endpoint +
// "/push/interface/?reqtype=getletters&username=…&userid=…&platform=iphone&id=…", each value percent-encoded
// as a query component.
QString VZLettersUrl(const QString& endpoint, const QString& account, const QString& userId,
                     const QString& lastId);
// The newest-id key of an account.
QString VZLettersKey(const QString& account);
// The page address of a letter: an address ending with "account=" takes the account (percent-encoded) and
// needs a registered account; nothing for an empty address or such an address without one.
std::optional<QString> VZLetterDetailUrl(const QString& url, bool registered, const QString& account);

// What a letters answer asks for.
struct VZLettersAction {
  enum class Kind { Nothing, List, Letter, NoLetters };
  Kind kind = Kind::Nothing;
  QVariantList letters;  // List
  QString detailUrl;     // Letter
  QVariant newestId;     // List and Letter: the first letter's id (invalid without one)
};
VZLettersAction VZLettersActionOf(const QByteArray& body, bool registered, const QString& account);

// The list's entries of letters: {"dataDic": letter, "bRead": 1} each, in order.
QVariantList VZLetterEntries(const QVariantList& letters);

// The script the diagnosis page gets after each load, its texts as script string literals.
QString VZStockPriceScript(const QString& price, const QString& change);

class LettersListView : public CompView,
                        public IVZNibAwaking,
                        public IVZTableViewDataSource,
                        public IVZTableViewDelegate {
  Q_OBJECT
 public:
  static constexpr double kRowHeight = 52;
  static constexpr double kEmptyRowHeight = kVZRowHeight;

  explicit LettersListView(QWidget* parent = nullptr);
  LettersListView(VZNibDecoding, QWidget* parent);
  ~LettersListView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;

  static QVariantList tableDataArray(const QVariantList& letters) { return VZLetterEntries(letters); }
  int numberOfRowsInSection(VZTableView*, int section) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override;

  VZTableView* table() const { return _table; }
  const QVariantList& letterArray() const { return _letterArray; }

 public slots:
  void closeBtnClicked();

 private:
  void setTable(VZTableView* table);

  QPointer<VZTableView> _table;
  QVariantList _letterArray;
  QPointer<VZBarButtonItem> _closeBtn;
};

class DetailContentView : public CompView,
                          public IVZNibAwaking,
                          public CustomWebDelegate,
                          public VZAlertViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kLoadTimeoutSeconds = 300;

  explicit DetailContentView(QWidget* parent = nullptr);
  DetailContentView(VZNibDecoding, QWidget* parent);
  ~DetailContentView() override;

  void awakeFromNib(const VZNib& nib) override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;

  void requestData(bool queue) override;
  void getLastLinkUrl();
  void clearHistoryContent();

  std::optional<bool> shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url, int type) override;
  void webViewExDidStartLoad(CustomWebView* view) override;
  void webViewExDidFinishLoad(CustomWebView* view) override;
  void webViewExdidFailLoadWithError(CustomWebView* view) override;

  void showDailTip(const QString& number);
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;

  CustomWebView* letterWeb() const { return _letterWeb; }
  const QString& telNumber() const { return _telNumber; }
  const QString& lastLinkUrl() const { return _lastLinkUrl; }
  const QString& saveTypeLinkUrl() const { return _saveTypeLinkUrl; }
  bool closeButtonAtFirstPage() const { return _bcloseBtn; }

 public slots:
  void clickBackButton();
  void clickCloseButton();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString pageType() const;

  QPointer<CustomWebView> _letterWeb;
  QPointer<VZBarButtonItem> _backButton;
  QPointer<VZBarButtonItem> _closeButton;
  QString _telNumber;
  QString _lastLinkUrl;
  QString _saveTypeLinkUrl;
  bool _bcloseBtn = false;
  bool _curUrlCached = false;
};

void VZRegisterLettersNibClasses();
