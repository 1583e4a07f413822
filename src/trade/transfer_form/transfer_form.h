// One transfer form for the bank pages: the single-bank transfers (and the credit account's), the
// multi-bank transfers and the internal fund transfer are configurations of one table of rows. The form
// keeps what was typed by row (a value never typed since the last load is unset, one typed and erased is
// empty; a typed value is overwritten before it is let go), hides the rows a control answer hides (bit
// 27), hands out the rows' cells and buttons, sends its business texts under its page and holds the
// confirmation panel the server's confirmation text opens. Each page family adds its table's layout, its
// keyboard and its submits.
#pragma once

#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_picker.h"
#include "trade/kit/trade_text_handler.h"
#include "trade/transfer_form/bank_cells.h"
#include "trade/transfer_form/transfer_rows.h"
#include "ui/comp_view.h"

class VZButton;

class TransferForm : public CompView,
                     public IVZNibAwaking,
                     public IVZTableViewDataSource,
                     public IVZTableViewDelegate,
                     public IVZTextFieldDelegate,
                     public setCellContentDelegate,
                     public TradePickerOwner,
                     public TradeConfirmDelegate {
  Q_OBJECT

 public:
  ~TransferForm() override;

  void awakeFromNib(const VZNib& nib) override;
  // A form opened anew shows its rows from the top; a back to it keeps them where the user left them.
  void willAppear() override;
  int onNotifyProcess(const QVariant&) override { return 0; }

  // The typed value goes to its row; shown rows and unknown tags take none.
  void setCellContent(const QString& text, int cellTag) override;
  // The bank's name goes to the title row.
  void setPickerSelected(const QString& text) override;
  using TradePickerOwner::setPickerSelected;
  void didSumbitCancel() override;
  // The taps of the form's two buttons.
  virtual void transForm() {}
  virtual void reSearch() {}

  void reloadData();
  bool isShown(int row) const { return m_flags.value(row); }
  // The value kept for a row: unset, or the text.
  const std::optional<QString>& value(int row) const { return m_values[size_t(row)]; }
  const QString& bankTitle() const { return _bankTitle; }
  const TransferFormConfig& config() const { return m_config; }
  VZTableView* table() const;

  // The server's balance text after its first line feed (one that stands after the first character),
  // up to the next line feed.
  static QString shownAmount(const QString& text);
  // The same after the first line feed wherever it stands.
  static QString afterFirstLine(const QString& text);

 protected:
  TransferForm(TransferFormConfig config, QWidget* parent);
  TransferForm(TransferFormConfig config, VZNibDecoding decoding, QWidget* parent);

  int rowOfTag(int tag) const;
  int rowOfCtrl(int ctrl) const;
  // The first row of the group with the entry, -1 without one.
  int rowOf(TransferGroup group, TransferEntry entry) const;
  // Every row shown again.
  void showAllRows();
  // A row hidden twice is still one row fewer.
  void hideRow(int row);
  // Forgets a value, overwriting it first.
  void dropValue(int row);
  void dropValues();
  // The row's value set and empty, its old text overwritten.
  void emptyValue(int row);

  // The form's business text, with the device line where the form adds it.
  void sendText(const QString& text, bool queue);
  // "[instance] id=…" of the form's lookup.
  void sendLookup(bool queue);
  // Shows the confirmation panel with the server's text.
  virtual void showConfirm(CVZStuffTextStruct& text);
  void closeConfirm();
  // A row for each of the config's confirmation texts, which opens the panel.
  std::vector<TradeTextRow> confirmRows();

  // A row's text cell from the nib showing text, its caption, tags and entry set on every hand-out.
  BankSecText* textCell(VZTableView* table, int row, const char* nib, const std::optional<QString>& text);
  // A button cell titled title whose tap is the transfer's or the query's.
  BankSecButton* buttonCell(VZTableView* table, const QString& title, TransferGroup group,
                            bool whiteWhenPressed);

  TransferFormConfig m_config;
  QVector<bool> m_flags;
  std::vector<std::optional<QString>> m_values;
  QString _bankTitle;
  // The title row with the bank's name, which a later choice writes into.
  QPointer<VZTableViewCell> _titleCell;
  QPointer<TradeConfirm> _tradeConfirm;
  QPointer<VZTableView> _table;
  std::unique_ptr<TradeTextHandler> m_texts;

 private:
  // The page data of the last appearance: the same again is a back to the form, not a new opening.
  std::weak_ptr<QVariantMap> m_openedWith;
  void setUp();
};
