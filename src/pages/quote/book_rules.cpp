#include "pages/quote/book_rules.h"

#include <QLabel>
#include <QPalette>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "kit/vz_color.h"
#include "kit/vz_string.h"

namespace {

constexpr int kExStringCode = 4;
// The nib's own style sheet, kept the first time a colour goes on top of it.
constexpr const char* kNibStyle = "vzNibStyle";

QString TextOf(const CVZString16* s) {
  if (!s || !s->Ptr()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength());
}

}  // namespace

QString VZBookRequestText(int instanceId, int requestId, const QString& code) {
  return QStringLiteral("[%1]\r\nid=%2\r\nstockcode=%3\r\n").arg(instanceId).arg(requestId).arg(code);
}

void VZBookSendRequest(bool queued, int pageId, int instanceId, int requestId, const QString& code) {
  QString text = VZBookRequestText(instanceId, requestId, code);
  auto* units = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (queued) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, pageId, instanceId, units, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, pageId, instanceId, units, length, nullptr, 0, 1);
  }
}

bool VZBookCodeChanged(const QString& lastCode, const QString& code) {
  return lastCode.isNull() || !lastCode.contains(code);
}

QString VZBookAnswerCode(const CVZStuffTableStruct* table) {
  if (!table || !table->GetExStringText()) return QString();
  const CVZString16* code = table->GetExStringText()->FindObj(kExStringCode);
  if (!code) return QString();
  const QString text = TextOf(code);
  // Present but empty still names a code (none), unlike a missing one.
  return text.isNull() ? QString("") : text;
}

bool VZBookFirstText(const CVZArrayPtr<CVZString16>* column, QString& text) {
  if (!column || column->GetSize() < 1 || !column->GetAt(0)) return false;
  text = TextOf(column->GetAt(0));
  return true;
}

bool VZBookFirstColour(const CVZArray<unsigned long>* column, QColor& colour) {
  if (!column || column->GetSize() < 1) return false;
  const CVZColor c(column->GetAt(0));
  colour = QColor(c.GetRed(), c.GetGreen(), c.GetBlue());
  return true;
}

void VZBookSetTextColour(QLabel* label, const QColor& colour) {
  if (!label) return;
  if (!label->property(kNibStyle).isValid()) label->setProperty(kNibStyle, label->styleSheet());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setStyleSheet(label->property(kNibStyle).toString() + QStringLiteral(" color: %1;").arg(colour.name()));
}

QColor VZBookTextColour(const QLabel* label) {
  return label ? label->palette().color(QPalette::WindowText) : QColor();
}

void VZBookEmptyLabel(QLabel* label) {
  if (!label) return;
  VZBookSetTextColour(label, Qt::black);
  label->setText(QString::fromLatin1(kVZBookEmptyText));
}
