/*
 * Builds the message of a server-worded confirmation and shows it in an alert that acts on its
 * first button only. VZTradeConfirmMessage trims and cuts the text into indented lines. The
 * alert's constructor runs the message through VZTradeConfirmLayout, which joins labels with their
 * values. The alert is its own delegate, so the click and the label alignment come back to this
 * class. ShowSending is Show with a callback that wraps the confirm request between two optional
 * steps.
 */
#include "trade/kit/trade_server_confirm.h"

#include <QLabel>
#include <QStringList>

#include "trade/kit/trade_request.h"

namespace {

constexpr const char* kBlanksGap = "        ";
constexpr const char* kLinesGap = "    ";

// The kit trim: spaces (and NULs) at both ends only, line ends kept.
QString TrimSpaces(const QString& text) {
  // Tabs and line ends are not blanks here, so "a\n" keeps its LF and, cut at line breaks, gives
  // the two lines "a" and "".
  auto blank = [](QChar c) { return c == u' ' || c == QChar(0); };
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && blank(text.at(begin))) ++begin;
  while (end > begin && blank(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

bool IsLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85);
}

QStringList SplitAtBlanks(const QString& text) {
  QStringList pieces;
  QString piece;
  for (QChar c : text) {
    if (c.isSpace() || IsLineBreak(c)) {
      if (!piece.isEmpty()) pieces << piece;
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no blank behind it to close it, so it is added here. The empty test keeps a
  // trailing line end from adding a piece.
  if (!piece.isEmpty()) pieces << piece;
  return pieces;
}

QStringList SplitAtLineBreaks(const QString& text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!IsLineBreak(c)) {
      line += c;
      continue;
    }
    // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add an
    // empty line.
    if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
    lines << line;
    line.clear();
  }
  lines << line;
  return lines;
}

// Narrower than QChar::isSpace: it takes the ideographic space U+3000 but no line ends.
bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

// A line without its indent, each run of blanks one space, none at its end.
QString Squeezed(const QString& body) {
  QString out;
  // A run of blanks is only remembered and becomes one space when the next other character
  // arrives. So blanks at the start and the end are never written: " a   b " becomes "a b".
  bool blank = false;
  for (QChar c : body) {
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.isEmpty()) out += u' ';
    blank = false;
    out += c;
  }
  return out;
}

bool IsBareLabel(const QString& body) {
  return body.endsWith(u':') || body.endsWith(QChar(0xFF1A));
}

}  // namespace

QString VZTradeConfirmLayout(const QString& message) {
  QStringList out;
  // Set only by the line just pushed, so out.last() is always the waiting label. "  代码:\n  600000"
  // becomes "  代码: 600000": the value's own indent is dropped. An empty line ends the wait and
  // stays as it is. After a join the flag is off, so a third line starts afresh even if the value
  // ends in a colon.
  bool labelWaiting = false;
  for (const QString& line : message.split(u'\n')) {
    qsizetype indent = 0;
    while (indent < line.size() && IsBlank(line.at(indent))) ++indent;
    const QString body = Squeezed(line.mid(indent));
    if (labelWaiting && !body.isEmpty()) {
      out.last() += u' ' + body;
      labelWaiting = false;
      continue;
    }
    out << line.left(indent) + body;
    labelWaiting = IsBareLabel(body);
  }
  return out.join(u'\n');
}

QString VZTradeConfirmMessage(const QString& text, TradeConfirmSplit split) {
  const QString trimmed = TrimSpaces(text);
  if (trimmed.isEmpty()) return QString();
  const bool blanks = split == TradeConfirmSplit::Blanks;
  // For "a  b" the blanks split gives "a" and "b", each then put behind eight spaces and closed by
  // LF; the line-break split keeps "a  b" whole behind four.
  const QStringList pieces = blanks ? SplitAtBlanks(trimmed) : SplitAtLineBreaks(trimmed);
  const QString gap = QString::fromLatin1(blanks ? kBlanksGap : kLinesGap);
  QString message;
  for (const QString& piece : pieces) message += gap + piece + u'\n';
  return message;
}

int VZSendTradeConfirmId(const TradeConfirmTarget& target) {
  return VZSendTradeText(kTradeRequestBusiness, target.pageId, target.instanceId, false,
                         VZRequestText(target.instanceId, target.confirmId));
}

// The OK title is passed in the cancel position, which makes it button 0; clickedButtonAtIndex
// depends on this order.
TradeConfirmAlert::TradeConfirmAlert(const QString& title, const QString& message, std::function<void()> onOk,
                                     const TradeConfirmButtons& buttons)
    : VZAlertView(title, VZTradeConfirmLayout(message), nullptr, buttons.ok, {buttons.cancel}),
      m_title(title),
      m_onOk(std::move(onOk)) {
  setDelegate(this);
}

TradeConfirmAlert* TradeConfirmAlert::Show(const QString& title, const QString& message,
                                           std::function<void()> onOk, const TradeConfirmButtons& buttons) {
  auto* alert = new TradeConfirmAlert(title, message, std::move(onOk), buttons);
  alert->show();
  return alert;
}

TradeConfirmAlert* TradeConfirmAlert::ShowSending(const QString& title, const QString& message,
                                                  const TradeConfirmTarget& target,
                                                  std::function<void()> beforeSend,
                                                  std::function<void()> afterSend) {
  // The target and both callbacks are held by value, since the click comes after this function has
  // returned. Whatever the callbacks themselves refer to must still exist at the click.
  return Show(title, message, [target, before = std::move(beforeSend), after = std::move(afterSend)] {
    if (before) before();
    VZSendTradeConfirmId(target);
    if (after) after();
  });
}

void TradeConfirmAlert::AlignLabels(VZAlertView* alert, const QString& title) {
  if (!alert) return;
  // Labels are told apart by their text alone, so a message label that reads exactly like the
  // title keeps its alignment too.
  for (QLabel* label : alert->findChildren<QLabel*>()) {
    if (label->text() != title) label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void TradeConfirmAlert::clickedButtonAtIndex(VZAlertView*, int buttonIndex) {
  if (buttonIndex == 0 && m_onOk) m_onOk();
}

// Aligning waits until the alert is about to be presented, when its labels can be searched for;
// the stored title tells which one to leave.
void TradeConfirmAlert::willPresentAlertView(VZAlertView* alertView) {
  AlignLabels(alertView, m_title);
}
