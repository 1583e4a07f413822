#include "ui/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

namespace {

constexpr char kWholeText[] = "vzElidedWholeText";
constexpr char kFollowerName[] = "vzElideFollower";

void Elide(QLabel* label) {
  const QString whole = label->property(kWholeText).toString();
  const int width = label->contentsRect().width();
  label->setText(width > 0 ? QFontMetrics(label->font()).elidedText(whole, Qt::ElideRight, width) : whole);
}

// Elides its label again when the label's size or font changes.
class ElideFollower final : public QObject {
 public:
  explicit ElideFollower(QLabel* label) : QObject(label), m_label(label) {
    setObjectName(QString::fromLatin1(kFollowerName));
    label->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == m_label && (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::StyleChange))
      Elide(m_label);
    return false;
  }

 private:
  QPointer<QLabel> m_label;
};

}  // namespace

void VZSetElidedText(QLabel* label, const QString& text) {
  if (!label) return;
  if (!label->findChild<QObject*>(QString::fromLatin1(kFollowerName), Qt::FindDirectChildrenOnly))
    new ElideFollower(label);
  label->setProperty(kWholeText, text);
  label->setWordWrap(false);
  label->ensurePolished();
  Elide(label);
}
