// The trading grid over a real app frame: table answers written by the server side's encoder and read
// back by the client's decoder, requests caught at the trading send path, the text handling with a test
// clock, the measured widths, the rest positions, the label pool and touches; the business base's sibling
// search and aligning spaces; the history date head on a fixture subclass.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>

#include <memory>
#include <string>
#include <vector>

#include "app/app_frame.h"
#include "app/frame_test_support.h"
#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "config/setting_vars_proxy.h"
#include "kit/app_paths.h"
#include "kit/vz_time.h"
#include "pages/market/data_grid_layout.h"
#include "platform/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/look.h"
#include "platform/ui/screen.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/test_paths.h"
#include "trade/kit/history_search.h"
#include "trade/kit/trade_business_base.h"
#include "trade/kit/trade_data_grid.h"
#include "trade/kit/trade_request.h"
#include "wire_encode/answer_builder.h"

namespace {

constexpr uint8_t kRed = 12, kBlack = 8;

// Effects of the server texts with a test clock for the one-shot.
class GridEffects : public TradeTextEffects {
 public:
  void SetVariable(const char* name, int value) override {
    log.push_back("var " + std::string(name) + "=" + std::to_string(value));
  }
  void OpenPage(int pageId) override { log.push_back("page " + std::to_string(pageId)); }
  void NeedRequest() override { log.push_back("refresh"); }
  void SetPublicValue(const QString& key, const QString& value) override {
    log.push_back("public " + key.toStdString() + "=" + value.toStdString());
  }
  void ShowTip(const QString& text) override { log.push_back("tip " + text.toStdString()); }
  QString NormalName(const QString& key) override { return "[" + key + "]"; }
  void StartOneShot(int ms, std::function<void()> fn) override { pending.push_back({ms, std::move(fn)}); }
  void Advance(int ms) {
    for (auto it = pending.begin(); it != pending.end();) {
      it->first -= ms;
      if (it->first > 0) {
        ++it;
        continue;
      }
      auto fn = std::move(it->second);
      it = pending.erase(it);
      fn();
    }
  }
  std::vector<std::pair<int, std::function<void()>>> pending;
  std::vector<std::string> log;
};

// A business component that notes what the grid asks of it.
class NotingBusiness : public TradeBusinessBase {
 public:
  using TradeBusinessBase::TradeBusinessBase;
  void dataGridRequest(bool wait) override { requests.push_back(wait); }
  void dataGridDidSelectedRowAtIndex(int row, const QVariantMap& data) override {
    rows.push_back(row);
    lastRow = data;
  }
  std::vector<bool> requests;
  std::vector<int> rows;
  QVariantMap lastRow;
};

struct Column {
  int id;
  std::u16string title;
};

// A table answer of rows first..first+count-1: cell "<id>.<row>", or the text of cell when given.
struct Answer {
  Answer(const std::vector<Column>& columns, int total, int first, int count, bool pushed = false,
         std::function<std::u16string(int, int)> cell = {}) {
    CVZTableFileBuilder b(1, 0);
    b.AddHeadInt(34056, total);
    b.AddHeadInt(34055, first);
    std::vector<int> fields;
    for (const Column& c : columns) {
      fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | c.id), 24));
      b.SetColumnTitle(fields.back(), c.title);
    }
    b.SetRecordCount(static_cast<uint32_t>(count));
    for (int r = first; r < first + count; ++r)
      for (size_t i = 0; i < columns.size(); ++i)
        b.AddTextCell(
            fields[i],
            cell ? cell(columns[i].id, r) : QString("%1.%2").arg(columns[i].id).arg(r).toStdU16String(),
            i == 0 ? kRed : kBlack);
    bytes = b.Build();
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()));
    if (answer()) answer()->SetRealData(pushed ? 1 : 0);
  }
  CVZStuffBaseStruct* answer() const { return file->GetDataReady(); }
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

const std::vector<Column> kThree = {{2103, u"证券名称"}, {2102, u"证券代码"}, {2126, u"申购数量"}};

void FillText(CVZStuffTextStruct& text, int id, unsigned long type, const std::u16string& body) {
  text.SetTextId(id);
  text.SetType(type);
  text.SetStrText(reinterpret_cast<const unsigned short*>(body.data()), static_cast<int>(body.size()));
}

class TradeDataGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    g_strPackagePath = vztest::BundleDir();
    m_oldUi = VZSetUiServices(&m_ui);
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      m_sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    VZSetTradeRequestSink({});
    m_pages.clear();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }

  // A page holding business components and a grid with its setting labels, inflated as a nib would be.
  template <class G = TradeDataGridComponent>
  G* Grid(const QString& rows = "40", const QString& cellHeight = QString(), int businesses = 1) {
    auto page = std::make_unique<VZView>();
    page->setFrame(QRectF(0, 0, 320, 367));
    for (int i = 0; i < businesses; ++i) m_business.push_back(new NotingBusiness(page.get()));
    auto* grid = new G(VZNibDecoding{}, page.get());
    grid->setFrame(QRectF(0, 0, 320, 337));
    auto label = [&](const char* name, const QString& text) {
      auto* l = new QLabel(grid);
      l->setObjectName(name);
      l->setText(text);
    };
    label("_propertyReqRows", rows);
    label("_propertyProtocalId", "7001");
    if (!cellHeight.isNull()) label("_propertyCellHeight", cellHeight);
    grid->setPageId(2613);
    grid->onFinishInflate();
    for (NotingBusiness* b : m_business) b->onFinishInflate();
    m_effects = std::make_shared<GridEffects>();
    grid->setTextEffects(m_effects);
    m_pages.push_back(std::move(page));
    return grid;
  }
  QString Label(TradeDataGridComponent* grid, int row, int column) {
    auto* label = qobject_cast<QLabel*>(VZViewWithTag(grid, VZGridLabelTag(row, column, grid->cellHeight())));
    return label ? label->text() : QStringLiteral("<none>");
  }
  void Text(TradeDataGridComponent* grid, int id, unsigned long type, const std::u16string& body) {
    CVZStuffTextStruct text;
    FillText(text, id, type, body);
    grid->setData(&text);
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  std::vector<std::unique_ptr<VZView>> m_pages;
  std::vector<NotingBusiness*> m_business;
  std::vector<TradeRequest> m_sent;
  std::shared_ptr<GridEffects> m_effects;
};

// ---- arithmetic

TEST(TradeDataGridLayout, WidthsFollowTheTextsAndTheSurplusIsSpread) {
  const QList<double> spread = VZTradeGridSpread({60, 80, 100}, 320);
  ASSERT_EQ(spread.size(), 3);
  EXPECT_NEAR(spread[0], 60 + 80.0 / 3 + 1, 1e-9);
  EXPECT_NEAR(spread[1], 80 + 80.0 / 3 + 1, 1e-9);
  EXPECT_NEAR(spread[2], 100 + 80.0 / 3 + 1, 1e-9);
  EXPECT_EQ(VZTradeGridSpread({200, 200}, 320), (QList<double>{200, 200})) << "no surplus, no change";
  EXPECT_TRUE(VZTradeGridSpread({}, 320).isEmpty());

  // The widest text of a column, its title among them, plus 20; a column without texts takes its title.
  const double title = VZTradeGridTextWidth("证券名称");
  const double longCell = VZTradeGridTextWidth("一个很长很长很长的证券名称");
  ASSERT_GT(longCell, title);
  const QList<double> widths =
      VZTradeGridColumnWidths({"证券名称", "代码"}, {{"短", "一个很长很长很长的证券名称"}, {}}, 0);
  EXPECT_EQ(widths, (QList<double>{longCell + 20, VZTradeGridTextWidth("代码") + 20}));
  EXPECT_LE(VZTradeGridTextWidth(QString(200, QChar(u'宽'))), 320) << "wrapped inside 320";
}

