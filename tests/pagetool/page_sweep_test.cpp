// The sweep's view of a modal list over the page (a chart's choice of indicator): the list is a place of
// its own, its 取消 the way back and its rows the things to tap, the page under it out of reach; once it is
// gone the page's own things are tapped again. And of lists kept at one place (a segment's siblings): only
// the one in front counts, so its rows keep their list's index when the others are hidden.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

#include "app/main_window.h"
#include "pagetool/page_sweep.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"

namespace {

// The main window as g_vzWindow with a button on its content, and a modal list like a chart's.
struct ModalListScene {
  ModalListScene() : window(QRect(0, 0, 320, 480)) {
    g_vzWindow = &window;
    pageButton = new QPushButton(QStringLiteral("分时量"), window.layers()->layer(VZWindowLevel::Content));
    pageButton->setGeometry(10, 300, 80, 30);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  ~ModalListScene() {
    delete list;
    g_vzWindow = nullptr;
  }
  void showList() {
    // Made apart, then laid on the modal layer and shown, as a chart's list is.
    list = new QWidget;
    list->resize(320, 460);
    list->setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("指标选择"), list);
    title->setGeometry(60, 0, 200, 44);
    auto* cancel = new QPushButton(QStringLiteral("取消"), list);
    cancel->setGeometry(5, 7, 50, 30);
    QObject::connect(cancel, &QPushButton::clicked, list, &QWidget::hide);
    rows = new QTableWidget(2, 1, list);
    rows->setGeometry(0, 44, 320, 416);
    rows->setItem(0, 0, new QTableWidgetItem(QStringLiteral("分时量")));
    rows->setItem(1, 0, new QTableWidgetItem(QStringLiteral("量比")));
    list->setParent(window.layers()->layer(VZWindowLevel::Modal));
    list->show();
  }

  VZUIWindow window;
  QPushButton* pageButton = nullptr;
  QWidget* list = nullptr;
  QTableWidget* rows = nullptr;
};

TEST(PageSweepModalListTest, IsAPlaceOfItsOwnWithItsRowsAndItsWayBack) {
  ModalListScene scene;
  EXPECT_TRUE(VZPageSweep::Here().picker.isEmpty());
  scene.showList();
  const VZPageSweep::Place over = VZPageSweep::Here();
  EXPECT_EQ(over.picker, QStringLiteral("list:指标选择"));
  EXPECT_TRUE(over.Key().endsWith(QStringLiteral("+picker:list:指标选择")));

  const std::vector<VZPageSweep::Target> targets = VZPageSweep::Targets(VZPageSweep::kMaxRowsPerList);
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_TRUE(targets[0].back);
  EXPECT_EQ(targets[0].label, QStringLiteral("取消"));
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(targets[i].kind, QStringLiteral("choice"));
    EXPECT_EQ(targets[i].row, int(i) - 1);
    // The point of the tap lies on the row it names.
    const QPoint inList = scene.rows->viewport()->mapFrom(&scene.window, targets[i].at.toPoint());
    EXPECT_EQ(scene.rows->rowAt(inList.y()), int(i) - 1);
  }
  EXPECT_EQ(targets[1].label, QStringLiteral("分时量"));
  EXPECT_EQ(targets[2].label, QStringLiteral("量比"));
  // The page's button under the list is no target.
  for (const VZPageSweep::Target& t : targets) EXPECT_NE(t.widget.data(), scene.pageButton);

  scene.list->hide();
  EXPECT_TRUE(VZPageSweep::Here().picker.isEmpty());
  const std::vector<VZPageSweep::Target> again = VZPageSweep::Targets(VZPageSweep::kMaxRowsPerList);
  EXPECT_TRUE(std::any_of(again.begin(), again.end(), [&](const VZPageSweep::Target& t) {
    return t.widget.data() == scene.pageButton && t.label == QStringLiteral("分时量");
  }));
}

// A list of one row, laid on the window's content.
VZTableView* OneRowList(QWidget* on, const QString& text) {
  auto* list = new VZTableView(on);
  list->setGeometry(0, 100, 320, 200);
  auto* row = new VZTableViewCell(list);
  row->setGeometry(0, 0, 320, 44);
  auto* label = new QLabel(text, row);
  label->setGeometry(10, 0, 200, 44);
  list->show();
  return list;
}

std::vector<VZPageSweep::Target> Rows() {
  std::vector<VZPageSweep::Target> rows;
  for (const VZPageSweep::Target& t : VZPageSweep::Targets(VZPageSweep::kMaxRowsPerList))
    if (t.list >= 0) rows.push_back(t);
  return rows;
}

TEST(PageSweepListsTest, OnlyTheListInFrontOfItsSiblingsCounts) {
  ModalListScene scene;
  QWidget* content = scene.window.layers()->layer(VZWindowLevel::Content);
  VZTableView* sectors = OneRowList(content, QStringLiteral("国防军工"));
  VZTableView* ranks = OneRowList(content, QStringLiteral("厦门重工"));
  std::vector<VZPageSweep::Target> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].list, 0);
  EXPECT_EQ(rows[0].label, QStringLiteral("厦门重工"));
  // The sibling under it hidden: the row in front keeps its list's index.
  sectors->hide();
  rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].list, 0);
  EXPECT_EQ(rows[0].label, QStringLiteral("厦门重工"));
  delete ranks;
  delete sectors;
}

}  // namespace
