// FundSearch: the search and filter bar over the fund lists (pages 2645, 2646, 2647). A six-character
// code (or the search key) and a fund company chosen in its picker ("筛选", the company list asked of the
// server once) go out as filters in "KFSJJ_JJCX_Notification" (the dictionary under "object"); the fund
// grid of the page turns them into its request. The bar asks for nothing else.
#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/search_bar.h"
#include "trade/kit/trade_picker.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/comp_view.h"

class CVZStuffTextStruct;

inline constexpr const char* kFundFilterNotification = "KFSJJ_JJCX_Notification";
inline constexpr const char* kFundFilterCode = "fundCode";
inline constexpr const char* kFundFilterCompany = "fundCompany";
inline constexpr const char* kFundAllCompanies = "所有公司";
inline constexpr const char* kFundFilterTitle = "筛选";
inline constexpr int kFundCodeLength = 6;
inline constexpr int kFundPickerIndent = 15;

// The company list's request id by list kind (0 purchase, 1 subscription, 2 plain list).
int VZFundCompanyRequestId(int gridType);
// The picker's text: "所有公司", then the names, each line indented by fifteen spaces and ended by LF.
QString VZFundPickerText(const QStringList& names);

class FundSearch : public CompView,
                   public IVZNibAwaking,
                   public IVZSearchBarDelegate,
                   public TradePickerOwner {
  Q_OBJECT

 public:
  explicit FundSearch(QWidget* parent = nullptr);
  FundSearch(VZNibDecoding decoding, QWidget* parent);
  ~FundSearch() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool) override {}
  void setData(CVZStuffBaseStruct* answer) override;
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);

  void onClickFilter();
  void onClickHideKeyboard();
  void showFundPicker(const QString& text);
  void removeTableContent();

  void searchBarTextDidBeginEditing(VZSearchBar* bar) override;
  void searchBarTextDidChange(VZSearchBar* bar, const QString& text) override;
  void searchBarSearchButtonClicked(VZSearchBar* bar) override;
  void searchBarTextDidEndEditing();
  void keyboardWillShow();
  void setPickerSelected(const QString& text, ChoicePicker* picker) override;

  void setSearchBar(VZSearchBar* bar);
  VZSearchBar* searchBar() const { return _searchBar; }
  ChoicePicker* picker() const { return _picker; }
  VZBarButtonItem* filterItem() const { return _pNavRightBar; }
  VZBarButtonItem* backItem() const { return _pNaviBackBtn; }
  VZButton* hideKeyboardButton() const { return _btnHideKeyBoard; }
  int gridType() const { return m_Grid_Type; }
  const QStringList& companyNames() const { return _fundNameArr; }
  const QStringList& companyCodes() const { return _fundCodeArr; }
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

 private:
  void post(const QVariantMap& filter);
  void resignSearch();

  int m_Grid_Type = 0;
  QStringList _fundNameArr;
  QStringList _fundCodeArr;
  QPointer<ChoicePicker> _picker;
  QPointer<VZSearchBar> _searchBar;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  QPointer<VZBarButtonItem> _pNavRightBar;
  QPointer<VZButton> _btnHideKeyBoard;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts;
  // The keyboard while the search bar is being edited.
  VZObservations m_keyboardNotices{this};
};