TEST(TradeDataGridLayout, ColumnsRestOnMultiplesOfTheFirstWidthAndArrowsShowMore) {
  struct Case {
    double offset, rest;
  } cases[] = {{110, 80}, {130, 160}, {120, 80}, {160, 160}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(VZGridSnapOnDisappear(c.offset, 80), c.rest) << c.offset;
  EXPECT_EQ(VZTradeGridArrowsAt(0, 6).left, 0.4);
  EXPECT_EQ(VZTradeGridArrowsAt(0, 6).right, 1.0);
  EXPECT_EQ(VZTradeGridArrowsAt(160, 6).left, 1.0);
  EXPECT_EQ(VZTradeGridArrowsAt(160, 6).right, 0.4) << "(160 + 320) / 80 reaches 6 columns";
}

// ---- answers, paging, texts

TEST_F(TradeDataGridTest, AnswersBringTheirColumnsAndPagesTurnOnPulls) {
  TradeDataGridComponent* grid = Grid();
  NotingBusiness* business = m_business.back();
  EXPECT_EQ(grid->delegate(), business);
  EXPECT_EQ(grid->rowcount(), 40);
  EXPECT_EQ(grid->protocalId(), 7001);
  grid->didAppear();
  EXPECT_EQ(business->requests, std::vector<bool>{true});

  // The views come with the first answer, after the page showed.
  m_pages.back()->show();
  Answer first(kThree, 100, 0, 40);
  grid->setData(first.answer());
  EXPECT_TRUE(grid->vLeft()->isVisible());
  EXPECT_TRUE(grid->vTopRight()->isVisible());
  EXPECT_TRUE(VZViewWithTag(grid->vTopLeft(), 0)->isVisible()) << "the first title";
  EXPECT_EQ(grid->arrayPreId(), (QStringList{"2103", "2102", "2126"}));
  EXPECT_EQ(grid->dataSource()->titles, (QStringList{"证券名称", "证券代码", "申购数量"}));
  EXPECT_EQ(Label(grid, 0, 0), "2103.0");
  EXPECT_EQ(Label(grid, 39, 2), "2126.39");
  EXPECT_EQ(grid->cellWidths().size(), 3);
  EXPECT_NEAR(grid->contentWidth(), grid->cellWidths()[0] + grid->cellWidths()[1] + grid->cellWidths()[2],
              1e-9);
  EXPECT_GE(grid->contentWidth(), 320) << "the surplus is spread";
  EXPECT_EQ(grid->vLeft()->frame(), QRectF(0, 40, 320, 297));
  EXPECT_EQ(grid->vLeft()->contentSize().height(), 40 * 40);
  EXPECT_EQ(grid->pageTurner()->downNotice(), "41-80(共100条)");
  EXPECT_TRUE(grid->pageTurner()->upNotice().isEmpty());

  // A pull past the last row asks the delegate for the next page at once.
  QXDataGridScrollView* body = grid->vLeft();
  auto pull = [&](bool up) {
    grid->scrollViewWillBeginDragging(body);
    body->setContentOffset(QPointF(0, up ? body->contentSize().height() - body->height() + 70 : -70));
    grid->scrollViewDidScroll(body);
    grid->scrollViewDidEndDragging(body, true);
  };
  pull(true);
  EXPECT_EQ(business->requests, (std::vector<bool>{true, false}));
  EXPECT_EQ(grid->startrow(), 40);
  Answer second(kThree, 100, 40, 40);
  grid->setData(second.answer());
  EXPECT_EQ(body->contentOffset().y(), 0) << "the new page from its top";
  EXPECT_EQ(grid->pageTurner()->downNotice(), "81-100(共100条)");
  EXPECT_EQ(grid->pageTurner()->upNotice(), "1-40(共100条)");
  pull(true);
  Answer third(kThree, 100, 80, 20);
  grid->setData(third.answer());
  EXPECT_EQ(grid->startrow(), 80);
  EXPECT_TRUE(grid->pageTurner()->downNotice().isEmpty());
  EXPECT_EQ(grid->pageTurner()->upNotice(), "41-80(共100条)");

  // A pushed update redraws the rows but leaves the turner's state, the layout and the offset.
  body->setContentOffset(QPointF(0, 120));
  grid->pageTurner()->setScrollOffsetState(kTurnerBottomPull);
  const QRectF frame = body->frame();
  Answer pushed(kThree, 100, 80, 5, true);
  grid->setData(pushed.answer());
  EXPECT_EQ(Label(grid, 4, 1), "2102.84");
  EXPECT_EQ(Label(grid, 6, 1), " ");
  EXPECT_EQ(body->contentOffset().y(), 120);
  EXPECT_EQ(body->frame(), frame);
  EXPECT_EQ(grid->pageTurner()->scrollOffsetState(), kTurnerBottomPull);

  // Leaving the page starts again at row 0.
  grid->willDisappear();
  EXPECT_EQ(grid->startrow(), 0);
}

// An answer of the shape shown (columns, rows) takes the labels it finds: titles, texts, widths and places
// follow it; an answer of other columns gets labels of its own and none of a column it lacks.
TEST_F(TradeDataGridTest, EachAnswerRetitlesAndReplacesTheLabelsItFinds) {
  TradeDataGridComponent* grid = Grid();
  m_pages.back()->show();
  auto title = [grid](int column) {
    QWidget* holder = column == 0 ? static_cast<QWidget*>(grid->vTopLeft()) : grid->vTopRight();
    for (VZButton* button : holder->findChildren<VZButton*>())
      if (button->tag() == column) return button->title(VZControlState::Normal);
    return QStringLiteral("<none>");
  };
  auto cell = [grid](int row, int column) {
    return qobject_cast<QLabel*>(VZViewWithTag(grid, VZGridLabelTag(row, column, grid->cellHeight())));
  };
  Answer first(kThree, 40, 0, 40);
  grid->setData(first.answer());
  QLabel* kept = cell(7, 2);
  ASSERT_NE(kept, nullptr);
  const QList<double> narrow = grid->cellWidths();

  const std::u16string wide = u"很长很长很长的证券代码";  // within the cell's 12 units
  const std::vector<Column> renamed = {{2103, u"名称"}, {2102, u"代码"}, {2127, u"成交数量"}};
  Answer second(renamed, 40, 0, 40, false,
                [&](int id, int row) { return id == 2102 && row == 3 ? wide : std::u16string(u"1"); });
  grid->setData(second.answer());
  EXPECT_EQ(cell(7, 2), kept) << "the same shape keeps its labels";
  EXPECT_EQ(title(0), "名称");
  EXPECT_EQ(title(2), "成交数量");
  EXPECT_EQ(grid->arrayPreId(), (QStringList{"2103", "2102", "2127"}));
  EXPECT_EQ(Label(grid, 3, 1), QString::fromStdU16String(wide));
  EXPECT_EQ(Label(grid, 39, 2), "1");
  const QList<double> widths = grid->cellWidths();
  ASSERT_EQ(widths.size(), 3);
  EXPECT_GT(widths[1], narrow[1]);
  EXPECT_EQ(widths, VZTradeGridColumnWidths({"名称", "代码", "成交数量"},
                                            {QStringList(40, "1"),
                                             [&] {
                                               QStringList cells(40, "1");
                                               cells[3] = QString::fromStdU16String(wide);
                                               return cells;
                                             }(),
                                             QStringList(40, "1")},
                                            320));
  EXPECT_EQ(cell(7, 1)->geometry(), QRectF(0, 7 * 40, widths[1], 40).toRect());
  EXPECT_EQ(cell(7, 2)->geometry(), QRectF(widths[1], 7 * 40, widths[2], 40).toRect())
      << "the third column after the wider second";
  EXPECT_EQ(grid->vLeftContent()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 40);

  const std::vector<Column> two = {{2103, u"名称"}, {2102, u"代码"}};
  Answer third(two, 40, 0, 40);
  grid->setData(third.answer());
  EXPECT_EQ(cell(7, 2), nullptr) << "no label of a column the answer lacks";
  EXPECT_EQ(title(2), "<none>");
  EXPECT_EQ(Label(grid, 7, 1), "2102.7");
  EXPECT_EQ(grid->vRightContent()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 40);
}

// A later trading grid's fixed columns, narrower than some of their texts.
class FixedColumnsGrid : public TradeDataGridComponent {
 public:
  using TradeDataGridComponent::TradeDataGridComponent;
  void calcCellWidth(const QHash<int, QStringList>&) override { _cellWidthArr = {80, 80, 80}; }
};

TEST_F(TradeDataGridTest, CellsTooNarrowShrinkOrEndWithAnEllipsisAndComeBackWhole) {
  // Rows of 30 points hold one line: a name too wide ends with "…" rather than wrapping.
  auto* grid = Grid<FixedColumnsGrid>("40", "30");
  m_pages.back()->show();
  auto cell = [grid](int row, int column) {
    return qobject_cast<QLabel*>(VZViewWithTag(grid, VZGridLabelTag(row, column, grid->cellHeight())));
  };
  const std::u16string figure = u"123456789012", name = u"很长很长很长的证券名称";
  // Answer 0 puts the long texts at rows 2 and 3, answer 1 at rows 4 and 5; the rest are short.
  auto answer = [&](int shift) {
    return Answer(kThree, 40, 0, 40, false, [&, shift](int id, int row) {
      if (id == 2102 && row == 2 + 2 * shift) return figure;
      if (id == 2126 && row == 3 + 2 * shift) return name;
      return std::u16string(u"12");
    });
  };
  struct Case {
    int row, column;
    bool shrunk, elided;
  };
  for (int shift : {0, 1, 0}) {
    Answer a = answer(shift);
    grid->setData(a.answer());
    const int other = 2 - 2 * shift;
    for (const Case& c : {Case{2 + 2 * shift, 1, true, false}, Case{3 + 2 * shift, 2, false, true},
                          Case{2 + other, 1, false, false}, Case{3 + other, 2, false, false}}) {
      SCOPED_TRACE(testing::Message() << "answer " << shift << " row " << c.row);
      QLabel* label = cell(c.row, c.column);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->font().pixelSize() < kTradeGridFontSize, c.shrunk);
      EXPECT_EQ(label->text().endsWith(u'…'), c.elided);
      EXPECT_EQ(label->wordWrap(), !c.elided);
      if (!c.elided) EXPECT_EQ(label->text(), QString::fromStdU16String(c.shrunk ? figure : u"12"));
      const QFontMetrics metrics(label->font());
      EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width()) << "within its room";
    }
  }
}

