/*
 * Shows a tips text that was left in the shared record store and lets the user close the pop-up.
 * The nib's views must be bound in awakeFromNib before onFinishInflate runs, because the masks,
 * the button style and the loading all go through those pointers and skip a missing view. LoadData
 * takes the record, rebuilds the string from its bytes, hands it to the web view and removes the
 * record.
 */
#include "trade/session/brokerage_tips_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "app/public_proxy.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/web/html_text_view.h"
#include "ui/frame_work.h"
#include "ui/pop_dialog.h"

namespace {

// The curve is flattened into a polygon with whole-number points, because a widget mask is made of
// whole pixels.
QRegion Rounded(const QRect& rect, int radius) {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect), radius, radius);
  return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

bool VZBrokerageTipsAllowsRequest(const QUrl& url) {
  return VZHtmlTextView::AllowsUrl(url);
}

void BrokerageTipsView::awakeFromNib(const VZNib& nib) {
  _context = nib.Find<VZHtmlTextView>(QStringLiteral("context"));
  _buttonClose = nib.Find<VZButton>(QStringLiteral("buttonClose"));
  _BackImg = nib.Find<VZImageView>(QStringLiteral("BackImg"));
  if (_buttonClose)
    connect(_buttonClose, &VZButton::clicked, this, &BrokerageTipsView::BtnClose, Qt::UniqueConnection);
}

void BrokerageTipsView::onFinishInflate() {
  // The panel and its web view clip to their bounds; the panel's corners are rounded.
  setMask(Rounded(rect(), kCornerRadius));
  if (_context) _context->setMask(QRegion(_context->rect()));
  initBtnStyle();
  LoadData();
}

void BrokerageTipsView::initBtnStyle() {
  if (!_buttonClose) return;
  const VZImage face = UIImagePlus::imageNamed(QString::fromLatin1(kBrokerageTipsCloseImage));
  // Caps at the middle, cut to whole points; 0 for a missing picture.
  const QSizeF size = face.isNull() ? QSizeF() : face.size();
  // The caps are half the picture, so a 21 by 31 picture gives 10 and 15 and only its middle
  // stretches.
  _buttonClose->setBackgroundImage(face.stretchableImage(int(size.width() / 2), int(size.height() / 2)),
                                   VZControlState::Normal);
  _buttonClose->setTitleColor(Qt::white, VZControlState::Normal);
}

void BrokerageTipsView::LoadData() {
  // Without a web view the record stays in the store unread.
  if (!_context) return;
  CVZString16 name;
  name.Append(kBrokerageTipsRecord);
  CVZSmartBuffer record;
  if (!QX_Middle_Public_Proxy::GetRecordset(name, record)) return;
  // The handler kept the answer's UTF-16 units, low byte first.
  const int units = record.GetBufferLen() / 2;
  QString text(units, QChar());
  const auto* bytes = reinterpret_cast<const unsigned char*>(record.GetBuffer());
  // Bytes 2D 4E become 0x4E2D. They are read as unsigned, since a negative char would fill the
  // upper bits. An odd last byte is dropped: 7 bytes give 3 units.
  for (int i = 0; i < units; ++i) text[i] = QChar(char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  if (!text.isEmpty()) _context->LoadHtml(text);
  // An empty record is removed too, though it is never loaded.
  QX_Middle_Public_Proxy::RemoveRecordset(name);
}

void BrokerageTipsView::BtnClose() {
  PopDialog::closeDlgs();
}

void BrokerageTipsView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  painter.fillPath(path, backgroundColor().isValid() ? backgroundColor() : QColor(Qt::white));
}

void VZRegisterTradeKitNibClasses() {
  VZRegisterNibClass<BrokerageTipsView>(QStringLiteral("BrokerageTipsView"));
  // A maker already registered under this name is kept.
  if (!VZNibClassRegistry::IsRegistered(QStringLiteral("VZImageView")))
    VZNibClassRegistry::Register(QStringLiteral("VZImageView"), VZNibMakerOf<VZImageView>());
  if (!VZNibClassRegistry::IsRegistered(QStringLiteral("VZHtmlTextView")))
    VZNibClassRegistry::Register(QStringLiteral("VZHtmlTextView"), VZNibMakerOf<VZHtmlTextView>());
}
