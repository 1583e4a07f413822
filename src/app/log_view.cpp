#include "app/log_view.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>

#include "config/affair_analyzer.h"
#include "kit/smart_buffer.h"
#include "kit/vz_file.h"
#include "services/ui_services.h"

namespace {

constexpr char kInitialText[] = "log !!!";
constexpr char kEmptyFileText[] = "file size is 0 !!!";
constexpr char kFindTitle[] = "find result";
constexpr char kNotFoundText[] = "can not find anymore";
constexpr char kLogViewCancelTitle[] = "cancle";
constexpr char kSearchNextTitle[] = "search next";
constexpr int kSearchNextButton = 1;
// The excerpt of a hit starts this many characters before it.
constexpr int kExcerptLead = 30;
constexpr int kTestLineEvery = 10;

}  // namespace

LogView::LogView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  setAttribute(Qt::WA_TranslucentBackground);
  const int w = frame.width();
  const int h = frame.height();
  const int quarter = w / 4;

  clearBtn = MakeButton(QStringLiteral("clear"), 0, 0, quarter);
  returnBtn = MakeButton(QStringLiteral("return"), quarter, 0, quarter);
  stopScrollBtn = MakeButton(QStringLiteral("stopRoll"), 2 * quarter, 0, quarter);
  startAutoScrollBtn = MakeButton(QStringLiteral("startRoll"), 3 * quarter, 0, quarter);

  searchText = new QLineEdit(this);
  searchText->setGeometry(0, kVZLogViewRowHeight, 3 * quarter, kVZLogViewRowHeight);
  searchText->setClearButtonEnabled(false);
  searchText->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  connect(searchText, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(searchText); });
  searchBtn = MakeButton(QStringLiteral("searth"), 3 * quarter, kVZLogViewRowHeight, quarter);

  firstPageBtn = MakeButton(QStringLiteral("FirstPage"), 0, 2 * kVZLogViewRowHeight, quarter);
  frontPageBtn = MakeButton(QStringLiteral("FrontPage"), quarter, 2 * kVZLogViewRowHeight, quarter);
  nextPageBtn = MakeButton(QStringLiteral("NextPage"), 2 * quarter, 2 * kVZLogViewRowHeight, quarter);
  lastPageBtn = MakeButton(QStringLiteral("LastPage"), 3 * quarter, 2 * kVZLogViewRowHeight, quarter);

  // Child widgets are clipped to the viewer, so the text view ends at the viewer's bottom edge.
  m_textView = new QPlainTextEdit(this);
  m_textView->setGeometry(0, 3 * kVZLogViewRowHeight, w, std::max(0, h - 3 * kVZLogViewRowHeight));
  m_textView->setReadOnly(!textViewShouldBeginEditing(m_textView));
  m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));

  m_strText.reserve(1000);
  m_strText = QLatin1String(kInitialText);
  AppendPageBytes(0);
  ReloadTextDataInMainThread();
}

LogView::~LogView() = default;

QPushButton* LogView::MakeButton(const QString& title, int x, int y, int width) {
  auto* button = new QPushButton(title, this);
  button->setGeometry(x, y, width, kVZLogViewRowHeight);
  connect(button, &QPushButton::clicked, this, [this, button] { onClicked(button); });
  return button;
}

QPushButton* LogView::buttonWithTitle(const QString& title) const {
  for (QPushButton* b : {clearBtn, returnBtn, stopScrollBtn, startAutoScrollBtn, searchBtn, firstPageBtn,
                         frontPageBtn, nextPageBtn, lastPageBtn}) {
    if (b->text() == title) return b;
  }
  return nullptr;
}

void LogView::setLog() {
  m_nPageIndex = 0;
  ReadPage(0);
}

void LogView::addToWindow(QWidget* window) {
  if (!window) return;
  if (parentWidget() != window) setParent(window);
  setGeometry(kVZLogViewFrame);
  show();
  raise();
}

void LogView::removeFromSuperview() {
  hide();
  setParent(nullptr);
}

const CVZString8& LogView::getLogFileName() {
  if (!m_pStrLogName) m_pStrLogName = std::make_unique<CVZString8>();
  if (m_pStrLogName->GetLength() == 0) {
    if (CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer()) analyzer->GetLogName(0, *m_pStrLogName);
  }
  return *m_pStrLogName;
}

void LogView::AppendPageBytes(int offset) {
  const CVZString8& name = getLogFileName();
  if (name.GetLength() == 0) return;
  std::unique_ptr<CVZSmartBuffer> page(CVZFile::CreateBufFromFile(name.Ptr(), offset, kVZLogViewPageSize));
  if (!page || page->GetBufferLen() <= 0) return;
  const char* bytes = page->GetBuffer();
  const int n = std::min(page->GetBufferLen(), kVZLogViewPageSize);
  // The page is 8-bit text: a zero byte ends it.
  const int end = static_cast<int>(std::find(bytes, bytes + n, '\0') - bytes);
  m_strText += QString::fromUtf8(bytes, end);
}

void LogView::ReadPage(int index) {
  m_strText.clear();
  AppendPageBytes(index * kVZLogViewPageSize);
  ReloadTextDataInMainThread();
}