TEST_F(TradeDataGridTest, RowsGoToTheDelegateAsDictionariesAndTitlesDoNotSort) {
  TradeDataGridComponent* grid = Grid();
  NotingBusiness* business = m_business.back();
  Answer answer(kThree, 12, 0, 12);
  grid->setData(answer.answer());
  grid->didSelectRowAtIndexEnd(3, grid->vLeft());
  ASSERT_EQ(business->rows, std::vector<int>{3});
  EXPECT_EQ(business->lastRow.value("2102").toString(), "2102.3");
  EXPECT_EQ(business->lastRow.value("2126").toString(), "2126.3");
  grid->didSelectRowAtIndexEnd(12, grid->vLeft());
  EXPECT_EQ(business->rows.size(), 1u) << "a blank row below the answer sends nothing";
  EXPECT_EQ(grid->vLeft()->rowOfTouches({QPointF(10, 95)}), 2);
  EXPECT_EQ(grid->vLeft()->rowOfTouches({QPointF(10, 95), QPointF(40, 20)}), -1) << "two fingers";

  const size_t before = m_sent.size();
  grid->presstitlebuttonDown(VZViewWithTag(grid->vTopLeft(), 0));
  EXPECT_EQ(m_sent.size(), before);
  EXPECT_EQ(business->requests.size(), 0u);
}

