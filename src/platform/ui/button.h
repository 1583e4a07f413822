// VZButton: the platform's push button: a title and a background picture per control state, the
// highlighted state while a touch is down inside it, and clicked() on a touch that ends inside it.
#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <array>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

enum class VZControlState { Normal = 0, Highlighted = 1 };

// A title laid out to fit a box: the face, and one or two lines.
struct VZTitleFit {
  QFont font;
  QStringList lines;
};
// The title in the face when it fits on one line; else in the largest size down to smallest (in the
// face's own unit) that holds it on one line or split in two halves (each line's ink within half the
// box's height); else in the smallest size on two lines.
VZTitleFit VZFitTitle(const QString& title, const QSizeF& box, const QFont& face, int smallest = 8);

class VZButton : public VZView {
  Q_OBJECT
  // Nibs name the background pictures by bundle file; they stretch at their middle column and row.
  Q_PROPERTY(QString image READ imageName WRITE setImageName)
  Q_PROPERTY(QString highlightedImage READ highlightedImageName WRITE setHighlightedImageName)
  // Nibs give a button its normal title as "title".
  Q_PROPERTY(QString title READ normalTitle WRITE setNormalTitle)
  // And where the title lies in its box (Qt::Alignment flags; centred by default).
  Q_PROPERTY(int titleAlignment READ titleAlignmentFlags WRITE setTitleAlignmentFlags)

 public:
  explicit VZButton(QWidget* parent = nullptr);

  // A state without its own title, colour or picture shows the normal one.
  void setTitle(const QString& title, VZControlState state);
  QString title(VZControlState state) const;
  void setTitleColor(const QColor& color, VZControlState state);
  QColor titleColor(VZControlState state) const;
  void setBackgroundImage(const VZImage& image, VZControlState state);
  VZImage backgroundImage(VZControlState state) const;
  void setImageName(const QString& name);
  QString imageName() const { return m_imageNames[0]; }
  void setNormalTitle(const QString& title) { setTitle(title, VZControlState::Normal); }
  QString normalTitle() const { return title(VZControlState::Normal); }
  void setHighlightedImageName(const QString& name);
  QString highlightedImageName() const { return m_imageNames[1]; }
  void setTitleFont(const QFont& font);
  QFont titleFont() const { return m_font; }
  // Moves the title's box in from the button's edges (negative values move it out).
  void setTitleEdgeInsets(const QMarginsF& insets);
  QMarginsF titleEdgeInsets() const { return m_titleInsets; }
  void setTitleAlignment(Qt::Alignment alignment);
  Qt::Alignment titleAlignment() const { return m_titleAlignment; }
  int titleAlignmentFlags() const { return int(m_titleAlignment); }
  void setTitleAlignmentFlags(int flags) { setTitleAlignment(Qt::Alignment(flags)); }

  // A button whose titles vary in length (a picked name) shrinks or splits a title that does not fit.
  void setFitsTitle(bool on);
  bool fitsTitle() const { return m_bFitsTitle; }
  // The current title as it is drawn.
  VZTitleFit titleFit() const;

  bool isHighlighted() const { return m_bHighlighted; }
  VZControlState state() const {
    return m_bHighlighted ? VZControlState::Highlighted : VZControlState::Normal;
  }
  // The title the button shows now.
  QString currentTitle() const { return title(state()); }
  // Touches set it while they are down inside; callers may also set it (a flashing mark).
  void setHighlighted(bool on);

 signals:
  // A touch began and ended inside the button.
  void clicked();

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Look {
    QString title;
    QColor color;
    VZImage background;
    bool hasTitle = false;
  };
  const Look& look(VZControlState state) const { return m_looks[static_cast<int>(state)]; }
  Look& look(VZControlState state) { return m_looks[static_cast<int>(state)]; }

  std::array<Look, 2> m_looks;
  std::array<QString, 2> m_imageNames;
  QFont m_font;
  QMarginsF m_titleInsets;
  Qt::Alignment m_titleAlignment = Qt::AlignCenter;
  bool m_bTracking = false;
  bool m_bHighlighted = false;
  bool m_bFitsTitle = false;
};
