// Nib loading: a nib is a Qt Designer .ui file whose widget classes are the app's own, made by name
// through a class registry. A nib holds one or more top-level objects: a root of class "VZNibObjects"
// holds them as its children in order, any other root is the nib's only object. Objects marked as not a
// view (navigation items, bar items) may sit among them. After loading, every VZView of the nib is told
// awakeFromNib with the loaded nib, so it can take its outlets (found by object name); signal-to-slot
// connections written in the nib connect to the slots of the app's classes.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// The class name of the root that only holds the nib's top-level objects.
inline constexpr const char* kVZNibObjectsClass = "VZNibObjects";
// Nib files: "<name>.ui", and "<name>_iPhone5.ui" for 568-point-tall screens.
inline constexpr const char* kVZNibSuffix = ".ui";
inline constexpr const char* kVZNibTallVariant = "_iPhone5";

// Makes one object of a registered class for a nib; parent may be null.
using VZNibClassMaker = std::function<QWidget*(QWidget* parent)>;

// The maker of a class constructed with its parent only.
template <class T>
VZNibClassMaker VZNibMakerOf() {
  return [](QWidget* parent) -> QWidget* { return new T(parent); };
}

class VZNibClassRegistry {
 public:
  // Registering a name again replaces its maker.
  static void Register(const QString& className, VZNibClassMaker maker);
  static bool IsRegistered(const QString& className);
  static QWidget* Make(const QString& className, QWidget* parent);
};

// The top-level objects of one loaded nib. Objects nobody took (by Take or by giving them a parent) are
// freed with it, unless a holder retains them.
class VZNib {
 public:
  // Loads the file; null after a logged assertion when the file cannot be read or parsed, names a class
  // that is neither registered nor a Qt widget, or holds no object.
  static std::unique_ptr<VZNib> Load(const QString& path);
  ~VZNib();
  VZNib(const VZNib&) = delete;
  VZNib& operator=(const VZNib&) = delete;

  int count() const { return m_objects.size(); }
  QWidget* object(int index) const;
  // The object is the caller's from now on.
  QWidget* Take(int index);
  // The first object named name, among the top-level objects and their descendants.
  QWidget* Find(const QString& name) const;
  template <class T>
  T* Find(const QString& name) const {
    return qobject_cast<T*>(Find(name));
  }
  // Tells every VZView of the nib awakeFromNib, top-level objects first.
  void Awake();

 private:
  VZNib() = default;
  QList<QPointer<QWidget>> m_objects;
  QList<bool> m_taken;
};

// A view that takes its outlets when its nib has been loaded.
class IVZNibAwaking {
 public:
  virtual ~IVZNibAwaking() = default;
  virtual void awakeFromNib(const VZNib& nib) = 0;
};

// The value of a hidden "key=value" label below root (the first in pre-order), or a null string.
QString VZHiddenLabelValue(QWidget* root, const QString& key);
