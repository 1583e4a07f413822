#include "pages/quote/jian_bao_jia.h"

#include <QFontMetrics>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QUrl>

#include "app/local_url_config.h"
#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_animation.h"
#include "platform/user_defaults.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/tab_frame.h"
#include "ui/ui_view_plus.h"

namespace {

constexpr int kTipMs = 4000, kBadgeMs = 2000, kTipFadeMs = 500, kFlyMs = 750;

// Reads a switch text as true when, after blanks, signs and zeros, it begins with Y, y, T, t or 1..9.
bool SwitchIsOn(const QString& text) {
  for (QChar c : text) {
    if (c.isSpace() || c == '+' || c == '-' || c == '0') continue;
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
  }
  return false;
}

bool IsLoggedIn(const char* variable) {
  int value = -1;
  return QX_Setting_Vars_Proxy::GetVariableValue(variable, value, "default") && value == 1;
}

}  // namespace

// ---- ShowTipView

ShowTipView::ShowTipView(const VZImage& image, QWidget* parent) : VZImageView(image, parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

bool ShowTipView::touchesEnded(const QPointF& point) {
  VZImageView::touchesEnded(point);
  if (auto* head = qobject_cast<JianBaoJia*>(_delegate.data())) head->hideTipView();
  return true;
}

// ---- JianBaoJia

JianBaoJia::JianBaoJia(QWidget* parent) : QuoteHeadView(parent) {}

JianBaoJia::JianBaoJia(VZNibDecoding decoding, QWidget* parent) : QuoteHeadView(decoding, parent) {}

JianBaoJia::~JianBaoJia() = default;

void JianBaoJia::awakeFromNib(const VZNib& nib) {
  auto label = [&](QPointer<QLabel>& outlet, const char* name) {
    if (!outlet) outlet = nib.Find<QLabel>(name);
  };
  label(zjz, "zjz"), label(zyl, "zyl"), label(high, "high"), label(low, "low"), label(open, "open");
  label(zongs, "zongs"), label(huans, "huans"), label(liangb, "liangb");
  label(stockNameLabel, "stockNameLabel"), label(stockCodeLabel, "stockCodeLabel");
  label(stockLastLabel, "stockLastLabel"), label(stockchangeLabel, "stockchangeLabel");
  label(stockRaiseLabel, "stockRaiseLabel"), label(highPriceLabel, "highPriceLabel");
  label(lowPriceLabel, "lowPriceLabel"), label(openPriceLabel, "openPriceLabel"),
      label(totalLabel, "totalLabel");
  label(huanShouLabel, "huanShouLabel"), label(liangBiLabel, "liangBiLabel"), label(MoneyLabel, "MoneyLabel");
  label(yingDongLabel, "yingDongLabel"), label(_warnning, "_warnning");
  auto image = [&](QPointer<VZImageView>& outlet, const char* name) {
    if (!outlet) outlet = nib.Find<VZImageView>(name);
  };
  image(starView1, "starView1"), image(starView2, "starView2"), image(starView3, "starView3");
  image(starView4, "starView4"), image(starView5, "starView5"), image(RiseOrFallTip, "RiseOrFallTip");
  image(guideImage, "guideImage"), image(_Imagewarnning, "_Imagewarnning");
  if (!btnAddStock) btnAddStock = nib.Find<VZButton>("btnAddStock");
  if (!viewRangeBtn) viewRangeBtn = nib.Find<VZButton>("viewRangeBtn");
  if (!_btnWarnning) _btnWarnning = nib.Find<VZButton>("_btnWarnning");
  // The larger area presses the add button (see hitTest).
  if (viewRangeBtn)
    connect(viewRangeBtn, &VZButton::clicked, this, &JianBaoJia::onAddOrDelSelfStockButtonUp,
            Qt::UniqueConnection);
}

void JianBaoJia::onFinishInflate() {
  m_star = 0;
  setCaptions();
  setUpScrollingSuperview();
  _labelAnimation = std::make_unique<QLabel>();
  _labelAnimation->setAttribute(Qt::WA_TranslucentBackground);
  VZSetLabelColour(_labelAnimation.get(), Qt::black);
  const QString warningSwitch = VZQuoteText(VZGetStringWithId(kVZPriceWarningSwitchString));
  setWarnningHidenByTag(!warningSwitch.isEmpty() && SwitchIsOn(warningSwitch));
}

void JianBaoJia::setCaptions() {
  const std::pair<QLabel*, const char*> captions[] = {{high, "最高"},  {low, "最低"},   {open, "开盘"},
                                                      {zongs, "总手"}, {huans, "换手"}, {liangb, "量比"},
                                                      {zjz, "总市值"}, {zyl, "市盈动"}};
  for (const auto& [caption, key] : captions)
    if (caption) caption->setText(VZNormalName(key));
}

void JianBaoJia::setUpScrollingSuperview() {
  auto* scroll = qobject_cast<VZScrollView*>(parentWidget());
  if (!scroll) return;
  scroll->setBackgroundColor(Qt::white);
  const QSizeF size = scroll->frame().size();
  scroll->setContentSize(QSizeF(size.width(), size.height() + kVZStockPageExtraHeight));
  scroll->setScrollEnabled(true);
}

QList<QLabel*> JianBaoJia::valueLabels() const {
  QList<QLabel*> labels;
  for (QLabel* label : {stockNameLabel.data(), stockLastLabel.data(), highPriceLabel.data(),
                        stockCodeLabel.data(), lowPriceLabel.data(), openPriceLabel.data(),
                        liangBiLabel.data(), stockchangeLabel.data(), stockRaiseLabel.data(),
                        MoneyLabel.data(), huanShouLabel.data(), yingDongLabel.data(), totalLabel.data()})
    if (label) labels << label;
  return labels;
}

void JianBaoJia::clearBeforeRequest() {
  if (RiseOrFallTip) VZSetNamedImage(RiseOrFallTip, QString());
  QuoteHeadView::clearBeforeRequest();
}

void JianBaoJia::willAppear() {
  if (VZUserDefaults::Standard().IntegerForKey(kVZDiagnosisCountKey) > 1 && guideImage) {
    guideImage->hide();
    guideImage->setParent(nullptr);
    guideImage->deleteLater();
  }
  reFreshAddOrDelBtn(isSelfStockCode());
  followSelfList([this] { reFreshAddOrDelBtn(isSelfStockCode()); });
  requestData(true);
}

void JianBaoJia::willDisappear() {
  stopFollowingSelfList();
  if (_backView) _backView->setParent(nullptr);
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void JianBaoJia::setData(CVZStuffBaseStruct* answer) {
  CVZStuffTableStruct* table = tableOfOwnCode(answer);
  if (!table) return;
  if (stockCodeLabel) stockCodeLabel->setText(VZQuoteAnswerCode(table));
  if (table->GetBodyText()) {
    fillTexts(table);
    VZQuoteShowRiseOrFallTip(RiseOrFallTip, table);
    showStars(table);
    if (table->GetBodyTextClr()) fillColours(table);
  }
  if (!answer->IsRealData()) reFreshAddOrDelBtn(isSelfStockCode());
}

void JianBaoJia::fillTexts(CVZStuffTableStruct* table) {
  auto* texts = table->GetBodyText();
  const std::pair<int, QLabel*> columns[] = {
      {kDataIdName, stockNameLabel},         {kDataIdPrice, stockLastLabel},
      {kDataIdHigh, highPriceLabel},         {kDataIdLow, lowPriceLabel},
      {kDataIdOpen, openPriceLabel},         {kDataIdPriceChange, stockchangeLabel},
      {kDataIdRisePercent, stockRaiseLabel}, {kDataIdVolumeRatio, liangBiLabel},
      {kDataIdTotalMarketValue, MoneyLabel}, {kDataIdTurnoverRate, huanShouLabel},
      {kDataIdDynamicPE, yingDongLabel},     {kDataIdVolume, totalLabel}};
  for (const auto& [dataId, label] : columns) setLabelData(texts->FindObj(dataId), label);
}

void JianBaoJia::fillColours(CVZStuffTableStruct* table) {
  auto* colours = table->GetBodyTextClr();
  CVZArray<unsigned long>* nameColour = colours->FindObj(kDataIdName);
  setColorData(nameColour, stockNameLabel);
  setColorData(nameColour, stockCodeLabel);
  const std::pair<int, QLabel*> columns[] = {{kDataIdPrice, stockLastLabel},
                                             {kDataIdHigh, highPriceLabel},
                                             {kDataIdLow, lowPriceLabel},
                                             {kDataIdOpen, openPriceLabel},
                                             {kDataIdPriceChange, stockchangeLabel},
                                             {kDataIdRisePercent, stockRaiseLabel},
                                             {kDataIdVolumeRatio, liangBiLabel},
                                             {kDataIdTotalMarketValue, MoneyLabel},
                                             {kDataIdTurnoverRate, huanShouLabel},
                                             {kDataIdDynamicPE, yingDongLabel},
                                             {kDataIdVolume, totalLabel}};
  for (const auto& [dataId, label] : columns) setColorData(colours->FindObj(dataId), label);
}

void JianBaoJia::showStars(CVZStuffTableStruct* table) {
  CVZArrayPtr<CVZString16>* column = table->GetBodyText()->FindObj(kDataIdStarLevel);
  if (!column || column->GetSize() == 0) return;
  m_star = static_cast<int>(VZQuoteLeadingNumber(VZQuoteText(column->GetAt(0))));
  const int lit = std::min(m_star, kVZQuoteStarCount);
  for (int tag = kVZQuoteFirstStarTag; tag < kVZQuoteFirstStarTag + lit; ++tag) {
    if (auto* star = qobject_cast<VZImageView*>(UIViewplus::viewWithTagWithoutSelf(this, tag)))
      VZSetNamedImage(star, kVZStarLitImage);
  }
}

bool JianBaoJia::isSelfStockCode() const {
  return VZQuoteIsSelfStock(getStockCode());
}

void JianBaoJia::reFreshAddOrDelBtn(bool inList) {
  VZQuoteShowAddOrDel(btnAddStock, inList);
}

void JianBaoJia::setWarnningHidenByTag(bool hidden) {
  for (QWidget* view :
       {static_cast<QWidget*>(_btnWarnning.data()), static_cast<QWidget*>(_Imagewarnning.data()),
        static_cast<QWidget*>(_warnning.data())})
    if (view) view->setVisible(!hidden);
}

QWidget* JianBaoJia::hitTest(const QPointF& point) const {
  QWidget* hit = childAt(point.toPoint());
  if (viewRangeBtn && btnAddStock) {
    const QPointF inRange = viewRangeBtn->mapFrom(this, point.toPoint());
    if (viewRangeBtn->rect().contains(inRange.toPoint())) return btnAddStock;
  }
  return hit;
}

void JianBaoJia::onAddOrDelSelfStockButtonUp() {
  VZQuoteToggleSelfStock(getStockCode());
}

void JianBaoJia::onPressArrowButtonUp() {
  QX_UI_Public_Proxy::ShowHqDlg(kPageStockDetailQuoteDialog, getStockCode());
}

QString JianBaoJia::codeOrCurPageCode() const {
  const QString code = getStockCode();
  return code.isNull() ? QX_UI_Public_Proxy::GetCurPageStockCode() : code;
}

void JianBaoJia::buyQuickly() {
  quickOrder(kPageTradeBuy, "PAGE_WTXIADAN_BUY_ID");
}

void JianBaoJia::sellQuickly() {
  quickOrder(kPageTradeSell, "PAGE_WTXIADAN_SELL_ID");
}

void JianBaoJia::quickOrder(int orderPageId, const char* pageKey) {
  const bool loggedIn = IsLoggedIn("WtLogin");
  if (!loggedIn && IsLoggedIn("XinYongWtLogin")) {
    QX_UI_Public_Proxy::ShowTipAutoCloseNs(QStringLiteral("请先登录普通帐号！"));
    return;
  }
  // Set before the login too: its answer continues to this form for this stock, not to the positions.
  const QString code = codeOrCurPageCode();
  QX_UI_Public_Proxy::SetPublicValue("GPCode", code);
  QX_UI_Public_Proxy::SetPublicValue("keyPageID", QString::fromLatin1(pageKey));
  if (loggedIn) {
    QX_UI_Public_Proxy::GogoPageWithId(orderPageId, code);
  } else {
    // The login opens above the stock, in its tab: back shows the stock again.
    VZGoToPageAboveCurPage(kPageTradeLogin, QString());
  }
}

void JianBaoJia::onStockPriceWarning() {
  const QString code = codeOrCurPageCode();
  if (code.isEmpty()) return;
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPagePriceWarning, {{kVZPageParamStockCode, code}});
}

void JianBaoJia::DiagnosisTheStock() {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  if (!defaults.HasKey(kVZDiagnosisCountKey)) {
    defaults.SetObject(kVZDiagnosisCountKey, 1);
    defaults.Synchronize();
  } else if (defaults.IntegerForKey(kVZDiagnosisCountKey) < 2) {
    defaults.SetObject(kVZDiagnosisCountKey, defaults.IntegerForKey(kVZDiagnosisCountKey) + 1);
    defaults.Synchronize();
  }
  // The code becomes one path segment of the URL: only letters and digits may go there.
  static const QRegularExpression plainCode(QStringLiteral("^[A-Za-z0-9]+$"));
  const QString code = codeOrCurPageCode();
  if (code.isEmpty() || !plainCode.match(code).hasMatch()) return;
  const QString endpoint = LocalURLConfig::sharedInstance()
                               ->getLocalURLStringByKey(QString::fromLatin1(kVZDiagnosisEndpointKey))
                               .value_or(QString());
  if (endpoint.isEmpty()) {
    VZTraceAssertion(__FILE__, __LINE__, "diagnosis server in the URL table");
    return;
  }
  const QString path = QStringLiteral("/diagnosestock/html/%1.html?platform=iphone")
                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(code)));
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(
      kPageDetailContent, {{"TYPE", "DiagnosisStock"},
                           {"detailURL", endpoint + path},
                           {"newPrice", stockLastLabel ? stockLastLabel->text() : QString()},
                           {"newChange", stockchangeLabel ? stockchangeLabel->text() : QString()}});
}