TEST_F(TradeDataGridTest, APageOfFortyRowsShowsTwelveAndBlanks) {
  TradeDataGridComponent* grid = Grid();
  Answer answer(kThree, 12, 0, 12);
  grid->setData(answer.answer());
  EXPECT_EQ(Label(grid, 11, 0), "2103.11");
  for (int row : {12, 20, 39}) EXPECT_EQ(Label(grid, row, 1), " ") << row;
  auto ground = [&](int row) {
    auto* label = qobject_cast<QLabel*>(VZViewWithTag(grid, VZGridLabelTag(row, 2, grid->cellHeight())));
    return label ? label->palette().color(QPalette::Window) : QColor();
  };
  EXPECT_EQ(ground(12), QColor(Qt::white));
  EXPECT_EQ(ground(13), QColor::fromRgbF(0.85, 0.85, 0.85));
  EXPECT_EQ(grid->vLeftContent()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 40);
  EXPECT_FALSE(grid->tips()->isVisible());

  // An answer of no rows shows the notice; one without cells leaves it hidden.
  Answer none(kThree, 0, 0, 0);
  grid->setData(none.answer());
  EXPECT_TRUE(grid->tipsAllowed());
  EXPECT_FALSE(grid->tips()->isHidden());
  EXPECT_EQ(grid->tips()->text(), "没有符合条件的证券");
}

TEST_F(TradeDataGridTest, RowHeightsComeFromTheLabelWithinRange) {
  struct Case {
    const char* text;
    double height;
  } cases[] = {{"100", 40}, {"0", 40}, {"30", 30}};
  for (const Case& c : cases) {
    TradeDataGridComponent* grid = Grid("40", c.text);
    Answer answer(kThree, 12, 0, 12);
    grid->setData(answer.answer());
    EXPECT_EQ(grid->cellHeight(), c.height) << c.text;
  }
}

