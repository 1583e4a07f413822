// BrokerageTipsView: the broker's tips pop-up. The shared text handler keeps a tips text (text id 3046)
// under the record "BrokerageTips" and opens this panel's nib; the panel shows the text once as HTML (the
// record goes as it is read) and closes the open pop-ups on its button. The HTML is the server's: it runs
// no scripts, follows no links and loads nothing from outside.
#pragma once

#include <QPointer>
#include <QUrl>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/web/html_text_view.h"
#include "ui/comp_view.h"

inline constexpr const char* kBrokerageTipsRecord = "BrokerageTips";
inline constexpr const char* kBrokerageTipsCloseImage = "Brokerage_tips.png";

class BrokerageTipsView : public CompView, public IVZNibAwaking {
  Q_OBJECT

 public:
  static constexpr int kCornerRadius = 10;
  using CompView::CompView;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void initBtnStyle();
  void LoadData();
  void BtnClose();

  VZHtmlTextView* context() const { return _context; }
  VZButton* buttonClose() const { return _buttonClose; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<VZHtmlTextView> _context;
  QPointer<VZButton> _buttonClose;
  QPointer<VZImageView> _BackImg;
};

// Whether the tips page may fetch the URL: only the text's own page (inline data, no remote place).
bool VZBrokerageTipsAllowsRequest(const QUrl& url);

// Registers the kit's nib classes (the tips panel and the views its nib places); safe to call again.
void VZRegisterTradeKitNibClasses();
