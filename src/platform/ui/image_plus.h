// UIImagePlus: the app's picture helpers. Pictures are read from the files of the app bundle as they are
// now (a file is decoded again once its size or time changed); a missing or unreadable file gives a null
// picture.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "platform/ui/image.h"

class QPainterPath;
class QRectF;

class UIImagePlus {
 public:
  // The picture of the bundle file "<bundle>/<name>".
  static VZImage imageNamed(const QString& name);
  static VZImage imageNamedNoCache(const QString& name) { return imageNamed(name); }
  // The picture stretching only at its middle column and row (caps: half its width and height).
  static VZImage stretchableImageNamed(const QString& name);
  // Three-slice stretch to width: the picture must hold exactly two fully transparent columns, which
  // part a left, a middle and a right slice; only the middle one stretches and the two columns are left
  // out. Null for any other picture.
  static VZImage splitHorizontal(const VZImage& image, int width);
  // A "_split" name with a width: the three-slice stretch to that width; another name with a width or a
  // height: the picture scaled to width by height; else null.
  static VZImage imageNamedWithSplit(const QString& name, int width, int height);
  // A new picture of size (whole pixels, premultiplied ARGB) with the picture drawn to fill it, clipped
  // to a rectangle with corners rounded by 10 points.
  static VZImage createRoundedRectImage(const VZImage& image, const QSize& size);

  // The names imageNamed was first asked for in this process, in that order, up to kFirstPictureCount:
  // the pictures a start shows.
  static constexpr int kFirstPictureCount = 64;
  static QStringList firstPictures();
  // Decodes these pictures of the bundle folder on the calling thread, which may be any; imageNamed then
  // finds them decoded. A name that leaves the folder is passed over.
  static void readAhead(const QString& bundle, const QStringList& names);
};

// Adds to path a rectangle whose corners are rounded by 2 * cornerWidth across and 2 * cornerHeight
// down (each at most half the side); a plain rectangle when either value is 0.
void addRoundedRectToPath(QPainterPath& path, const QRectF& rect, double cornerWidth, double cornerHeight);
