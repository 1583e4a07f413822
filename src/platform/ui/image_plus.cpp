/*
 * Reads bundle pictures through one process-wide store of decoded files and builds new pictures
 * from them. Named lookups and read-ahead share that store, which a mutex guards so that both may
 * run on different threads. Lookups that succeed also feed a short list of first names, kept under
 * its own lock. The drawing helpers paint into a fresh transparent picture and leave their source
 * as it was.
 */
#include "platform/ui/image_plus.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

#include "kit/app_paths.h"
#include "kit/vz_file.h"

namespace {

// The corner values of the rounded pictures.
constexpr double kRoundedPictureCorner = 5;
// Corner radius per corner value.
constexpr double kCornerRadiusUnits = 2;
constexpr const char* kSplitMark = "_split";
constexpr int kAlphaByte = 3;

std::vector<int> TransparentColumns(const QImage& rgba) {
  std::vector<int> columns;
  for (int x = 0; x < rgba.width(); ++x) {
    bool clear = true;
    for (int y = 0; y < rgba.height() && clear; ++y) {
      // Four bytes a pixel with alpha last, which holds only for RGBA8888; the first pixel that is
      // not fully clear ends the column's scan.
      clear = rgba.constScanLine(y)[x * 4 + kAlphaByte] == 0;
    }
    if (clear) columns.push_back(x);
  }
  return columns;
}

// A bundle file's picture as decoded last, with the file's size and time then: pages show the same
// pictures many times over (a menu's rows, a list's backgrounds), and a file is decoded again only once it
// changed.
struct DecodedPicture {
  VZFileStamp stamp;
  QImage image;
};

QImage ReadBundlePicture(const QString& path) {
  static QMutex lock;
  static QHash<QString, DecodedPicture> decoded;
  // Taken before decoding: if the file changes in between, the picture is stored under the older
  // stamp and the next call decodes again.
  const std::optional<VZFileStamp> stamp = VZRegularFileStamp(QFile::encodeName(path).constData());
  if (!stamp) return QImage();
  {
    QMutexLocker hold(&lock);
    const auto seen = decoded.constFind(path);
    if (seen != decoded.constEnd() && seen->stamp == *stamp) return seen->image;
  }
  // Decoded without the lock, so a slow file does not hold up other threads. Two threads may
  // decode the same file at once; the later insert replaces the earlier.
  QImage image(path);
  QMutexLocker hold(&lock);
  // A file that fails to decode is stored as a null picture too, and is not tried again until its
  // stamp changes.
  decoded.insert(path, DecodedPicture{*stamp, image});
  return image;
}

// The first names asked for, for the next start's read-ahead.
struct FirstNames {
  QMutex lock;
  QStringList names;
};

FirstNames& FirstAsked() {
  static FirstNames first;
  return first;
}

void NoteFirstAsked(const QString& name) {
  FirstNames& first = FirstAsked();
  QMutexLocker hold(&first.lock);
  if (first.names.size() < UIImagePlus::kFirstPictureCount && !first.names.contains(name))
    first.names << name;
}

bool StaysInFolder(const QString& name) {
  // Cleaned first, so that "a/../../b" is seen as "../b" and refused.
  return !name.isEmpty() && QDir::isRelativePath(name) &&
         !QDir::cleanPath(name).startsWith(QLatin1String(".."));
}

}  // namespace

VZImage UIImagePlus::imageNamed(const QString& name) {
  if (name.isEmpty() || g_strPackagePath.empty()) return VZImage();
  QImage image = ReadBundlePicture(QString::fromStdString(g_strPackagePath) + QLatin1Char('/') + name);
  if (image.isNull()) return VZImage();
  // Noted only once decoded, so names without a picture take up no places in the list.
  NoteFirstAsked(name);
  return VZImage(std::move(image));
}

QStringList UIImagePlus::firstPictures() {
  FirstNames& first = FirstAsked();
  QMutexLocker hold(&first.lock);
  return first.names;
}

