#include "platform/web/web_overlays.h"

#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <string>

#include "kit/vz_file.h"

namespace {

constexpr char kFailedText[] = "加载失败";
constexpr char kLoadingText[] = "我们正在努力为您加载中...";
constexpr char kFontFamily[] = "Helvetica";
constexpr int kFailedFontSize = 15;
constexpr int kLoadingFontSize = 13;
constexpr int kPictureRaise = 50;
constexpr int kLabelGap = 15;
constexpr int kFailedLabelIndent = 35;
constexpr int kFailedLabelWidth = 120;
constexpr int kFailedLabelHeight = 16;
constexpr int kLoadingLabelWidth = 320;
constexpr int kLoadingLabelHeight = 30;

// Pictures are looked up in the document folder first, then in the bundle.
QPixmap BundlePicture(const char* name) {
  for (const std::string& path : {GetDocumentPathWithFile(name), GetAppPathWithFile(name)}) {
    if (!path.empty() && QFileInfo(QString::fromStdString(path)).isFile()) {
      return QPixmap(QString::fromStdString(path));
    }
  }
  return {};
}

}  // namespace

VZWebOverlays::~VZWebOverlays() {
  // An overlay lying on a web view goes with that view; one lying nowhere is ours to delete.
  for (QWidget* overlay : {m_pErrorView.data(), m_pLoadingView.data()}) {
    if (overlay && !overlay->parentWidget()) delete overlay;
  }
}

void VZWebOverlays::Remove(QWidget* overlay) {
  if (!overlay) return;
  for (QObject* child : overlay->children()) {
    if (child->isWidgetType()) delete child;
  }
  overlay->hide();
  overlay->setParent(nullptr);
}

void VZWebOverlays::RemoveErrorView() {
  Remove(m_pErrorView);
}

void VZWebOverlays::RemoveLoadingView() {
  Remove(m_pLoadingView);
}

void VZWebOverlays::AddErrorView(QWidget* webView) {
  Add(Kind::kFailed, webView);
}

void VZWebOverlays::AddLoadingView(QWidget* webView) {
  Add(Kind::kLoading, webView);
}

void VZWebOverlays::Add(Kind kind, QWidget* webView) {
  if (!webView) return;
  QPointer<QWidget>& overlay = kind == Kind::kFailed ? m_pErrorView : m_pLoadingView;
  if (overlay && overlay->parentWidget() == webView) return;
  if (!overlay) {
    overlay = new QWidget();
    overlay->setAutoFillBackground(true);
    QPalette palette = overlay->palette();
    palette.setColor(QPalette::Window, Qt::white);
    overlay->setPalette(palette);
  } else {
    Remove(overlay);
  }
  const int width = webView->width();
  const int height = webView->height();
  overlay->setGeometry(0, webView->y(), width, height);

  const QPixmap picture = BundlePicture(kind == Kind::kFailed ? kFailedPicture : kLoadingPicture);
  auto* pictureView = new QLabel(overlay);
  pictureView->setObjectName(QStringLiteral("picture"));
  pictureView->setPixmap(picture);
  const int px = (width - picture.width()) / 2;
  const int py = (height - picture.height()) / 2 - kPictureRaise;
  pictureView->setGeometry(px, py, picture.width(), picture.height());

  auto* label = new QLabel(overlay);
  label->setObjectName(QStringLiteral("text"));
  QPalette textPalette = label->palette();
  textPalette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(textPalette);
  label->setAttribute(Qt::WA_TranslucentBackground);
  if (kind == Kind::kFailed) {
    label->setText(QString::fromUtf8(kFailedText));
    label->setFont(QFont(kFontFamily, kFailedFontSize));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(px + kFailedLabelIndent, py + picture.height() + kLabelGap, kFailedLabelWidth,
                       kFailedLabelHeight);
  } else {
    label->setText(QString::fromUtf8(kLoadingText));
    label->setFont(QFont(kFontFamily, kLoadingFontSize));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, py + picture.height() + kLabelGap, kLoadingLabelWidth, kLoadingLabelHeight);
  }

  overlay->setParent(webView);
  overlay->setGeometry(0, webView->y(), width, height);
  overlay->show();
  overlay->raise();
}
