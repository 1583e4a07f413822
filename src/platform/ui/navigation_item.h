// The navigation item a page's nib supplies: the title, the title view and the bar button items a view
// controller copies into its navigation bar. Items are objects of the nib, not views: they are never
// shown themselves. In a nib the title view and the buttons are children of the item named
// "titleView", "leftBarButtonItem", "rightBarButtonItem" and "backBarButtonItem".
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/ui/nib.h"

// A button of the navigation bar: a title, or a picture by bundle name, and the action of its taps.
class VZBarButtonItem : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)
  Q_PROPERTY(QString image READ image WRITE setImage)

 public:
  explicit VZBarButtonItem(QWidget* parent = nullptr);
  VZBarButtonItem(const QString& title, QWidget* parent = nullptr);

  QString title() const { return m_title; }
  void setTitle(const QString& title) { m_title = title; }
  QString image() const { return m_image; }
  void setImage(const QString& image) { m_image = image; }
  // A view shown in place of the button (the item keeps it, hidden until a bar shows it).
  QWidget* customView() const { return m_customView; }
  void setCustomView(QWidget* view);

 signals:
  // The bar's button for this item was tapped.
  void triggered();
  // setEnabled on the item: the bar's button follows.
  void enabledChanged(bool enabled);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QString m_title;
  QString m_image;
  QPointer<QWidget> m_customView;
};

class VZNavigationItem : public QWidget, public IVZNibAwaking {
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)

 public:
  explicit VZNavigationItem(QWidget* parent = nullptr);

  QString title() const { return m_title; }
  void setTitle(const QString& title) { m_title = title; }
  // The item keeps the views it is given as its children (hidden until a bar shows them).
  QWidget* titleView() const { return m_titleView; }
  void setTitleView(QWidget* view);
  VZBarButtonItem* leftBarButtonItem() const { return m_left; }
  void setLeftBarButtonItem(VZBarButtonItem* item);
  VZBarButtonItem* rightBarButtonItem() const { return m_right; }
  void setRightBarButtonItem(VZBarButtonItem* item);
  // The title the back button to this item shows while a later item is on top (null: the title).
  VZBarButtonItem* backBarButtonItem() const { return m_back; }
  void setBackBarButtonItem(VZBarButtonItem* item);

  // Takes the named children the nib gave it.
  void awakeFromNib(const VZNib& nib) override;

 private:
  QString m_title;
  QPointer<QWidget> m_titleView;
  QPointer<VZBarButtonItem> m_left;
  QPointer<VZBarButtonItem> m_right;
  QPointer<VZBarButtonItem> m_back;
};
