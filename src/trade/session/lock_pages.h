// The account-lock service pages. 3001 lists the service's pages; the three lock pages (3002 lock on,
// 3003 lock off, 3004 clock synchronisation) are one base configured by request id, code fields and the
// lock states that let them submit; 3006 shows the reserved security message (20305, or 20308 once it was
// changed) with its "do not show next time" box, and 3005 changes it (20306, at most 25 GB18030 bytes).
// The token codes go to the lock service as it reads them, unsealed; nothing of them is logged.
#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "ui/comp_view.h"

class QLabel;
class checkBox;
class TradeTextHandler;

inline constexpr int kLockInfoMaxBytes = 25;
inline constexpr const char* kLockVarState = "lockauthstate";
inline constexpr const char* kLockVarPromptModify = "promptmodify";
inline constexpr const char* kLockDefaultNoShow = "noshownexttime";

// What a lock page sends and when it may.
struct LockPageConfig {
  int requestId = 0;
  // 1: the current code; 2: the current and the next code.
  int codes = 1;
  // The "lockauthstate" values under which the submit button works.
  QList<int> enablingStates;
};

// The lock pages' shared text handling: 3000 ends the session, 3055 is never shown, other texts of type
// 16 or 32 are tips.
std::unique_ptr<TradeTextHandler> VZLockTextHandler();

class LockPageBase : public CompView, public IVZNibAwaking, public IVZTextFieldDelegate {
  Q_OBJECT

 public:
  LockPageBase(LockPageConfig config, QWidget* parent);
  ~LockPageBase() override;

  void awakeFromNib(const VZNib& nib) override;
  void willAppear() override;
  void willDisappear() override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didPressSubmit();
  void clearData();
  // A lock action whose outcome is unknown: the codes go; the page shows no figures.
  void actionOutcomeUnknown() override { clearData(); }
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  bool textFieldShouldReturn(VZTextField* field) override;

  // Whether a state lets the page submit.
  bool enablesSubmit(int state) const { return m_config.enablingStates.contains(state); }
  void setFields(VZTextField* current, VZTextField* next, VZButton* submit);
  VZButton* submit() const { return _submit; }
  VZTextField* currentCode() const { return _curDynPwd; }
  VZTextField* nextCode() const { return _nextDynPwd; }
  const LockPageConfig& config() const { return m_config; }

 protected:
  QPointer<VZTextField> _curDynPwd;
  QPointer<VZTextField> _nextDynPwd;
  QPointer<VZButton> _submit;

 private:
  LockPageConfig m_config;
  std::unique_ptr<TradeTextHandler> m_texts;
};

class StartLock : public LockPageBase {
  Q_OBJECT
 public:
  explicit StartLock(QWidget* parent = nullptr) : StartLock(VZNibDecoding{}, parent) {}
  StartLock(VZNibDecoding, QWidget* parent);
};

class StopLock : public LockPageBase {
  Q_OBJECT
 public:
  explicit StopLock(QWidget* parent = nullptr) : StopLock(VZNibDecoding{}, parent) {}
  StopLock(VZNibDecoding, QWidget* parent);
};

class SynClock : public LockPageBase {
  Q_OBJECT
 public:
  explicit SynClock(QWidget* parent = nullptr) : SynClock(VZNibDecoding{}, parent) {}
  SynClock(VZNibDecoding, QWidget* parent);
};

// The service's entry page: each button of the page opens the page its tag names.
class LockServiceMenu : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit LockServiceMenu(QWidget* parent = nullptr) : CompView(parent) {}
  LockServiceMenu(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}
  void awakeFromNib(const VZNib& nib) override;
};

class InfoSet : public CompView, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit InfoSet(QWidget* parent = nullptr);
  InfoSet(VZNibDecoding decoding, QWidget* parent);
  ~InfoSet() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void fillPage(const QString& text);
  void checkBoxClick();
  void didPressModify();

  void setLabels(const QList<QLabel*>& labels);
  QString labelText(int index) const;
  checkBox* passCheckBox() const { return _passCheckBox; }

 private:
  QList<QPointer<QLabel>> _lables;
  checkBox* _passCheckBox = nullptr;
  std::unique_ptr<TradeTextHandler> m_texts;
  bool _built = false;
};

// The reserved message's editor: Return puts the keyboard away and still breaks the line.
class LockInfoTextView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit LockInfoTextView(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class InfoModify : public CompView, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit InfoModify(QWidget* parent = nullptr);
  InfoModify(VZNibDecoding decoding, QWidget* parent);
  ~InfoModify() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didPressSubmit() { requestData(false); }
  void clearData();
  // A change whose outcome is unknown: the text goes; nothing is asked, the component's request is the
  // change itself.
  void actionOutcomeUnknown() override { clearData(); }
  void requestKillInfo();

  void setTextView(QPlainTextEdit* view);
  QPlainTextEdit* textView() const { return _infoText; }

 private:
  QPointer<QPlainTextEdit> _infoText;
  std::unique_ptr<TradeTextHandler> m_texts;
};

// The text's GB18030 bytes with every byte outside a URL's unreserved characters written "%XX"; none
// when the text does not convert.
std::optional<QString> VZLockEscapeGb18030(const QString& text);

void VZRegisterLockNibClasses();
