/*
 * Finds a security from a partly typed code and passes the chosen one on, through an entry bar and
 * the drop-down list it feeds. The bar sends short text to the list, which queries and may hand a
 * code over after a delay; a complete code skips the list and is posted as a notification. The
 * list looks at its delegate's type to tell an order form from the bar. The bar's onFinishInflate
 * must have run first, since it gives the list its text field and its delegate.
 */
#include "trade/margin/rzrq_search.h"

#include <string>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "kit/bridges.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_item.h"
#include "services/sql_query_data.h"
#include "services/stock_search.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_order_keypad.h"
#include "trade/margin/rzrq_action.h"
#include "ui/frame_work.h"

namespace {

constexpr int kCodeLength = 6;
constexpr int kPickMs = 1000;

QString CellText(CSqlQueryData* result, int row, int col) {
  CVZString16* cell = result ? result->GetCell(row, col) : nullptr;
  return cell ? CopyVZStringToNsString(cell) : QString();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text. The replacements used here contain what they
  // replace, so starting again at the same place would never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

QString VZRZRQEscapeLike(const QString& text) {
  QString escaped;
  for (QChar c : text) {
    // The backslash is escaped in the same pass as the wildcards, so a backslash added here is not
    // escaped again: "5%_" becomes "5\%\_".
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      escaped += QLatin1Char('\\');
    escaped += c;
  }
  return escaped;
}

// ---- The drop-down list

RZRQSearchStockBuy::RZRQSearchStockBuy(QWidget* parent) : SearchStockBuy(parent) {}

RZRQSearchStockBuy::RZRQSearchStockBuy(VZNibDecoding decoding, QWidget* parent)
    : SearchStockBuy(decoding, parent) {}

int RZRQSearchStockBuy::changeSql(VZStockSearchQuery& query, const CVZString16& typed) {
  if (!SearchStockBuy::changeSql(query, typed)) return 0;
  const QString text =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(typed.Ptr()), typed.GetLength()).toLower();
  // Text without special characters keeps the query just as the base class built it.
  if (!text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('_')) &&
      !text.contains(QLatin1Char('\\')))
    return 1;
  // A typed wildcard matches only itself.
  const QString escaped = VZRZRQEscapeLike(text);
  // Read before DestroyAll empties the array, because the count tells whether the query form has a
  // second pattern. Typed "a_" gives "a\_%" and, when there were two values, also "%a\_%".
  const int values = query.m_aValues.GetSize();
  query.m_aValues.DestroyAll();
  query.m_aValues.Add(CopyNSStringToNewVZString(escaped + QLatin1Char('%')));
  if (values > 1)
    query.m_aValues.Add(CopyNSStringToNewVZString(QLatin1Char('%') + escaped + QLatin1Char('%')));
  // A std::string must not be built from a null pointer, hence the empty text in its place. The
  // ESCAPE clauses belong to the patterns above: without them the added backslashes would count as
  // characters to match.
  std::string sql = query.m_strSql.Ptr() ? query.m_strSql.Ptr() : "";
  ReplaceAll(sql, "LIKE ?1", "LIKE ?1 ESCAPE '\\'");
  ReplaceAll(sql, "LIKE ?2", "LIKE ?2 ESCAPE '\\'");
  query.m_strSql = sql.c_str();
  return 1;
}

void RZRQSearchStockBuy::didFinishQueryByChangeSeachText() {
  CSqlQueryData* result = sqlQueryData();
  if (!result) return;
  // The first result is shown before the texts are compared, so the list has rows even if typing
  // has moved on meanwhile.
  if (_fstLoad) {
    searchStockReloadData();
    _bfinish = true;
    _fstLoad = false;
  }
  const QString text = searchField() ? searchField()->text() : QString();
  if (_yjStrCode != text) {
    // Typed on while the query ran: the current text is searched now.
    _bfinish = true;
    changeSearch();
    return;
  }
  if (result->GetRow() == 1) {
    // One match on the order form: that security, when its code is a full one.
    const QString code = CellText(result, 0, 1);
    // Column 1 holds the code, and the column count is tested along with it. The number test needs
    // digits with a value above zero: "000012" gives 12 and passes, while "000000" and a code with
    // letters give 0 and are only listed.
    if (qobject_cast<RZRQAction*>(buyDelegate()) && result->GetCol() > 2 && code.size() == kCodeLength &&
        code.toLongLong() > 0)
      startHandOver(code, kPickMs);
  } else if (text.size() == kCodeLength) {
    // Reached when the row count is not one. The text goes over as typed, without the delegate and
    // number tests above.
    startHandOver(text, kPickMs);
  }
  searchStockReloadData();
  _bfinish = true;
}

