/*
 * Holds what the transfer forms share: the state of their rows, the sending of texts, the
 * confirmation panel and the filling of cells. m_config.rows, m_flags and m_values run in
 * parallel, so one index names a row's description, visibility and value. Typed text enters
 * through setCellContent, and cell buttons call transForm or reSearch, which lead to sendText.
 * Confirmation texts come back through the rows of confirmRows to showConfirm, and closeConfirm
 * takes the panel back.
 */
#include "trade/transfer_form/transfer_form.h"

#include <QLabel>
#include <QSignalBlocker>

#include "comm/answer_structs.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "trade/kit/trade_request.h"
#include "trade/transfer_form/bank_form_steps.h"
#include "ui/common_process.h"

TransferForm::TransferForm(TransferFormConfig config, QWidget* parent)
    : CompView(parent), m_config(std::move(config)) {
  setUp();
}

TransferForm::TransferForm(TransferFormConfig config, VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_config(std::move(config)) {
  setUp();
}

void TransferForm::setUp() {
  // Sized to the configuration before anything indexes it; all values start unset.
  m_values.resize(m_config.rows.size());
  showAllRows();
  if (!m_config.keepsConfirmTexts) return;
  QVariantList own;
  for (int id : m_config.confirmTextIds) own << id;
  setProperty(kVZKeepsTextIdsProperty, own);
}

TransferForm::~TransferForm() {
  // The table and the panel must not call back into a destroyed form. The panel may be in the
  // pop-up at this moment, outside the form's children.
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
  if (_tradeConfirm) _tradeConfirm->setDelegate(nullptr);
  dropValues();
}

void TransferForm::willAppear() {
  CompView::willAppear();
  const VZPageData& data = getPageData();
  // Returning with the same page data keeps the scroll position; new data, or none, moves the
  // table to the top. If the remembered data has gone, lock() gives null, which also counts as
  // opened anew.
  const bool openedAnew = !data || m_openedWith.lock() != data;
  m_openedWith = data;
  if (VZTableView* t = table(); t && openedAnew) t->setContentOffset(QPointF(0, 0));
}

void TransferForm::awakeFromNib(const VZNib& nib) {
  _table = nib.Find<VZTableView>(QStringLiteral("_table"));
  // A panel already given to the form takes precedence over the nib's.
  if (!_tradeConfirm) _tradeConfirm = nib.Find<TradeConfirm>(QStringLiteral("_tradeConfirm"));
}

VZTableView* TransferForm::table() const {
  return VZBankFormTable(this, _table);
}

void TransferForm::reloadData() {
  VZBankReloadTables(this);
}

// Rows and values.

int TransferForm::rowOfTag(int tag) const {
  for (size_t i = 0; i < m_config.rows.size(); ++i)
    if (m_config.rows[i].entry != TransferEntry::Button && m_config.rows[i].tag == tag) return int(i);
  return -1;
}

int TransferForm::rowOfCtrl(int ctrl) const {
  for (size_t i = 0; i < m_config.rows.size(); ++i)
    if (m_config.rows[i].entry != TransferEntry::Button && m_config.rows[i].ctrl == ctrl) return int(i);
  return -1;
}

int TransferForm::rowOf(TransferGroup group, TransferEntry entry) const {
  for (size_t i = 0; i < m_config.rows.size(); ++i)
    if (m_config.rows[i].group == group && m_config.rows[i].entry == entry) return int(i);
  return -1;
}

void TransferForm::showAllRows() {
  m_flags = QVector<bool>(int(m_config.rows.size()), true);
}

void TransferForm::hideRow(int row) {
  if (row >= 0 && row < m_flags.size()) m_flags[row] = false;
}

// Overwrites the characters before letting them go, and leaves the value unset. emptyValue goes
// one step further and leaves it set but empty, which sendPairs can tell apart.
void TransferForm::dropValue(int row) {
  std::optional<QString>& v = m_values[size_t(row)];
  if (v) v->fill(QChar(0));
  v.reset();
}

void TransferForm::dropValues() {
  for (size_t i = 0; i < m_values.size(); ++i) dropValue(int(i));
}

void TransferForm::emptyValue(int row) {
  dropValue(row);
  m_values[size_t(row)] = QString(QLatin1String(""));
}

void TransferForm::setCellContent(const QString& text, int cellTag) {
  const int row = rowOfTag(cellTag);
  if (row < 0) return;
  const TransferEntry entry = m_config.rows[size_t(row)].entry;
  // Only typed rows take text from a cell; a shown amount comes from the server and must not be
  // replaced here.
  if (entry != TransferEntry::Secure && entry != TransferEntry::Plain) return;
  dropValue(row);
  m_values[size_t(row)] = text;
}

void TransferForm::setPickerSelected(const QString& text) {
  // Null text is ignored, but empty text clears the title. The title is stored as well as shown,
  // so that a cell handed out later gets it too.
  if (text.isNull()) return;
  _bankTitle = text;
  if (_titleCell && _titleCell->textLabel()) _titleCell->textLabel()->setText(text);
}

QString TransferForm::shownAmount(const QString& text) {
  QString out = text;
  const qsizetype br = out.indexOf(QLatin1Char('\n'));
  // Drops a first line that has text and keeps the next: "A\n100\nB" gives "100", and "100" stays
  // "100". A break at position 0 is not skipped, so "\n5" gives an empty text, where
  // afterFirstLine gives "5".
  if (br >= 1) out = out.mid(br + 1);
  const qsizetype next = out.indexOf(QLatin1Char('\n'));
  return next >= 0 ? out.left(next) : out;
}

QString TransferForm::afterFirstLine(const QString& text) {
  QString out = text;
  const qsizetype br = out.indexOf(QLatin1Char('\n'));
  if (br >= 0) out = out.mid(br + 1);
  const qsizetype next = out.indexOf(QLatin1Char('\n'));
  return next >= 0 ? out.left(next) : out;
}

// Requests and the confirmation.

void TransferForm::sendText(const QString& text, bool queue) {
  if (!m_config.deviceLine) {
    VZBankSendText(*this, text, queue);
    return;
  }
  // The device line goes after the text's last line.
  std::optional<QString> written = VZRequestText::Lines().lines(text).lines(VZTradeDeviceLine()).text();
  if (!written) return;
  VZBankSendText(*this, *written, queue);
  // It may hold a password, as the caller's text did.
  written->fill(QChar(0));
}

void TransferForm::sendLookup(bool queue) {
  if (std::optional<QString> text = VZRequestText(getInstanceId(), m_config.requestId).text())
    sendText(*text, queue);
}

std::vector<TradeTextRow> TransferForm::confirmRows() {
  std::vector<TradeTextRow> rows;
  // The callback holds this, so a handler built from these rows must not outlive the form.
  // showConfirm is virtual, so a derived form's own version runs.
  for (int id : m_config.confirmTextIds)
    rows.push_back(VZTradeConfirmRow(id, [this](CVZStuffTextStruct& text) { showConfirm(text); }));
  return rows;
}

void TransferForm::showConfirm(CVZStuffTextStruct& text) {
  VZBankShowConfirm(_tradeConfirm, text.GetStrText(), this);
}

void TransferForm::closeConfirm() {
  VZBankTakeBackConfirm(this, _tradeConfirm);
}

void TransferForm::didSumbitCancel() {
  closeConfirm();
}

// Cells.

BankSecText* TransferForm::textCell(VZTableView* table, int row, const char* nib,
                                    const std::optional<QString>& text) {
  const TransferRow& r = m_config.rows[size_t(row)];
  auto* cell = VZBankCell<BankSecText>(table, kCellBtcText, nib, __FILE__, __LINE__);
  if (!cell) return nullptr;
  if (cell->label()) cell->label()->setText(QString::fromUtf8(r.caption));
  cell->setTag(r.tag);
  cell->setDelegate(this);
  VZTextField* field = cell->inputText();
  if (!field) return cell;
  // Every hand-out sets the text and the entry: a reused row never shows another row's password.
  const QSignalBlocker quiet(field);
  field->setSecureTextEntry(r.entry == TransferEntry::Secure);
  // The amount refuses what is not an amount of money; the passwords take what is typed. The nib's keys
  // stay: the form lays its own pad or the digits page.
  const int keys = field->keyboardType();
  field->setFieldKind(r.entry == TransferEntry::Plain ? VZFieldKind::Amount : VZFieldKind::Secret);
  field->setKeyboardType(keys);
  field->setText(text ? *text : QString());
  // The field takes the row's tag unless the row names one of its own, as the read-only amount
  // does; the cell keeps the row's tag either way.
  field->setTag(r.fieldTag ? r.fieldTag : r.tag);
  field->setDelegate(this);
  if (m_config.numberPad) {
    field->setShowsSoftKeyboard(true);
    field->setKeyboardType(VZKeyboardTypeNumberPad);
    // Out of the tab chain: a window that gets its focus back from a closing alert hands it to the first
    // field of the chain, and the keyboard would come up untapped.
    field->setFocusPolicy(Qt::ClickFocus);
  }
  return cell;
}

BankSecButton* TransferForm::buttonCell(VZTableView* table, const QString& title, TransferGroup group,
                                        bool whiteWhenPressed) {
  auto* cell =
      VZBankCell<BankSecButton>(table, m_config.buttonReuseId, kBankSecButtonNib, __FILE__, __LINE__);
  if (!cell || !cell->cellButton()) return cell;
  VZButton* button = cell->cellButton();
  TradeConfirm::initBtnStyle(button, QStringLiteral("login_btn.png"), QStringLiteral("login_btn_hover.png"));
  button->setNormalTitle(title);
  button->setTitleColor(Qt::black, VZControlState::Normal);
  if (whiteWhenPressed) button->setTitleColor(Qt::white, VZControlState::Highlighted);
  // Cells are reused, so the form's earlier connection goes first; otherwise a button handed out
  // twice would send its request twice on one tap.
  disconnect(button, &VZButton::clicked, this, nullptr);
  if (group == TransferGroup::Transfer)
    connect(button, &VZButton::clicked, this, [this] { transForm(); });
  else
    connect(button, &VZButton::clicked, this, [this] { reSearch(); });
  return cell;
}
