// VZImageView: a view that shows one picture filling its bounds (stretched as the picture says).
#pragma once

#include "platform/ui/image.h"
#include "platform/ui/view.h"

class VZImageView : public VZView {
  Q_OBJECT
  // A layout names its picture by the bundle file's name.
  Q_PROPERTY(QString image READ imageName WRITE setImageName)

 public:
  explicit VZImageView(QWidget* parent = nullptr);
  // A view of the picture's size at the origin.
  explicit VZImageView(const VZImage& image, QWidget* parent = nullptr);

  const VZImage& image() const { return m_image; }
  void setImage(const VZImage& image);
  QString imageName() const { return m_imageName; }
  void setImageName(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  VZImage m_image;
  QString m_imageName;
};