void RZRQSearchStockBuy::requestFromStockTimeFunc(const QString& code) {
  auto* bar = qobject_cast<RZRQSearch*>(buyDelegate());
  if (!bar) {
    SearchStockBuy::requestFromStockTimeFunc(code);
    return;
  }
  releaseTimerRequestStock();
  if (searchField()) {
    searchField()->resignFirstResponder();
    // Qt does not emit textEdited for setText, so the bar's edit handler stays quiet and the code
    // is posted once, by the call below.
    searchField()->setText(code);
  }
  bar->requestDataWith(code);
}

// ---- The code entry bar

RZRQSearch::RZRQSearch(QWidget* parent) : CompView(parent) {}

RZRQSearch::RZRQSearch(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

// An outlet found here is kept; onFinishInflate searches the children only for those still null.
void RZRQSearch::awakeFromNib(const VZNib& nib) {
  if (!searchTextField) searchTextField = nib.Find<VZTextField>(QStringLiteral("searchTextField"));
  if (!_searchPage) _searchPage = nib.Find<CompView>(QStringLiteral("_searchPage"));
}

RZRQSearchStockBuy* RZRQSearch::list() const {
  return qobject_cast<RZRQSearchStockBuy*>(_searchPage.data());
}

void RZRQSearch::onFinishInflate() {
  CompView::onFinishInflate();
  if (!searchTextField) searchTextField = findChild<VZTextField*>(QStringLiteral("searchTextField"));
  if (!_searchPage) _searchPage = findChild<CompView*>(QStringLiteral("_searchPage"));
  // A second pass would make another keypad and connect the signals again, so a single edit would
  // post its code twice.
  if (m_bBuilt) return;
  m_bBuilt = true;
  if (_searchPage) _searchPage->onFinishInflate();
  if (RZRQSearchStockBuy* l = list()) {
    l->setSearchTextField(searchTextField);
    l->setBuyDelegate(this);
  }
  m_keypad = new TradeOrderKeypad(this);
  m_keypad->setFields(searchTextField, nullptr, nullptr, false);
  TradeOrderKeypadHooks hooks;
  hooks.hideTapped = [this] { onClickHideKeyboard(); };
  m_keypad->setHooks(std::move(hooks));
  _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
  if (searchTextField) {
    // textEdited reports the user's edits and not setText, so clearing the field in willDisappear
    // or onClickGoBack starts no search and posts no code.
    connect(searchTextField, &QLineEdit::textEdited, this,
            [this] { onStockEditValueChange(searchTextField); });
    connect(searchTextField, &QLineEdit::editingFinished, this, [this] { showSearchPage(false); });
  }
}

void RZRQSearch::didAppear() {
  if (m_keypad) m_keypad->resetForAppearance();
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
}

void RZRQSearch::willDisappear() {
  if (searchTextField) searchTextField->resignFirstResponder();
  if (m_keypad) m_keypad->resetForAppearance();
  showSearchPage(false);
  if (searchTextField) searchTextField->setText(QString(""));
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void RZRQSearch::requestDataWith(const QString& code) {
  VZNotificationCenter::Default().Post(
      QString::fromLatin1(kRZRQCodeNotification),
      {{QLatin1String(kVZNotificationObjectKey), QVariantMap{{QString::fromLatin1(kRZRQCodeKey), code}}}});
}

void RZRQSearch::showSearchPage(bool show) {
  if (!_searchPage) return;
  // The list can refuse to be hidden through bKeepShow, whichever caller asks; showing it is not
  // held back.
  if (!show && list() && list()->bKeepShow()) return;
  _searchPage->setHidden(!show);
  if (show) _searchPage->raise();
}

void RZRQSearch::onStockEditValueChange(QObject* sender) {
  auto* edit = qobject_cast<VZTextField*>(sender);
  if (!edit) return;
  const QString text = edit->text();
  // Fewer than six characters, none included, open the list and search. Exactly six close it and
  // post the code, and a longer text does nothing.
  if (text.size() < kCodeLength) {
    showSearchPage(true);
    if (RZRQSearchStockBuy* l = list()) l->textDidChange(text);
  } else if (text.size() == kCodeLength) {
    edit->resignFirstResponder();
    showSearchPage(false);
    requestDataWith(text);
  }
}

// A partial code stays in the field and posts nothing.
void RZRQSearch::onClickHideKeyboard() {
  // An emptied field clears the grid's filter.
  if (searchTextField && searchTextField->text().trimmed().isEmpty()) requestDataWith(QString(""));
  if (searchTextField) searchTextField->resignFirstResponder();
}

void RZRQSearch::onClickGoBack() {
  if (searchTextField) searchTextField->setText(QString(""));
  showSearchPage(false);
  if (searchTextField) searchTextField->resignFirstResponder();
  QX_UI_Public_Proxy::GoBack();
}

void VZRegisterRZRQSearchNibClasses() {
  VZRegisterNibClass<RZRQSearchStockBuy>("RZRQSearchStockBuy");
  VZRegisterNibClass<RZRQSearch>("RZRQSearch");
}