long LogView::LogFileSize() {
  const CVZString8& name = getLogFileName();
  if (name.GetLength() == 0) return -1;
  CVZFile file;
  if (!file.Open(name.Ptr(), VZ_OPEN_READ)) return -1;
  const long size = file.GetLength();
  file.Close();
  return size;
}

void LogView::ScrollToTop() {
  m_textView->verticalScrollBar()->setValue(0);
}

void LogView::ScrollToEnd() {
  QScrollBar* bar = m_textView->verticalScrollBar();
  bar->setValue(bar->maximum());
}

void LogView::ReloadTextDataInMainThread() {
  m_textView->setPlainText(m_strText);
  const auto len = static_cast<uint32_t>(m_strText.size());
  curFindRange.length = curFindRange.location <= len ? len - curFindRange.location : 0;
  if (m_bAutoScroll) ScrollToEnd();
}

void LogView::onClicked(QPushButton* button) {
  if (!button) return;
  if (button == clearBtn) {
    m_strText.clear();
    QMetaObject::invokeMethod(
        this, [this] { ReloadTextDataInMainThread(); }, Qt::QueuedConnection);
    const CVZString8& name = getLogFileName();
    if (name.GetLength() > 0) CVZFile::Remove(name.Ptr());
  } else if (button == returnBtn) {
    searchText->clearFocus();
    removeFromSuperview();
  } else if (button == startAutoScrollBtn) {
    m_bAutoScroll = true;
  } else if (button == stopScrollBtn) {
    m_bAutoScroll = false;
  } else if (button == searchBtn) {
    searchWord();
  } else if (button == firstPageBtn) {
    m_nPageIndex = 0;
    ReadPage(0);
  } else if (button == frontPageBtn) {
    m_nPageIndex = std::max(0, m_nPageIndex - 1);
    ReadPage(m_nPageIndex);
    ScrollToEnd();
  } else if (button == nextPageBtn) {
    m_strText.clear();
    const long size = LogFileSize();
    if (size < 0) {
      m_nPageIndex = 0;
      return;
    }
    if (static_cast<long>(m_nPageIndex + 1) * kVZLogViewPageSize < size) ++m_nPageIndex;
    const long offset = std::min(static_cast<long>(m_nPageIndex) * kVZLogViewPageSize, size);
    AppendPageBytes(static_cast<int>(offset));
    ReloadTextDataInMainThread();
    ScrollToTop();
  } else if (button == lastPageBtn) {
    m_strText.clear();
    const long size = LogFileSize();
    if (size < 0) {
      m_nPageIndex = 0;
      return;
    }
    if (size < 1) {
      m_strText = QLatin1String(kEmptyFileText);
      ReloadTextDataInMainThread();
      return;
    }
    m_nPageIndex = static_cast<int>((size - 1) / kVZLogViewPageSize);
    ReadPage(m_nPageIndex);
  }
}

void LogView::searchWord() {
  const QString word = searchText->text();
  if (word.isEmpty()) return;
  const auto len = static_cast<uint32_t>(m_strText.size());
  if (curFindRange.location > len) {
    curFindRange = {0, len};
  } else if (curFindRange.length > len - curFindRange.location) {
    curFindRange.length = len - curFindRange.location;
  }
  const QString scope = m_strText.mid(curFindRange.location, curFindRange.length);
  const qsizetype hit = scope.indexOf(word, 0, Qt::CaseInsensitive);
  IVZUiServices* ui = VZGetUiServices();
  if (hit < 0) {
    ui->ShowAlert(QLatin1String(kFindTitle), QLatin1String(kNotFoundText),
                  {QLatin1String(kLogViewCancelTitle)}, {});
    curFindRange = {0, len};
    return;
  }
  const auto start = static_cast<uint32_t>(curFindRange.location + hit);
  curFindRange.location = start + static_cast<uint32_t>(word.size());
  curFindRange.length = len - curFindRange.location;
  // Every hit is shown, also one near the end of the page.
  const uint32_t from = start > static_cast<uint32_t>(kExcerptLead) ? start - kExcerptLead : start;
  QPointer<LogView> self(this);
  ui->ShowAlert(QLatin1String(kFindTitle), m_strText.mid(from),
                {QLatin1String(kLogViewCancelTitle), QLatin1String(kSearchNextTitle)}, [self](int index) {
                  if (self) self->alertView(index);
                });
}

void LogView::alertView(int buttonIndex) {
  if (buttonIndex == kSearchNextButton) searchWord();
}

bool LogView::textFieldShouldReturn(QLineEdit* field) {
  if (field) field->clearFocus();
  return true;
}

bool LogView::textViewShouldBeginEditing(QObject* view) const {
  return view != m_textView;
}

void LogView::updataView() {
  if (!bShouldUpdata) return;
  ReloadTextDataInMainThread();
  bShouldUpdata = false;
}

void LogView::ScrollInMainThread() {
  QTextCursor cursor = m_textView->textCursor();
  cursor.setPosition(static_cast<int>(std::min<uint32_t>(curFindRange.location, m_strText.size())));
  m_textView->setTextCursor(cursor);
  m_textView->ensureCursorVisible();
}

void LogView::testAddString() {
  ++nCount;
  AddLog(nCount % kTestLineEvery == 0 ? QStringLiteral("abcdefg\r\n") : QStringLiteral("123456768\r\n"));
}
