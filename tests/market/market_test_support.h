// Shared set-up of the market list tests: a real app frame over the assembled bundle (nibs, strings,
// pictures), the components taken from their pages' nibs, table answers written by the server side's
// encoder and read back by the client's decoder, and the request texts as the comm layer holds them.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_test_support.h"
#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "kit/app_paths.h"
#include "kit/smart_buffer.h"
#include "pages/market/market_nib_classes.h"
#include "pages/market/table_base_view.h"
#include "platform/ui/screen.h"
#include "services/ui_services.h"
#include "support/test_paths.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "wire_encode/answer_builder.h"

namespace markettest {

// Colour indexes of the node model for a white page.
constexpr uint8_t kRed = 12, kGreen = 13, kBlack = 8;

struct Row {
  std::u16string name, code, last, rise, change;
  uint8_t colour = kBlack;
};

// rows numbered from first: "股票<n>", code 600<n>, rises alternating up and down.
inline std::vector<Row> NumberedRows(int first, int count) {
  std::vector<Row> rows;
  for (int i = first; i < first + count; ++i) {
    const bool up = i % 2 == 0;
    const std::u16string n = QString::number(i).toStdU16String();
    rows.push_back({u"股票" + n, u"6" + QString::number(i).rightJustified(5, '0').toStdU16String(), u"10.00",
                    up ? u"+1.00%" : u"-1.00%", up ? u"+0.10" : u"-0.10", up ? kRed : kGreen});
  }
  return rows;
}

struct Extras {
  std::vector<std::pair<uint16_t, int32_t>> ints;
};

// A table answer file of the rows: columns 55, 4, 10, 34818, 34821 and any extra column given.
inline std::vector<uint8_t> TableFile(const std::vector<Row>& rows, const Extras& extras, int extraColumn = 0,
                                      const std::vector<std::u16string>& extraTexts = {}) {
  CVZTableFileBuilder b(1, 0);
  for (const auto& e : extras.ints) b.AddHeadInt(e.first, e.second);
  const int name = b.AddField(kFieldTypeText | 55, 24);
  const int code = b.AddField(kFieldTypeText | 4, 16);
  const int last = b.AddField(kFieldTypeText | 10, 16);
  const int rise = b.AddField(kFieldTypeText | 34818, 16);
  const int change = b.AddField(kFieldTypeText | 34821, 16);
  const int extra = extraColumn ? b.AddField(static_cast<uint16_t>(kFieldTypeText | extraColumn), 16) : -1;
  b.SetRecordCount(static_cast<uint32_t>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    b.AddTextCell(name, r.name, kBlack);
    b.AddTextCell(code, r.code, kBlack);
    b.AddTextCell(last, r.last, r.colour);
    b.AddTextCell(rise, r.rise, r.colour);
    b.AddTextCell(change, r.change, r.colour);
    if (extra >= 0) b.AddTextCell(extra, i < extraTexts.size() ? extraTexts[i] : u"", kBlack);
  }
  return b.Build();
}

inline Extras Paging(int total, int first) {
  return Extras{{{34056, total}, {34055, first}}};
}

// The decoded answer of the bytes, alive as long as the holder.
struct Decoded {
  explicit Decoded(const std::vector<uint8_t>& bytes, bool pushed = false)
      : file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())) {
    if (answer()) answer()->SetRealData(pushed ? 1 : 0);
  }
  CVZStuffBaseStruct* answer() const { return file.GetDataReady(); }
  CVZMobileDbFile file;
};

inline QString TextOf(const VZRequestCell* cell) {
  const CVZSmartBuffer* text = cell ? cell->m_pTextPart.get() : nullptr;
  if (!text) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->GetBuffer()), text->GetBufferLen() / 2);
}

class MarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    g_strPackagePath = vztest::BundleDir();
    m_oldUi = VZSetUiServices(&m_ui);
    VZRegisterMarketNibClasses();
  }
  void TearDown() override {
    m_pages.clear();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }

  // The first component of class T on the page of the nib, set up as the page would (page id, inflate).
  template <class T>
  T* Load(const QString& nib, int pageId) {
    VZView* page = QXUIFrameWork::createPageFromXibFile(nib);
    if (!page) return nullptr;
    page->setFrame(QRectF(0, 0, 320, 367));
    m_pages.emplace_back(page);
    page->release();  // the holder keeps it
    T* component = page->findChild<T*>();
    if (!component) return nullptr;
    // As the page factory does for the pages it makes.
    if (auto* view = qobject_cast<PageView*>(page)) {
      view->onFinishInflate();
      view->setPageId(pageId);
    }
    component->setPageId(pageId);
    return component;
  }

  CVZCommunicationManager* Comm() const { return m_frame->GetCommuniManager(); }
  // The text of the last request sent at once.
  QString LastSent() const {
    const int n = Comm()->GetRequestCount();
    return n ? markettest::TextOf(Comm()->GetRequestAt(n - 1)) : QString();
  }
  // The text the component's request would carry, sent at once so that the comm layer holds it (the queue
  // only says how many wait for the page's flush).
  template <class T>
  QString SentTextOf(T* component) {
    // The send queue keeps one request per page, so the count need not grow; the last request is the new one.
    component->requestData(false);
    return LastSent();
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  std::vector<VZRef<VZView>> m_pages;
};

}  // namespace markettest