void JianBaoJia::showTipView() {
  if (_backView) return;
  QWidget* window = g_vzWindow;
  _backView = std::make_unique<ShowTipView>(UIImagePlus::imageNamed(kVZShowTipImage));
  _backView->setDelegate(this);
  if (window) {
    _backView->setParent(window);
    _backView->setFrame(QRectF(QPointF(0, 0), window->size()));
    _backView->show();
    _backView->raise();
  }
  m_tipTimer = std::make_unique<QTimer>();
  m_tipTimer->setSingleShot(true);
  m_tipTimer->setInterval(kTipMs);
  connect(m_tipTimer.get(), &QTimer::timeout, this, &JianBaoJia::hideTipView);
  m_tipTimer->start();
}

void JianBaoJia::hideTipView() {
  if (!_backView) return;
  // The overlay stays in the window, transparent, until the head disappears.
  auto* fade = new QVariantAnimation(_backView.get());
  fade->setDuration(kTipFadeMs);
  fade->setStartValue(VZAlpha(_backView.get()));
  fade->setEndValue(0.0);
  ShowTipView* view = _backView.get();
  connect(fade, &QVariantAnimation::valueChanged, view,
          [view](const QVariant& a) { VZSetAlpha(view, a.toDouble()); });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void JianBaoJia::doAddStockAnimation() {
  if (_bAnimating || !_labelAnimation || !stockNameLabel) return;
  QWidget* mainView = g_uiframeWork ? g_uiframeWork->getMainView() : nullptr;
  if (!mainView) return;
  _bAnimating = true;
  const QString text = stockNameLabel->text() + ' ' + (stockCodeLabel ? stockCodeLabel->text() : QString());
  QFont measure(QStringLiteral("Helvetica"));
  measure.setPixelSize(kVZStockNameFontSize);
  const QSize size = QFontMetrics(measure).size(Qt::TextSingleLine, text);
  const QPoint origin = stockNameLabel->mapTo(window(), QPoint(0, 0));
  _labelAnimation->setParent(mainView);
  _labelAnimation->setGeometry(QRect(mainView->mapFrom(window(), origin), size));
  _labelAnimation->setText(text);
  _labelAnimation->show();

  // Shrink, fade and a curve towards the self-selected tab, together in 0.75 s.
  auto* group = new QParallelAnimationGroup(_labelAnimation.get());
  auto* position = new QPropertyAnimation(_labelAnimation.get(), "pos", group);
  position->setDuration(kFlyMs);
  position->setEasingCurve(QEasingCurve::InQuad);
  const QPointF start = _labelAnimation->pos(), end(160, 480), control(start.x() + 170, start.y() - 160);
  for (int step = 1; step < 10; ++step) {
    const double t = step / 10.0;
    const QPointF p = (1 - t) * (1 - t) * start + 2 * (1 - t) * t * control + t * t * end;
    position->setKeyValueAt(t, p.toPoint());
  }
  position->setEndValue(end.toPoint());
  auto* shrink = new QPropertyAnimation(_labelAnimation.get(), "size", group);
  shrink->setDuration(kFlyMs);
  shrink->setEasingCurve(QEasingCurve::InQuad);
  shrink->setEndValue(size * 0.3);
  connect(group, &QAbstractAnimation::finished, this, [this] { animationDidStop(true); });
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

void JianBaoJia::animationDidStop(bool) {
  if (!_bAnimating) return;
  _bAnimating = false;
  if (_labelAnimation) _labelAnimation->setParent(nullptr);
  QX_UI_Public_Proxy::ShowAddSelfStockTipOnTabBar();
  m_badgeTimer = std::make_unique<QTimer>();
  m_badgeTimer->setSingleShot(true);
  m_badgeTimer->setInterval(kBadgeMs);
  connect(m_badgeTimer.get(), &QTimer::timeout, this, &JianBaoJia::ClearTipOnTabBar);
  m_badgeTimer->start();
}

void JianBaoJia::ClearTipOnTabBar() {
  QX_UI_Public_Proxy::ClearTipOnTabBar();
}
