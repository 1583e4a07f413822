// The platform's controls drawn offscreen on a 320x480 screen: a grouped table, a text field and a
// picker wheel together, and a plain table in edit mode. Set VZTEST_SCREENSHOT_DIR to keep the PNGs.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "platform/ui/picker_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

// One object answers for both the table and the picker, as data source and as delegate, so a test
// wires up a single instance.
class Content : public IVZTableViewDataSource,
                public IVZTableViewDelegate,
                public IVZPickerViewDataSource,
                public IVZPickerViewDelegate {
 public:
  // Sections and row counts are read from here at each call; a test that wants other rows replaces
  // the list before reloadData().
  QList<QStringList> groups{{"行情设置", "交易设置", "关于"}, {"清除缓存"}};
  int numberOfSectionsInTableView(VZTableView*) override { return groups.size(); }
  int numberOfRowsInSection(VZTableView*, int section) override { return groups[section].size(); }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& p) override {
    VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier("cell");
    if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Value1, "cell");
    // A dequeued cell may still carry another row's content, so text, detail and accessory are set
    // every time, even to an empty string or None.
    cell->textLabel()->setText(groups[p.section][p.row]);
    cell->detailTextLabel()->setText(p.row == 0 && p.section == 0 ? "3秒" : QString());
    cell->setAccessoryType(p.section == 0 ? VZTableViewCellAccessory::DisclosureIndicator
                                          : VZTableViewCellAccessory::None);
    return cell;
  }
  QString titleForHeaderInSection(VZTableView*, int section) override { return section ? "" : "系统设置"; }

  int numberOfComponentsInPickerView(VZPickerView*) override { return 2; }
  int numberOfRowsInComponent(VZPickerView*, int component) override { return component ? 4 : 12; }
  QString titleForRow(VZPickerView*, int row, int component) override {
    // Rows count from 0: row 5 of the first wheel reads "6月", and row 1 of the second reads (1 +
    // 1) * 5, "10分钟".
    return component ? QString("%1分钟").arg((row + 1) * 5) : QString("%1月").arg(row + 1);
  }
  // The wheels take 130 + 160 = 290 of the picker's 320 width.
  double widthForComponent(VZPickerView*, int component) override { return component ? 160 : 130; }
};

// Returns the picture whether or not it is saved, so the pixel checks run the same with and
// without the variable set.
QImage Shoot(QWidget& screen, const char* name) {
  screen.show();
  const QImage shot = screen.grab().toImage();
  if (const char* keep = std::getenv("VZTEST_SCREENSHOT_DIR")) shot.save(QString(keep) + "/" + name, "PNG");
  return shot;
}

// Allows each channel to fall up to nine short of 255.
bool IsWhite(const QColor& colour) {
  return colour.red() > 245 && colour.green() > 245 && colour.blue() > 245;
}

TEST(ControlsRenderTest, AGroupedTableATextFieldAndAPickerDrawOnTheScreen) {
  // Declared before the screen so that it is destroyed after it: the table and picker are handed
  // its bare address.
  Content content;
  VZView screen;
  screen.setFrame(QRectF(0, 0, 320, 480));
  auto* table = new VZTableView(VZTableViewStyle::Grouped, &screen);
  // The three controls are stacked without overlap: table 0 to 224, field 228 to 259, picker 264
  // to 480.
  table->setFrame(QRectF(0, 0, 320, 224));
  table->setDataSource(&content);
  table->setDelegate(&content);
  // The rows have to be loaded before one of them can be selected; {0, 1} is the second row of the
  // first group.
  table->reloadData();
  table->selectRowAtIndexPath({0, 1});
  auto* field = new VZTextField(&screen);
  field->setGeometry(10, 228, 300, 31);
  field->setPlaceholderText("交易密码");
  auto* picker = new VZPickerView(&screen);
  picker->setFrame(QRectF(0, 264, 320, 216));
  picker->setDataSource(&content);
  picker->setDelegate(&content);
  picker->reloadAllComponents();
  // The row comes first and the component second: row 5 of wheel 0, then row 1 of wheel 1.
  picker->selectRow(5, 0);
  picker->selectRow(1, 1);

  const QImage shot = Shoot(screen, "controls_grouped_field_picker.png");
  ASSERT_EQ(shot.size(), QSize(320, 480));
  // The striped background left of the groups, white cells inside them, the selected row in blue.
  const QColor background = shot.pixelColor(4, 100);
  EXPECT_LT(background.red(), 220);
  EXPECT_GT(background.blue(), background.red());
  // The first row starts at 46 and rows are 44 high, so this is its middle, y 68; the selected
  // second row is sampled at 112.
  EXPECT_TRUE(IsWhite(shot.pixelColor(200, 46 + 22)));
  const QColor selected = shot.pixelColor(200, 46 + 44 + 22);
  EXPECT_GT(selected.blue(), 200);
  EXPECT_LT(selected.red(), 60);
  // The picker's dark frame and its white wheel below the band.
  const QColor frame = shot.pixelColor(2, 470);
  EXPECT_LT(frame.red() + frame.green() + frame.blue(), 200);
  // The picker's top at 264, plus half its height of 216, plus 60 to get clear of the band in the
  // middle: y 432.
  EXPECT_GT(shot.pixelColor(60, 264 + 108 + 60).red(), 200);
}

TEST(ControlsRenderTest, APlainTableInEditModeShowsItsControls) {
  Content content;
  // A single section, so only the first header title is asked for, and its 22 units push the first
  // row down to y 22.
  content.groups = {{"浦发银行", "中国平安", "贵州茅台", "招商银行"}};
  VZTableView table;
  table.setFrame(QRectF(0, 0, 320, 480));
  table.setDataSource(&content);
  table.setDelegate(&content);
  table.reloadData();
  table.setEditing(true);
  table.show();
  // Taps the delete control of the second row: header 22, one row of 44, half a row of 22, so y
  // 88. This opens the confirmation whose button is sampled below.
  vztest::Finger(&table).Tap(QPointF(18, 22 + 44 + 22));
  // Proves that the tap landed on the intended row before its pixels are judged.
  ASSERT_EQ(table.indexPathForDeleteConfirmation(), (VZIndexPath{0, 1}));
  const QImage shot = Shoot(table, "controls_plain_table_editing.png");
  // The red delete control of a row, and the red "删除" button of the second row.
  const QColor control = shot.pixelColor(18, 22 + 22 - 6);
  EXPECT_GT(control.red(), 180);
  EXPECT_LT(control.green(), 80);
  // The second row's middle is at y 88; the sample sits 8 above it, near the right edge where the
  // button appears.
  const QColor button = shot.pixelColor(300, 22 + 44 + 22 - 8);
  EXPECT_GT(button.red(), 180);
  EXPECT_LT(button.green(), 80);
}

}  // namespace
