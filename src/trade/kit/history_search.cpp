/*
 * Feeds two date tables from one component that is data source and delegate to both and tells them
 * apart by pointer. The dates live as text in _startDate and _endDate, and cells read them when a
 * table loads, so a changed date shows only after reloadData. onFinishInflate builds the views
 * once, and willAppear goes through clearData, which puts both dates back to today. A tap on the
 * button ends in the virtual onClickSearchBtn, which is empty here.
 */
#include "trade/kit/history_search.h"

#include <QDateTime>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "kit/vz_time.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/look.h"
#include "trade/kit/trade_back_button.h"
#include "ui/qs_config_loader.h"

namespace {

const QColor kTableGround(234, 231, 228);
constexpr const char* kDateCell = "HistorySearchDate";
constexpr int kSearchFontSize = 20;

// The calendar picture's place in a date cell; the date ends a few points before it.
constexpr double kDatePictureX = 118;
constexpr double kDatePictureGap = 3;
constexpr int kDateSmallestPixels = 10;

// A smaller font where the cell's own would run the date under the calendar picture.
void FitDateBeforePicture(QLabel* label) {
  // The label remembers its first pixel size under this property. Cells are reused, so without it
  // a font shrunk for one text would become the starting size for the next and could never grow
  // back.
  const char* own = "vzDateFontPixels";
  // QFontInfo gives the resolved size; QFont::pixelSize() is -1 for a font set in points.
  if (!label->property(own).isValid()) label->setProperty(own, QFontInfo(label->font()).pixelSize());
  QFont font = label->font();
  font.setPixelSize(label->property(own).toInt());
  const double room = kDatePictureX - vzlook::kCellMargin - kDatePictureGap;
  // Goes down one pixel at a time until the text fits or the font reaches 10; text still too wide
  // at 10 stays at 10.
  while (font.pixelSize() > kDateSmallestPixels &&
         QFontMetricsF(font).horizontalAdvance(label->text()) > room)
    font.setPixelSize(font.pixelSize() - 1);
  label->setFont(font);
}

VZTableView* MakeTable(QWidget* parent, const QRectF& frame, HistorySearch* owner) {
  auto* table = new VZTableView(VZTableViewStyle::Grouped, parent);
  table->setFrame(frame);
  table->setDataSource(owner);
  table->setDelegate(owner);
  table->setBackgroundColor(kTableGround);
  table->setAutoFillBackground(true);
  return table;
}

}  // namespace

HistorySearch::HistorySearch(QWidget* parent) : TradeBusinessBase(parent) {
  setFrame(QRectF(0, 0, 320, 460));
}

HistorySearch::HistorySearch(VZNibDecoding decoding, QWidget* parent) : TradeBusinessBase(decoding, parent) {}

void HistorySearch::onFinishInflate() {
  TradeBusinessBase::onFinishInflate();
  buildViews();
  _startDate = _endDate = today();
}

void HistorySearch::buildViews() {
  // The left table stands for the whole set: once it exists, a second call adds nothing.
  if (_leftTableView) return;
  _leftTableView = MakeTable(this, QRectF(0, 0, 150, 110), this);
  _rightTableView = MakeTable(this, QRectF(165, 0, 150, 110), this);
  auto arrow = [this](const char* name, double x) {
    auto* view = new VZImageView(UIImagePlus::imageNamed(QString::fromLatin1(name)), this);
    view->setFrame(QRectF(x, 25, 8, 11));
  };
  // The right arrow spans 162 to 170 and so overlaps the right table, which starts at 165.
  arrow(kHistorySearchArrowLeft, 150);
  arrow(kHistorySearchArrowRight, 162);
  _searchBtn = new VZButton(this);
  _searchBtn->setFrame(QRectF(10, 62, 300, 37));
  _searchBtn->setNormalTitle(QString::fromUtf8(kHistorySearchTitle));
  QFont font = _searchBtn->font();
  font.setPixelSize(kSearchFontSize);
  _searchBtn->setTitleFont(font);
  _searchBtn->setTitleColor(Qt::white, VZControlState::Normal);
  _searchBtn->setBackgroundImage(
      UIImagePlus::stretchableImageNamed(QString::fromLatin1(kHistorySearchButton)), VZControlState::Normal);
  _searchBtn->setBackgroundImage(
      UIImagePlus::stretchableImageNamed(QString::fromLatin1(kHistorySearchButtonOn)),
      VZControlState::Highlighted);
  connect(_searchBtn, &VZButton::clicked, this, [this] { onClickSearchBtn(); });
  // The tables' frames reach down to 110 while the button spans 62 to 99, so it has to stay on top
  // of them to be seen and tapped.
  _searchBtn->raise();
}

QString HistorySearch::today() {
  // The date is taken after the change to local time: 23:30 UTC is already the next day at UTC+8.
  return QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds)
      .toLocalTime()
      .date()
      .toString(QStringLiteral("yyyy-MM-dd"));
}

void HistorySearch::willAppear() {
  TradeBusinessBase::willAppear();
  clearData();
}

void HistorySearch::didAppear() {
  QSConfigLoader* config = QSConfigLoader::sharedInstance();
  // The page data may be null; the title is then looked up with an empty map.
  const VZPageData& page = getPageData();
  QX_UI_Public_Proxy::SetCurTitle(
      config->getPageTitle(config->rzrq(), page ? *page : QVariantMap(), getPageId()), QString());
}

void HistorySearch::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void HistorySearch::clearData() {
  // Set before the reloads, since cellForRowAtIndexPath reads them; the tables are checked because
  // they exist only after buildViews.
  _startDate = _endDate = today();
  if (_leftTableView) _leftTableView->reloadData();
  if (_rightTableView) _rightTableView->reloadData();
}

bool HistorySearch::isDateValid(const QString& start, const QString& end) {
  // Compares text, which works because months and days are zero-padded ("09" sorts before "10").
  // Equal dates pass, and so does an empty start.
  if (start <= end) return true;
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kHistorySearchBadRange));
  return false;
}

void HistorySearch::onClickGoBack() {
  VZTradeGoBack();
}

VZTableViewCell* HistorySearch::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath&) {
  const QString id = QString::fromLatin1(kDateCell);
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
  if (!cell) {
    cell = new VZTableViewCell(VZTableViewCellStyle::Default, id);
    const VZImage image = UIImagePlus::imageNamed(QString::fromLatin1(kHistorySearchDateImage));
    // The picture is added only to a new cell; a reused one already carries it.
    auto* picture = new VZImageView(image, cell->contentView());
    picture->setFrame(QRectF(QPointF(kDatePictureX, 12), image.size()));
  }
  QLabel* label = cell->textLabel();
  // The text goes in before the fitting, which measures it. A table other than the left one gets
  // the end date.
  label->setText(table == _leftTableView ? _startDate : _endDate);
  FitDateBeforePicture(label);
  return cell;
}

QDate VZTradeToday() {
  return QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds).toLocalTime().date();
}