void UIImagePlus::readAhead(const QString& bundle, const QStringList& names) {
  if (bundle.isEmpty()) return;
  for (const QString& name : names) {
    // Goes straight to the store, so names read ahead do not count as asked for. The path is the
    // store's key: bundle must be spelled as g_strPackagePath is, or imageNamed will not find the
    // picture.
    if (StaysInFolder(name)) ReadBundlePicture(bundle + QLatin1Char('/') + name);
  }
}

VZImage UIImagePlus::stretchableImageNamed(const QString& name) {
  const VZImage image = imageNamed(name);
  if (image.isNull()) return image;
  // A width of 41 gives cap 20: columns 0 to 19 and 21 to 40 keep their size and column 20
  // stretches.
  return image.stretchableImage(image.image().width() / 2, image.image().height() / 2);
}

VZImage UIImagePlus::splitHorizontal(const VZImage& image, int width) {
  if (image.isNull() || width <= 0) return VZImage();
  // Gives TransparentColumns its byte order; a picture without alpha becomes opaque and so has no
  // separators.
  const QImage rgba = image.image().convertToFormat(QImage::Format_RGBA8888);
  const std::vector<int> separators = TransparentColumns(rgba);
  if (separators.size() != 2) return VZImage();
  const int c = separators[0], b = separators[1];
  const int h = rgba.height();
  // With 21 columns and separators at 10 and 12, the left slice is 10 wide, the middle 1 and the
  // right 8; at width 50 the middle fills 10 to 42.
  const int rightWidth = rgba.width() - b - 1;
  QImage result(width, h, QImage::Format_ARGB32_Premultiplied);
  result.fill(Qt::transparent);
  QPainter painter(&result);
  painter.drawImage(QRectF(0, 0, c, h), rgba, QRectF(0, 0, c, h));
  // When width is too small for both ends the middle gets no width, and the right slice, drawn
  // last, overlaps the left.
  const double middleEnd = std::max<double>(c, width - rightWidth);
  painter.drawImage(QRectF(c, 0, middleEnd - c, h), rgba, QRectF(c + 1, 0, b - c - 1, h));
  painter.drawImage(QRectF(width - rightWidth, 0, rightWidth, h), rgba, QRectF(b + 1, 0, rightWidth, h));
  // The painter must let go of result before it is moved out.
  painter.end();
  return VZImage(std::move(result));
}

VZImage UIImagePlus::imageNamedWithSplit(const QString& name, int width, int height) {
  const VZImage image = imageNamed(name);
  if (image.isNull()) return image;
  if (name.contains(QLatin1String(kSplitMark))) {
    // The height is ignored here, since the slices keep the picture's own.
    return width != 0 ? splitHorizontal(image, width) : VZImage();
  }
  if (width == 0 && height == 0) return VZImage();
  if (width <= 0 || height <= 0) return VZImage();
  return VZImage(image.image().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

VZImage UIImagePlus::createRoundedRectImage(const VZImage& image, const QSize& size) {
  if (image.isNull() || size.isEmpty()) return VZImage();
  QImage result(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage's pixels are uninitialised, and those outside the clip are never painted.
  result.fill(Qt::transparent);
  QPainter painter(&result);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  const QRectF whole(QPointF(0, 0), QSizeF(size));
  addRoundedRectToPath(clip, whole, kRoundedPictureCorner, kRoundedPictureCorner);
  painter.setClipPath(clip);
  image.draw(painter, whole);
  painter.end();
  return VZImage(std::move(result));
}

void addRoundedRectToPath(QPainterPath& path, const QRectF& rect, double cornerWidth, double cornerHeight) {
  if (cornerWidth == 0 || cornerHeight == 0) {
    path.addRect(rect);
    return;
  }
  // A corner value of 5 gives a radius of 10, but only 6 on a side of 12.
  const double rx = std::min(kCornerRadiusUnits * cornerWidth, rect.width() / 2);
  const double ry = std::min(kCornerRadiusUnits * cornerHeight, rect.height() / 2);
  path.addRoundedRect(rect, rx, ry);
}
