// The rows of the bank transfer pages: BankSecText (a caption and one field that reports every change of
// its text with the row's tag), BankSecButton (one button) and transResearchCell (one row of the transfer
// history, three labels). Their look comes from nibs of the same names; VZBankCell hands a page a
// reusable cell or the nib's first object. The cells hold no business logic.
#pragma once

#include <QPointer>
#include <QString>

#include <QLabel>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

// The page that keeps the texts of its BankSecText rows.
class setCellContentDelegate {
 public:
  virtual ~setCellContentDelegate() = default;
  virtual void setCellContent(const QString& text, int cellTag) = 0;
};

inline constexpr const char* kBankSecTextNib = "BankSecText";
inline constexpr const char* kBankSecButtonNib = "BankSecButton";
inline constexpr const char* kTransResearchCellNib = "transResearchCell";
inline constexpr const char* kCellBtcText = "Cell_BTC_TEXT";
inline constexpr const char* kCellBtcButton = "Cell_BTC_BUTTON";
inline constexpr const char* kCellCtbButton = "Cell_CTB_BUTTON";
inline constexpr const char* kCellTransResearch = "transResearchCell";

// Whether a typed or pasted text may go into a field whose value becomes a request line: no CR, LF or NUL.
bool VZBankFieldTextAllowed(const QString& text);

class BankSecText : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit BankSecText(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;

  // A null delegate leaves the one stored before.
  void setDelegate(setCellContentDelegate* delegate);
  setCellContentDelegate* delegate() const { return _delegate; }
  QLabel* label() const { return m_label; }
  void setLabel(QLabel* label) { m_label = label; }
  VZTextField* inputText() const { return m_inputText; }
  void setInputText(VZTextField* field);
  int tag() const;
  void setTag(int tag);

 public slots:
  // Numbers-and-punctuation keyboard with the Done key.
  void didBeganEdit(VZTextField* sender);
  void didEndEdit(VZTextField* sender);
  void didChangeTextContent(VZTextField* sender);

 private:
  QPointer<QLabel> m_label;
  QPointer<VZTextField> m_inputText;
  setCellContentDelegate* _delegate = nullptr;
};

class BankSecButton : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit BankSecButton(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  VZButton* cellButton() const { return m_cellButton; }
  void setCellButton(VZButton* button) { m_cellButton = button; }

 private:
  QPointer<VZButton> m_cellButton;
};

class transResearchCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit transResearchCell(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  QLabel* typeName() const { return m_typeName; }
  QLabel* transMoney() const { return m_transMoney; }
  QLabel* zhuangtai() const { return m_zhuangtai; }
  void setTypeName(QLabel* label) { m_typeName = label; }
  void setTransMoney(QLabel* label) { m_transMoney = label; }
  void setZhuangtai(QLabel* label) { m_zhuangtai = label; }

 private:
  QPointer<QLabel> m_typeName;
  QPointer<QLabel> m_transMoney;
  QPointer<QLabel> m_zhuangtai;
};

// The table's queued cell of the reuse identifier, else the nib's first object when it is a T; else the
// assertion line of the asking site and no cell.
VZTableViewCell* VZBankCellOf(VZTableView* table, const QString& reuseId, const QString& nib,
                              const QMetaObject& expected, const char* file, int line);

template <typename T>
T* VZBankCell(VZTableView* table, const char* reuseId, const char* nib, const char* file, int line) {
  return static_cast<T*>(VZBankCellOf(table, QString::fromLatin1(reuseId), QString::fromLatin1(nib),
                                      T::staticMetaObject, file, line));
}

void VZRegisterBankCellNibClasses();
