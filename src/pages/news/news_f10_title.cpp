/*
 * Builds the two-line stock title and the back button for the navigation bar. The title starts
 * with a name lookup, and without a name no widget is made, so the caller's plain title stays. The
 * returned view has no parent, which leaves it to the caller; its two labels belong to it. The
 * button is made at the first show and reused by later ones.
 */
#include "pages/news/news_f10_title.h"

#include <QLabel>

#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "pages/news/news_f10_rules.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"

namespace {

constexpr char kBackPicture[] = "back_btn.png";
constexpr int kBackFontSize = 12;
const QRectF kTitleFrame(107, 0, 105, 36);
constexpr int kNameFontSize = 18;
constexpr int kCodeFontSize = 16;
constexpr int kMinimumFontSize = 10;

// Shrinks the label's font until its text fits its width, down to the minimum size.
class TitleLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void setBaseFont(const QFont& font) {
    // The wanted font is kept apart from the one shown, so each fit starts from full size and a
    // label that gets wider can grow again.
    m_base = font;
    fit();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    fit();
  }

 private:
  void fit() {
    QFont font = m_base;
    // A font given in points reports a pixel size of -1; 17 stands in for it.
    int size = font.pixelSize() > 0 ? font.pixelSize() : 17;
    font.setPixelSize(size);
    while (size > kMinimumFontSize && QFontMetrics(font).horizontalAdvance(text()) > width()) {
      font.setPixelSize(--size);
    }
    QLabel::setFont(font);
  }
  QFont m_base;
};

QString StockName(const QString& code) {
  if (code.isEmpty()) return {};
  CVZString8 code8;
  code8 = code.toUtf8().constData();
  CVZString16 name;
  // A code the stock list does not know gives an empty name, which VZMakeStockTitleView turns into
  // null.
  if (!QX_Sql_Public_Proxy::GetStockName(code8, name)) return {};
  return CopyVZStringToNsString(&name);
}

}  // namespace

QLabel* VZCreateTitleLabel(const QFont& font) {
  auto* label = new TitleLabel;
  label->setAlignment(Qt::AlignCenter);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setAutoFillBackground(false);
  label->setStyleSheet(QStringLiteral("background: transparent; color: white;"));
  label->setBaseFont(font);
  return label;
}

QWidget* VZMakeStockTitleView(const QString& code) {
  const QString name = StockName(code);
  if (name.isEmpty()) return nullptr;
  auto* view = new QWidget;
  view->setGeometry(kTitleFrame.toRect());
  QFont nameFont(QStringLiteral("Helvetica"));
  nameFont.setPixelSize(kNameFontSize);
  QFont codeFont(QStringLiteral("Helvetica"));
  codeFont.setPixelSize(kCodeFontSize);
  QLabel* top = VZCreateTitleLabel(nameFont);
  QLabel* bottom = VZCreateTitleLabel(codeFont);
  top->setParent(view);
  bottom->setParent(view);
  // The texts are set before the geometry because a new text does not refit the font. The resize
  // event that follows, at the latest when the label is shown, measures the text against the 105
  // width.
  top->setText(name);
  bottom->setText(code);
  top->setGeometry(0, 0, 105, 18);
  bottom->setGeometry(0, 18, 105, 18);
  return view;
}

// The owner is held as a raw pointer and used at each creation in show, so it must outlive this
// object's use.
VZF10BackButton::VZF10BackButton(QWidget* owner) : m_owner(owner) {}

void VZF10BackButton::show() {
  if (!m_button) {
    auto* button = new VZButton(m_owner);
    // Qt shows a child together with its parent unless it was hidden explicitly, so this keeps the
    // button from appearing on the page itself.
    button->hide();
    const VZImage picture = UIImagePlus::imageNamed(QLatin1String(kBackPicture));
    button->setNormalTitle(QString::fromUtf8(kVZF10BackTitle));
    button->setTitleColor(Qt::white, VZControlState::Normal);
    QFont font = button->font();
    font.setPixelSize(kBackFontSize);
    button->setTitleFont(font);
    button->setBackgroundImage(picture, VZControlState::Normal);
    button->setFrame(QRectF(0, 0, picture.size().width(), picture.size().height()));
    QObject::connect(button, &VZButton::clicked, [] { QX_UI_Public_Proxy::GoBack(); });
    m_button = button;
  }
  // One item around the one button: the bar hands a custom view back to its item when it shows another
  // one, and frees a view whose item is gone.
  if (!m_item) {
    m_item = new VZBarButtonItem(m_owner);
    m_item->setCustomView(m_button);
  }
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(m_item);
}
