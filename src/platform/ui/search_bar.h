// VZSearchBar: the platform's search bar: a rounded text field with an optional cancel button beside it.
// The delegate hears when editing begins, every typed change of the text, the keyboard's search key
// (Return) and the cancel button; text set in code tells it nothing.
#pragma once

#include <QString>

#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

class VZButton;
class VZSearchBar;

class IVZSearchBarDelegate {
 public:
  virtual ~IVZSearchBarDelegate() = default;
  virtual void searchBarTextDidBeginEditing(VZSearchBar*) {}
  virtual void searchBarTextDidChange(VZSearchBar*, const QString& /*text*/) {}
  virtual void searchBarSearchButtonClicked(VZSearchBar*) {}
  virtual void searchBarCancelButtonClicked(VZSearchBar*) {}
};

class VZSearchBar : public VZView, private IVZTextFieldDelegate {
  Q_OBJECT
  Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder)
  Q_PROPERTY(bool showsCancelButton READ showsCancelButton WRITE setShowsCancelButton)

 public:
  explicit VZSearchBar(QWidget* parent = nullptr);
  ~VZSearchBar() override;

  // Borrowed; the delegate clears it before it goes.
  void setDelegate(IVZSearchBarDelegate* delegate) { m_delegate = delegate; }
  QString text() const;
  void setText(const QString& text);
  QString placeholder() const;
  void setPlaceholder(const QString& text);
  bool showsCancelButton() const { return m_bShowsCancel; }
  void setShowsCancelButton(bool shows);
  void setCancelButtonTitle(const QString& title);
  QString cancelButtonTitle() const;
  // The desktop keyboard corrects nothing; the setting is kept for the pages that make it.
  void setAutocorrection(bool on) { m_bAutocorrection = on; }
  bool autocorrection() const { return m_bAutocorrection; }
  // The bar's own grey ground; without it the bar shows what lies behind it.
  void setShowsBackground(bool shows);
  bool showsBackground() const { return m_bShowsBackground; }
  bool resignFirstResponder();
  bool isFirstResponder() const;
  VZTextField* textField() const { return m_field; }
  VZButton* cancelButton() const { return m_cancel; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void textFieldDidBeginEditing(VZTextField*) override;
  bool textFieldShouldReturn(VZTextField*) override;
  void layoutParts();

  IVZSearchBarDelegate* m_delegate = nullptr;
  VZTextField* m_field = nullptr;
  VZButton* m_cancel = nullptr;
  bool m_bShowsCancel = false;
  bool m_bAutocorrection = true;
  bool m_bShowsBackground = true;
};
