// VZImage: a picture as views draw it, with the platform's stretchable form: a picture with a left cap
// and a top cap stretches only the one column after the left cap and the one row after the top cap, so
// rounded ends and borders keep their size at any width and height. Caps of 0 scale the whole picture.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

class VZImage {
 public:
  VZImage() = default;
  explicit VZImage(QImage image) : m_image(std::move(image)) {}

  bool isNull() const { return m_image.isNull(); }
  const QImage& image() const { return m_image; }
  QSizeF size() const { return QSizeF(m_image.size()); }
  int leftCapWidth() const { return m_nLeftCap; }
  int topCapHeight() const { return m_nTopCap; }

  // The same picture stretching at the column after leftCap and the row after topCap.
  VZImage stretchableImage(int leftCap, int topCap) const;

  // Draws the picture filling rect, stretched as above.
  void draw(QPainter& painter, const QRectF& rect) const;

  friend bool operator==(const VZImage& a, const VZImage& b) {
    return a.m_image == b.m_image && a.m_nLeftCap == b.m_nLeftCap && a.m_nTopCap == b.m_nTopCap;
  }

 private:
  QImage m_image;
  int m_nLeftCap = 0;
  int m_nTopCap = 0;
};