TEST_F(TradeDataGridTest, SidewaysDragsComeToRestOnTheFirstColumnsWidth) {
  TradeDataGridComponent* grid = Grid();
  // Six wide columns so that the columns scroll well past the screen.
  std::vector<Column> six;
  for (int i = 0; i < 6; ++i) six.push_back({2100 + i, u"一个很宽的栏目标题"});
  Answer answer(six, 12, 0, 12);
  grid->setData(answer.answer());
  const double w = grid->getLeftViewCellWidth();
  ASSERT_EQ(grid->cellWidth(), w);
  QXDataGridScrollView* columns = grid->vRight();
  struct Case {
    double past, rest;
  } cases[] = {{30, w}, {w - 30, 2 * w}, {w / 2, w}};
  for (const Case& c : cases) {
    grid->scrollViewWillBeginDragging(columns);
    columns->setContentOffset(QPointF(w + c.past, 0));
    grid->scrollViewDidScroll(columns);
    grid->scrollViewDidEndDragging(columns, false);
    EXPECT_EQ(grid->restOffset(), c.rest) << c.past;
  }
}

TEST_F(TradeDataGridTest, ALostSessionBlanksTheGridShowsTwoTipsAndLogsInAfterTwoSeconds) {
  TradeDataGridComponent* grid = Grid();
  Answer answer(kThree, 12, 0, 12);
  grid->setData(answer.answer());
  Text(grid, 3000, 32, u"交易连接已断开");
  EXPECT_EQ(m_effects->log,
            (std::vector<std::string>{"public isRZRQXYLogin=FALSE", "tip [rzrq_network_disconnect_alert]",
                                      "var WtLogin=0", "tip 交易连接已断开"}));
  EXPECT_TRUE(grid->dataSource()->data.isEmpty());
  EXPECT_FALSE(grid->tips()->isHidden());
  EXPECT_EQ(Label(grid, 0, 0), " ");
  m_effects->log.clear();
  m_effects->Advance(1999);
  EXPECT_TRUE(m_effects->log.empty());
  m_effects->Advance(1);
  EXPECT_EQ(m_effects->log, std::vector<std::string>{"page 2602"});

  struct Case {
    int id;
    unsigned long type;
    std::vector<std::string> log;
  } cases[] = {{3050, 16, {}},
               {3004, 16, {"refresh", "tip 文字"}},
               {3006, 48, {"refresh"}},
               {3051, 16, {"public isRZRQXYLogin=FALSE", "tip [rzrq_network_disconnect_alert]", "tip 文字"}}};
  for (const Case& c : cases) {
    m_effects->log.clear();
    Text(grid, c.id, c.type, u"文字");
    EXPECT_EQ(m_effects->log, c.log) << c.id;
  }
  m_effects->log.clear();
  m_effects->Advance(2000);
  EXPECT_EQ(m_effects->log, std::vector<std::string>{"page 2608"});
}

// The one-shot to the login page keeps its target: it fires though the grid's page went meanwhile.
TEST_F(TradeDataGridTest, TheLoginSwitchFiresAfterTheGridWasReleased) {
  TradeDataGridComponent* grid = Grid();
  grid->setTextEffects(nullptr);
  Text(grid, 3000, 16, u"");
  m_pages.clear();
  EXPECT_TRUE(vztest::PumpUntil([&] {
    for (const QString& call : m_ui.calls)
      if (call.startsWith("GoToPageWithId 2602")) return true;
    return false;
  }));
  int wt = -1;
  QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", wt, "default");
  EXPECT_EQ(wt, 0);
}

