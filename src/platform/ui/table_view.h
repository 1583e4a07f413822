// VZTableView: a scrolling list of rows in sections, filled by a data source and told of taps through a
// delegate. Only the cells of rows on screen exist as subviews: a cell that scrolls off goes to a reuse
// queue under its reuse identifier, from which the data source takes it back with
// dequeueReusableCellWithIdentifier. A tap selects a row (the previous one is deselected); in edit mode
// rows show a delete control that brings up a "删除" button, and movable rows a grip to drag them by.
// The plain style runs rows edge to edge under bar headers; the grouped style draws each section as a
// rounded group on a striped background.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"

struct VZIndexPath {
  int section = -1;
  int row = -1;
  bool isValid() const { return section >= 0 && row >= 0; }
  friend bool operator==(const VZIndexPath&, const VZIndexPath&) = default;
  friend bool operator<(const VZIndexPath& a, const VZIndexPath& b) {
    return a.section != b.section ? a.section < b.section : a.row < b.row;
  }
};

enum class VZTableViewStyle { Plain, Grouped };
enum class VZTableViewCellEditingStyle { None, Delete, Insert };
enum class VZTableViewScrollPosition { None, Top, Middle, Bottom };

class VZTableView;

class IVZTableViewDataSource {
 public:
  virtual ~IVZTableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(VZTableView*) { return 1; }
  virtual int numberOfRowsInSection(VZTableView* table, int section) = 0;
  // A cell from dequeueReusableCellWithIdentifier or a new one; the table takes it.
  virtual VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) = 0;
  // A null string: no header (or footer) title.
  virtual QString titleForHeaderInSection(VZTableView*, int) { return QString(); }
  virtual QString titleForFooterInSection(VZTableView*, int) { return QString(); }
  virtual bool canEditRowAtIndexPath(VZTableView*, const VZIndexPath&) { return true; }
  virtual bool canMoveRowAtIndexPath(VZTableView*, const VZIndexPath&) { return false; }
  // The user confirmed the delete of the row; the data source drops it and tells the table
  // (deleteRowsAtIndexPaths or reloadData).
  virtual void commitEditingStyle(VZTableView*, VZTableViewCellEditingStyle, const VZIndexPath&) {}
  // The user dragged a row to another place; the data source moves it in its own model.
  virtual void moveRowAtIndexPath(VZTableView*, const VZIndexPath& /*from*/, const VZIndexPath& /*to*/) {}
  // The titles of the index beside a plain table (none: no index), and the section a touched title
  // scrolls to (a section out of range scrolls nowhere).
  virtual QStringList sectionIndexTitlesForTableView(VZTableView*) { return {}; }
  virtual int sectionForSectionIndexTitle(VZTableView*, const QString& /*title*/, int index) { return index; }
};

// Negative heights and null views mean "not answered": the table's own values apply.
class IVZTableViewDelegate : public IVZScrollViewDelegate {
 public:
  virtual double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) { return -1; }
  virtual double heightForHeaderInSection(VZTableView*, int) { return -1; }
  virtual double heightForFooterInSection(VZTableView*, int) { return -1; }
  // A view the table takes and shows in place of the title.
  virtual QWidget* viewForHeaderInSection(VZTableView*, int) { return nullptr; }
  virtual QWidget* viewForFooterInSection(VZTableView*, int) { return nullptr; }
  virtual void willDisplayCell(VZTableView*, VZTableViewCell*, const VZIndexPath&) {}
  // The row to select instead; an invalid path selects nothing.
  virtual VZIndexPath willSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
    return indexPath;
  }
  virtual void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath&) {}
  virtual void didDeselectRowAtIndexPath(VZTableView*, const VZIndexPath&) {}
  virtual VZTableViewCellEditingStyle editingStyleForRowAtIndexPath(VZTableView*, const VZIndexPath&) {
    return VZTableViewCellEditingStyle::Delete;
  }
  // Where a dragged row lands; an invalid path leaves it where it was.
  virtual VZIndexPath targetIndexPathForMoveFromRowAtIndexPath(VZTableView*, const VZIndexPath& /*from*/,
                                                               const VZIndexPath& proposed) {
    return proposed;
  }
};

class VZTableView : public VZScrollView {
  Q_OBJECT
  Q_PROPERTY(int style READ styleValue WRITE setStyleValue)
  Q_PROPERTY(double rowHeight READ rowHeight WRITE setRowHeight)

 public:
  explicit VZTableView(QWidget* parent = nullptr);
  VZTableView(VZTableViewStyle style, QWidget* parent = nullptr);
  ~VZTableView() override;

  VZTableViewStyle style() const { return m_style; }
  // Borrowed; an owner that goes first clears them.
  void setDataSource(IVZTableViewDataSource* dataSource) { m_dataSource = dataSource; }
  IVZTableViewDataSource* dataSource() const { return m_dataSource; }
  void setDelegate(IVZTableViewDelegate* delegate);
  IVZTableViewDelegate* delegate() const { return m_tableDelegate; }

