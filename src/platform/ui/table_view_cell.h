// VZTableViewCell: one row of a table view. It shows a text label, a detail label and an image laid out
// by its style, an accessory at the right, and a content view for custom subviews; cells made from a
// nib hold their subviews directly. A table reuses cells by their reuse identifier.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

class QPainter;

#include "platform/ui/view.h"

enum class VZTableViewCellStyle {
  Default,   // text label at the left, image before it
  Value1,    // text at the left, detail right-aligned at the right
  Value2,    // small blue detail-coloured title, then the text
  Subtitle,  // text above a smaller grey detail
};

enum class VZTableViewCellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

// Where a cell of a grouped table sits in its group; it rounds the group's corners by it.
enum class VZCellGroupPosition { Plain, Single, Top, Middle, Bottom };

class VZTableViewCell : public VZView {
  Q_OBJECT
  Q_PROPERTY(QString reuseIdentifier READ reuseIdentifier WRITE setReuseIdentifier)

 public:
  explicit VZTableViewCell(QWidget* parent = nullptr);
  VZTableViewCell(VZTableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  VZTableViewCellStyle style() const { return m_style; }
  QString reuseIdentifier() const { return m_reuseIdentifier; }
  void setReuseIdentifier(const QString& identifier) { m_reuseIdentifier = identifier; }

  QLabel* textLabel() const { return m_text; }
  QLabel* detailTextLabel() const { return m_detail; }
  QLabel* imageView() const { return m_image; }
  VZView* contentView() const { return m_content; }

  VZTableViewCellAccessory accessoryType() const { return m_accessory; }
  void setAccessoryType(VZTableViewCellAccessory accessory);
  // A custom accessory in place of the type's; the cell takes it.
  void setAccessoryView(QWidget* view);
  QWidget* accessoryView() const { return m_accessoryView; }

  bool isSelected() const { return m_bSelected; }
  virtual void setSelected(bool selected, bool animated = false);
  // Off: a selected row keeps its look (no selection colour).
  void setShowsSelectionColour(bool shows);
  bool showsSelectionColour() const { return m_bSelectionColour; }
  bool isEditing() const { return m_bEditing; }
  // Set by the table: an editing cell shows the delete control at the left (and makes room for it) and
  // the reorder control at the right as the row allows.
  void setEditing(bool editing, bool showsDelete, bool showsReorder);
  // The "删除" button a tap on the delete control brings up.
  void setShowsDeleteConfirmation(bool shows);
  bool showsDeleteConfirmation() const { return m_bConfirmDelete; }
  // Where the controls are, in the cell's own points (empty when not shown).
  QRectF deleteControlRect() const;
  QRectF deleteConfirmationRect() const;
  QRectF reorderControlRect() const;
  // Called by the table before it hands the cell out again from its reuse queue: the cell's text fields
  // come back empty and its switches off, all enabled, so a row shows nothing of the row the cell showed
  // before. A cell with state of its own resets it too; the data source sets what its row holds.
  virtual void prepareForReuse();

  // Where the accessory sits in the cell (empty without one): custom subviews end left of it.
  QRectF accessoryRect() const;

  void setGroupPosition(VZCellGroupPosition position);
  VZCellGroupPosition groupPosition() const { return m_position; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void layoutLabels();
  void paintEditingControls(QPainter& painter);
  void placeConfirmButton();

  VZTableViewCellStyle m_style = VZTableViewCellStyle::Default;
  QString m_reuseIdentifier;
  VZView* m_content = nullptr;
  QLabel* m_text = nullptr;
  QLabel* m_detail = nullptr;
  QLabel* m_image = nullptr;
  QPointer<QWidget> m_accessoryView;
  // The "删除" button, over the row's own fields while it shows.
  QWidget* m_confirmButton = nullptr;
  VZTableViewCellAccessory m_accessory = VZTableViewCellAccessory::None;
  VZCellGroupPosition m_position = VZCellGroupPosition::Plain;
  bool m_bSelected = false;
  bool m_bEditing = false;
  bool m_bDeleteControl = false;
  bool m_bReorderControl = false;
  bool m_bConfirmDelete = false;
  bool m_bSelectionColour = true;
};