TEST_F(TradeDataGridTest, TheGridsOwnTextsFilterParametersAndRefresh) {
  TradeDataGridComponent* grid = Grid();
  grid->didAppear();
  const int id = grid->getDataGridInstanceId();
  ASSERT_NE(id, 0);
  Answer answer(kThree, 100, 40, 40);
  grid->setData(answer.answer());
  ASSERT_EQ(grid->startrow(), 40);

  m_sent.clear();
  VZNotificationCenter::Default().Post("RZRQ_RZBDQCX_Notification", {{"object", QVariantMap{}}});
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].text,
            QString("[%1]\r\nid=7001\r\nreqctrl=5100\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=\r\n"
                    "ctrlid_1=36694\r\nctrlvalue_1=40\r\nctrlid_2=36695\r\nctrlvalue_2=40\r\n")
                .arg(id));
  EXPECT_EQ(m_sent[0].requestType, 0xa0000);
  EXPECT_FALSE(m_sent[0].queue);
  EXPECT_EQ(m_sent[0].instanceId, id);
  VZNotificationCenter::Default().Post("RZRQ_RZBDQCX_Notification",
                                       {{"object", QVariantMap{{"stockCode", "60\r\nid=1"}}}});
  VZNotificationCenter::Default().Post("RZRQ_RZBDQCX_Notification", {{"object", QString("600000")}});
  EXPECT_EQ(m_sent.size(), 1u) << "a code with a line end and an object of another kind send nothing";

  m_sent.clear();
  VZNotificationCenter::Default().Post(
      "RZRQ_ZZLSCX_Notification",
      {{"object", QString("id=8001\r\nctrlcount=5\r\nctrlid_0=1\r\nctrlvalue_0=a\r\n")}});
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].text, QString("[%1]\r\nid=8001\r\nctrlcount=5\r\nctrlid_0=1\r\nctrlvalue_0=a\r\n"
                                    "ctrlid_3=36694\r\nctrlvalue_3=0\r\nctrlid_4=36695\r\nctrlvalue_4=40\r\n")
                                .arg(id))
      << "start row 0 whatever the grid shows";
  VZNotificationCenter::Default().Post(
      "RZRQ_ZZLSCX_Notification",
      {{"object", QVariantMap{{"leftPartText", "id=8002\r\nctrlcount=3\r\n"},
                              {"rightPartText", "ctrlid_2=9\r\nctrlvalue_2=x"}}}});
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_EQ(m_sent[1].text, QString("[%1]\r\nid=8002\r\nctrlcount=3\r\nctrlid_0=36694\r\nctrlvalue_0=40\r\n"
                                    "ctrlid_1=36695\r\nctrlvalue_1=40\r\nctrlid_2=9\r\nctrlvalue_2=x")
                                .arg(id));

  // The refresh text of a page that has one; others send nothing.
  m_sent.clear();
  grid->forceRefresh();
  EXPECT_TRUE(m_sent.empty());
  grid->setPageId(2664);
  grid->forceRefresh();
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].text,
            QString("[%1]\r\nid=7001\r\nctrlcount=3\r\nctrlid_0=36694\r\nctrlvalue_0=40\r\nctrlid_1=36695\r\n"
                    "ctrlvalue_1=40\r\nctrlid_2=36720\r\nctrlvalue_2=1\r\n")
                .arg(id));
  grid->setPageId(2653);
  grid->forceRefresh();
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_TRUE(
      m_sent[1].text.contains("\r\nreqctrl=5113\r\nctrlcount=4\r\nctrlid_0=36647\r\nctrlvalue_0=0\r\n"));
  EXPECT_EQ(
      m_sent[1].text,
      QString("[%1]\r\nid=7001\r\nreqctrl=5113\r\nctrlcount=4\r\nctrlid_0=36647\r\nctrlvalue_0=0\r\n"
              "ctrlid_1=36694\r\nctrlvalue_1=40\r\nctrlid_2=36695\r\nctrlvalue_2=40\r\nctrlid_3=36720\r\n"
              "ctrlvalue_3=1\r\n")
          .arg(id));

  // Once the page went the notifications reach it no more.
  grid->willDisappear();
  grid->didDisappear();
  m_sent.clear();
  VZNotificationCenter::Default().Post("RZRQ_RZBDQCX_Notification", {{"object", QVariantMap{}}});
  VZNotificationCenter::Default().Post("RZRQ_ZZLSCX_Notification", {{"object", QString("id=1\r\n")}});
  EXPECT_TRUE(m_sent.empty());
}

// ---- the business base