  double rowHeight() const { return m_rowHeight; }
  void setRowHeight(double height) { m_rowHeight = height; }

  // Asks the data source again for everything and shows it; the offset stays (within the new content)
  // and the selection goes.
  void reloadData();
  // The data source changed these rows already; the table shows the change (without animation).
  void insertRowsAtIndexPaths(const QList<VZIndexPath>& indexPaths);
  void deleteRowsAtIndexPaths(const QList<VZIndexPath>& indexPaths);

  VZTableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);
  int numberOfSections() const { return m_sections.size(); }
  int numberOfRowsInSection(int section) const;
  // The cell of a row on screen, or null.
  VZTableViewCell* cellForRowAtIndexPath(const VZIndexPath& indexPath) const;
  QList<VZTableViewCell*> visibleCells() const;
  QList<VZIndexPath> indexPathsForVisibleRows() const;
  VZIndexPath indexPathForCell(const VZTableViewCell* cell) const;
  // The row under a point of the content (the offset added), or an invalid path.
  VZIndexPath indexPathForRowAtPoint(const QPointF& contentPoint) const;
  // The row's rectangle in the content.
  QRectF rectForRowAtIndexPath(const VZIndexPath& indexPath) const;
  QRectF rectForHeaderInSection(int section) const;

  // Programmatic selection tells the delegate nothing.
  void selectRowAtIndexPath(const VZIndexPath& indexPath, bool animated = false,
                            VZTableViewScrollPosition position = VZTableViewScrollPosition::None);
  void deselectRowAtIndexPath(const VZIndexPath& indexPath, bool animated = false);
  VZIndexPath indexPathForSelectedRow() const { return m_selected; }
  void setAllowsSelection(bool on) { m_bAllowsSelection = on; }
  void setAllowsSelectionDuringEditing(bool on) { m_bAllowsSelectionDuringEditing = on; }
  void scrollToRowAtIndexPath(const VZIndexPath& indexPath, VZTableViewScrollPosition position,
                              bool animated);

  bool isEditing() const { return m_bEditing; }
  void setEditing(bool editing, bool animated = false);
  // The index beside the table: its titles since the last reload, and a touch on the title at index
  // (as the strip along the right edge does).
  QStringList sectionIndexTitles() const { return m_indexTitles; }
  void touchSectionIndex(int index);
  // Scrolls the section's header (or its first row) to the top.
  void scrollToSection(int section, bool animated);
  // The row whose "删除" button shows, or an invalid path.
  VZIndexPath indexPathForDeleteConfirmation() const { return m_confirming; }

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  void contentOffsetChanged() override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Section {
    double top = 0;
    double header = 0;
    double footer = 0;
    QList<double> rowTops;
    QList<double> rowHeights;
    double bottom() const;
  };

  int styleValue() const { return static_cast<int>(m_style); }
  void setStyleValue(int style) { m_style = style ? VZTableViewStyle::Grouped : VZTableViewStyle::Plain; }
  void relayout();
  void tile();
  void tileSupplements();
  QWidget* makeSupplement(int section, bool header);
  void recycle(VZTableViewCell* cell);
  void discard(QWidget* view);
  void configure(VZTableViewCell* cell, const VZIndexPath& indexPath);
  double cellX() const;
  double cellWidth() const;
  bool validPath(const VZIndexPath& indexPath) const;
  void tap(const QPointF& point);
  void selectByUser(const VZIndexPath& indexPath);
  bool beginMove(const QPointF& point);
  void endMove(const QPointF& point);
  VZIndexPath proposedMoveTarget(const QPointF& point) const;
  VZTableViewCellEditingStyle editingStyleOf(const VZIndexPath& indexPath) const;
  bool canMove(const VZIndexPath& indexPath) const;

  void placeIndex();

  VZTableViewStyle m_style = VZTableViewStyle::Plain;
  QStringList m_indexTitles;
  QWidget* m_index = nullptr;
  IVZTableViewDataSource* m_dataSource = nullptr;
  IVZTableViewDelegate* m_tableDelegate = nullptr;
  double m_rowHeight;
  QList<Section> m_sections;
  QMap<VZIndexPath, VZTableViewCell*> m_visible;
  QHash<QString, QList<VZTableViewCell*>> m_reuse;
  // Section header and footer views on screen, by section; a footer's key is -1 - section.
  QMap<int, QPointer<QWidget>> m_supplements;
  VZIndexPath m_selected;
  VZIndexPath m_confirming;
  bool m_bAllowsSelection = true;
  bool m_bAllowsSelectionDuringEditing = false;
  bool m_bEditing = false;
  bool m_bTapping = false;
  QPointF m_touchStart;
  VZIndexPath m_moving;
  double m_moveGrab = 0;
};
