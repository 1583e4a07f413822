/*
 * Sends a quote request either queued or at once, and turns the first cell of an answer's column
 * into label text or a colour.
 */
#include "pages/quote/book_rules.h"

#include <QLabel>
#include <QPalette>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "kit/vz_color.h"
#include "kit/vz_string.h"

void VZBookSendRequest(bool queued, int pageId, int instanceId, int requestId, const QString& code) {
  QString text = VZQuoteRequestText(instanceId, requestId, code);
  // Points into text's own buffer, so text must stay alive and unchanged until the request call
  // returns.
  auto* units = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (queued) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, pageId, instanceId, units, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, pageId, instanceId, units, length, nullptr, 0, 1);
  }
}

bool VZBookFirstText(const CVZArrayPtr<CVZString16>* column, QString& text) {
  // Columns may be missing, empty or hold a null entry; on false the caller's text is left
  // untouched.
  if (!column || column->GetSize() < 1 || !column->GetAt(0)) return false;
  text = VZQuoteText(column->GetAt(0));
  return true;
}

bool VZBookFirstColour(const CVZArray<unsigned long>* column, QColor& colour) {
  if (!column || column->GetSize() < 1) return false;
  const CVZColor c(column->GetAt(0));
  colour = QColor(c.GetRed(), c.GetGreen(), c.GetBlue());
  return true;
}

void VZBookEmptyLabel(QLabel* label) {
  if (!label) return;
  VZSetLabelColour(label, Qt::black);
  label->setText(QString::fromLatin1(kVZQuoteEmptyText));
}