TEST_F(TradeDataGridTest, TheLaterBusinessSiblingIsTheDelegateAndKeepsTheLaterGrid) {
  TradeDataGridComponent* grid = Grid("40", QString(), 2);
  ASSERT_EQ(m_business.size(), 2u);
  EXPECT_EQ(grid->delegate(), m_business[1]);
  EXPECT_EQ(m_business[0]->tradeDataGrid(), grid);

  // Two grids beside one business component: it keeps the later, both take it as their delegate.
  VZView* page = m_pages.back().get();
  auto* second = new TradeDataGridComponent(page);
  second->onFinishInflate();
  m_business[1]->onFinishInflate();
  EXPECT_EQ(m_business[1]->tradeDataGrid(), second);
  EXPECT_EQ(second->delegate(), m_business[1]);

  // A business component alone keeps no grid.
  VZView lonely;
  NotingBusiness alone(&lonely);
  alone.onFinishInflate();
  EXPECT_EQ(alone.tradeDataGrid(), nullptr);
  EXPECT_EQ(alone.tradeAction(), nullptr);
}

TEST(TradeBusinessBase, AligningSpaces) {
  EXPECT_FALSE(TradeBusinessBase::generateMutiSpace(0));
  EXPECT_FALSE(TradeBusinessBase::generateMutiSpace(-1));
  EXPECT_FALSE(TradeBusinessBase::generateMutiSpace(100));
  EXPECT_EQ(TradeBusinessBase::generateMutiSpace(1), QString(" "));
  EXPECT_EQ(TradeBusinessBase::generateMutiSpace(99), QString(99, ' '));
}

// ---- the history date head

class FixtureHistory : public HistorySearch {
 public:
  using HistorySearch::HistorySearch;
  void setDates(const QString& start, const QString& end) {
    _startDate = start;
    _endDate = end;
  }
};

TEST_F(TradeDataGridTest, TheHistoryHeadShowsTodayAndChecksTheRange) {
  // 2013-05-06 12:00 UTC.
  CVZScopedTestClock clock(1367841600);
  VZView page;
  FixtureHistory history(VZNibDecoding{}, &page);
  history.onFinishInflate();
  history.setDates("2013-01-01", "2013-02-01");
  history.willAppear();
  EXPECT_EQ(history.startDate(), "2013-05-06");
  EXPECT_EQ(history.endDate(), "2013-05-06");
  auto cellText = [](VZTableView* table) {
    VZTableViewCell* cell = table->dataSource()->cellForRowAtIndexPath(table, VZIndexPath{0, 0});
    const QString text = cell->textLabel()->text();
    delete cell;
    return text;
  };
  EXPECT_EQ(cellText(history.leftTable()), "2013-05-06");
  EXPECT_EQ(cellText(history.rightTable()), "2013-05-06");
  EXPECT_EQ(history.leftTable()->frame(), QRectF(0, 0, 150, 110));
  EXPECT_EQ(history.rightTable()->frame(), QRectF(165, 0, 150, 110));
  EXPECT_EQ(history.searchButton()->normalTitle(), "查询");

  m_ui.calls.clear();
  EXPECT_TRUE(history.isDateValid("2013-05-06", "2013-05-06"));
  EXPECT_TRUE(m_ui.calls.isEmpty());
  EXPECT_FALSE(history.isDateValid("2013-05-07", "2013-05-06"));
  ASSERT_FALSE(m_ui.calls.isEmpty());
  EXPECT_TRUE(m_ui.calls.last().contains("开始时间大于结束时间")) << m_ui.calls.last().toStdString();

  // The base's search sends nothing.
  m_sent.clear();
  history.searchButton()->clicked();
  EXPECT_TRUE(m_sent.empty());
}

TEST_F(TradeDataGridTest, TheHistoryDatesEndBeforeTheirCalendarPicture) {
  VZView page;
  FixtureHistory history(VZNibDecoding{}, &page);
  history.onFinishInflate();
  history.setDates("2026-12-17", "2026-12-17");
  for (VZTableView* table : {history.leftTable(), history.rightTable()}) {
    std::unique_ptr<VZTableViewCell> cell(
        table->dataSource()->cellForRowAtIndexPath(table, VZIndexPath{0, 0}));
    const auto* picture = cell->contentView()->findChild<VZImageView*>();
    ASSERT_NE(picture, nullptr);
    const QLabel* label = cell->textLabel();
    EXPECT_LT(vzlook::kCellMargin + QFontMetricsF(label->font()).horizontalAdvance(label->text()),
              picture->x());
  }
}

}  // namespace
