// The set-up the trading grid tests share: the recorded frame (a real app frame, recorded UI services,
// requests caught at the trading send path) with the bundle's qsconfig, table answers written by the comm
// layer's table builder and decoded for real, server texts, pulls past either end, posted notifications and
// the public values, over a page that holds the grid with its setting labels.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ui_public_proxy.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "kit/app_paths.h"
#include "pages/market/data_grid_layout.h"
#include "platform/notification_center.h"
#include "platform/ui/screen.h"
#include "support/test_paths.h"
#include "trade_kit/recorded_frame_fixture.h"
#include "trade_kit/recording_effects.h"
#include "ui/page_view.h"
#include "ui/qs_config_loader.h"
#include "wire_encode/answer_builder.h"

namespace tradetest {

struct TradeGridColumn {
  int id;
  std::u16string title;
};

// A table answer of rows first..first+count-1: cell "<id>.<row>", or cell's text when given; a column
// with an empty title carries none.
struct TradeGridAnswer {
  TradeGridAnswer(const std::vector<TradeGridColumn>& columns, int total, int first, int count,
                  std::function<std::u16string(int, int)> cell = {},
                  std::vector<std::pair<uint16_t, int>> extras = {}, int fieldBytes = 24) {
    CVZTableFileBuilder b(1, 0);
    b.AddHeadInt(34056, total);
    b.AddHeadInt(34055, first);
    for (const auto& [id, value] : extras) b.AddHeadInt(id, value);
    std::vector<int> fields;
    for (const TradeGridColumn& c : columns) {
      fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | c.id), fieldBytes));
      if (!c.title.empty()) b.SetColumnTitle(fields.back(), c.title);
    }
    b.SetRecordCount(static_cast<uint32_t>(count));
    for (int r = first; r < first + count; ++r)
      for (size_t i = 0; i < columns.size(); ++i)
        b.AddTextCell(
            fields[i],
            cell ? cell(columns[i].id, r) : QString("%1.%2").arg(columns[i].id).arg(r).toStdU16String(), 8);
    bytes = b.Build();
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()));
  }
  // The columns of ids, all under one title.
  static std::vector<TradeGridColumn> Titled(const std::vector<int>& ids, const std::u16string& title) {
    std::vector<TradeGridColumn> columns;
    for (int id : ids) columns.push_back({id, title});
    return columns;
  }
  CVZStuffBaseStruct* answer() const { return file->GetDataReady(); }
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

// The server texts' effects as lines: variables, pages, refreshes, tips and alerts.
class TradeGridRecordingEffects : public RecordingEffectsBase {
 public:
  void ShowTip(const QString& text) override { calls << "tip " + text; }
  void ShowAlert(const QString& title, const QString& text) override { calls << title + ": " + text; }
};

using TradeGridLabels = std::vector<std::pair<const char*, QString>>;

template <class Grid, class Effects = TradeGridRecordingEffects>
class TradeGridTest : public RecordedFrameTest {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    g_strPackagePath = vztest::BundleDir();
    RecordedFrameTest::SetUp();
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                               "/bundle/files/qsconfig.plist");
  }
  void TearDown() override {
    VZNotificationCenter::Default().RemoveObservers(&owner);
    delete page;
    RecordedFrameTest::TearDown();
  }

  // A page of pageId holding a new grid at frame with the setting labels (object name, text), inflated
  // with recording effects; shown unless told otherwise. Requests of the set-up are dropped.
  Grid* MakeGrid(int pageId, const QRectF& at, const TradeGridLabels& labels, bool show = true) {
    delete page;
    page = new PageView;
    page->setTag(pageId);
    grid = new Grid(VZNibDecoding{}, page);
    grid->setFrame(at);
    for (const auto& [name, text] : labels) {
      auto* l = new QLabel(grid);
      l->setObjectName(name);
      l->setText(text);
    }
    grid->setPageId(pageId);
    grid->onFinishInflate();
    effects = std::make_shared<Effects>();
    grid->setTextEffects(effects);
    sent.clear();
    if (show) {
      grid->willAppear();
      grid->didAppear();
    }
    return grid;
  }
  QString Id() const { return QString("[%1]\r\n").arg(grid->getInstanceId()); }
  QString Last() const { return sent.empty() ? QString() : sent.back().text; }
  QLabel* LabelAt(int row, int column) const {
    return qobject_cast<QLabel*>(VZViewWithTag(grid, VZGridLabelTag(row, column, grid->cellHeight())));
  }
  QString Label(int row, int column) const {
    QLabel* l = LabelAt(row, column);
    return l ? l->text() : QStringLiteral("<none>");
  }
  // A pushed answer (push) or a direct one.
  void Take(const TradeGridAnswer& answer, bool push = false) {
    answer.answer()->SetRealData(push ? 1 : 0);
    grid->setData(answer.answer());
  }
  void Text(int id, unsigned long type, const std::u16string& body) {
    CVZStuffTextStruct text;
    text.SetTextId(id);
    text.SetType(type);
    text.SetStrText(reinterpret_cast<const unsigned short*>(body.data()), static_cast<int>(body.size()));
    grid->setData(&text);
  }
  // The body pulled past its first row, or past its last.
  void Pull(bool pastLast) {
    QXDataGridScrollView* body = grid->vLeft();
    grid->scrollViewWillBeginDragging(body);
    body->setContentOffset(QPointF(0, pastLast ? body->contentSize().height() - body->height() + 70 : -70));
    grid->scrollViewDidScroll(body);
    grid->scrollViewDidEndDragging(body, true);
  }
  void Post(const char* name, const QVariant& object) {
    VZNotificationCenter::Default().Post(QLatin1String(name),
                                         {{QLatin1String(kVZNotificationObjectKey), object}});
  }
  // The objects posted under name from now on.
  QVariantList& Watch(const char* name) {
    QVariantList* list = &posts[name];
    VZNotificationCenter::Default().AddObserver(QLatin1String(name), &owner,
                                                [list](const QString&, const QVariantMap& info) {
                                                  list->append(info.value(kVZNotificationObjectKey));
                                                });
    return *list;
  }
  QString Public(const char* key) const {
    return QX_UI_Public_Proxy::GetPublicValue(QLatin1String(key)).toString();
  }

  std::shared_ptr<Effects> effects;
  std::map<std::string, QVariantList> posts;
  QObject owner;
  PageView* page = nullptr;
  Grid* grid = nullptr;
};

}  // namespace tradetest
