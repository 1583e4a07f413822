/*
 * Turns requests to the UI into lines of text in calls, and decides which implementation the rest
 * of the app talks to. Page switches by id also move m_curPageId, which a later ReloadCurPage
 * writes into its line. Alerts put their handlers in a queue that PressAlertButton empties from
 * the front. The public-value board really stores its values and leaves no line in calls.
 * VZGetUiServices hands out the installed implementation, or the one static recording object while
 * none is installed.
 */
#include "services/ui_services.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include "kit/variant_wipe.h"

void CVZRecordingUiServices::ShowTip(const QString& title, const QString& text, int closeAfter) {
  // Title "A", text "B" and closeAfter 3 are recorded as "ShowTip A B 3".
  calls << QStringLiteral("ShowTip %1 %2 %3").arg(title, text).arg(closeAfter);
}

void CVZRecordingUiServices::ShowTipAutoClose(const QString& text) {
  calls << "ShowTipAutoClose " + text;
}

void CVZRecordingUiServices::GotoDefaultPageInTabBar(int tab) {
  // Leaves m_curPageId alone, since only a tab is known here and no page id.
  calls << QStringLiteral("GotoDefaultPageInTabBar %1").arg(tab);
}

void CVZRecordingUiServices::GogoPageWithId(int pageId, const QString& stockCode) {
  // trimmed() removes the space left by an empty stock code, so page 2216 without one reads
  // "GogoPageWithId 2216".
  calls << QStringLiteral("GogoPageWithId %1 %2").arg(pageId).arg(stockCode).trimmed();
  m_curPageId = pageId;
}

// Names the page by m_curPageId, which is 0 before the first switch. The data goes only into the
// line; m_curPageData, which GetCurPageData answers, is not changed.
void CVZRecordingUiServices::ReloadCurPage(const QVariantMap& pageData) {
  const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(pageData)).toJson(QJsonDocument::Compact);
  calls << QStringLiteral("ReloadCurPage %1 %2").arg(m_curPageId).arg(QString::fromUtf8(json));
}

void CVZRecordingUiServices::ChangePagesOrientation(int orientation) {
  calls << QStringLiteral("ChangePagesOrientation %1").arg(orientation);
}

void CVZRecordingUiServices::ChangeToLandscapeShow(int landscape) {
  calls << QStringLiteral("ChangeToLandscapeShow %1").arg(landscape);
}

void CVZRecordingUiServices::DoSomethingForMemoryWarning() {
  calls << "DoSomethingForMemoryWarning";
}

void CVZRecordingUiServices::LockPageScrollAble() {
  calls << "LockPageScrollAble";
}

void CVZRecordingUiServices::SendGesture(int code, int x, int y) {
  calls << QStringLiteral("SendGesture %1 %2 %3").arg(code).arg(x).arg(y);
}

namespace {

// Compact form keeps a call on one line; an empty map gives "{}".
QString Json(const QVariantMap& map) {
  return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

// A null object reads "null", while an object without a name gives an empty text, so the two can
// be told apart in calls.
QString Name(QObject* object) {
  return object ? object->objectName() : QStringLiteral("null");
}

}  // namespace

int CVZRecordingUiServices::GoToPageWithId(int pageId, const QVariantMap& params) {
  // Which page a link came from is the router's own business, not the page's parameters.
  QVariantMap shown = params;
  // Parameters {"a":1,"openerPageId":5} for page 2216 are thus recorded as GoToPageWithId 2216
  // {"a":1}.
  shown.remove(QString::fromLatin1(kVZPageParamOpenerPageId));
  calls << QStringLiteral("GoToPageWithId %1 %2").arg(pageId).arg(Json(shown));
  // The page becomes current whatever m_nGoToPageResult is set to answer, 0 included.
  m_curPageId = pageId;
  return m_nGoToPageResult;
}

void CVZRecordingUiServices::GoBack() {
  calls << "GoBack";
}

void CVZRecordingUiServices::ClosePopPages() {
  calls << "ClosePopPages";
}

void CVZRecordingUiServices::CloseMenu() {
  calls << "CloseMenu";
}

void CVZRecordingUiServices::RunCurPageHook(VZPageHook hook) {
  // Indexed by the enum's value, so the names must stay in the order of VZPageHook; a hook added
  // there needs its name here, or the lookup reads past the array.
  static const char* const kNames[] = {"willDisappear", "willAppear", "didDisappear", "didAppear"};
  calls << QStringLiteral("RunCurPageHook %1").arg(QLatin1String(kNames[static_cast<int>(hook)]));
}

void CVZRecordingUiServices::SetCurPageNeedRequest() {
  calls << "SetCurPageNeedRequest";
}

void CVZRecordingUiServices::RefreshIndexCurPage() {
  calls << "RefreshIndexCurPage";
}

void CVZRecordingUiServices::ShowHqDlg(int pageId, const QString& code) {
  calls << QStringLiteral("ShowHqDlg %1 %2").arg(pageId).arg(code);
}

void CVZRecordingUiServices::ShowDlg(QObject* view, const QString& code) {
  calls << QStringLiteral("ShowDlg %1 %2").arg(Name(view), code);
}

void CVZRecordingUiServices::CloseHqDlg() {
  calls << "CloseHqDlg";
}

void CVZRecordingUiServices::ShowAddSelfStockTipOnTabBar() {
  calls << "ShowAddSelfStockTipOnTabBar";
}

void CVZRecordingUiServices::ClearTipOnTabBar() {
  calls << "ClearTipOnTabBar";
}

void CVZRecordingUiServices::HideTabBar(int hide, int animated) {
  calls << QStringLiteral("HideTabBar %1 %2").arg(hide).arg(animated);
}

void CVZRecordingUiServices::UpdateCurPageTitle() {
  calls << "UpdateCurPageTitle";
}

void CVZRecordingUiServices::SetScrollableTitlesWithFocus(int focus, const QStringList& titles,
                                                          const QStringList& codes) {
  // The focus is filled in first, then both lists in one pass, so a "%3" inside a title stays as
  // it is. Focus 1 with titles A, B and codes X, Y ends in "1 A|B X|Y".
  calls << QStringLiteral("SetScrollableTitlesWithFocus %1 %2 %3")
               .arg(focus)
               .arg(titles.join(QLatin1Char('|')), codes.join(QLatin1Char('|')));
}

void CVZRecordingUiServices::SetCurTitle(const QString& title, const QString& subTitle) {
  calls << QStringLiteral("SetCurTitle %1 %2").arg(title, subTitle);
}

void CVZRecordingUiServices::SetCurNaviLeftBtn(QObject* item) {
  calls << "SetCurNaviLeftBtn " + Name(item);
}

void CVZRecordingUiServices::SetCurNaviRightBtn(QObject* item) {
  calls << "SetCurNaviRightBtn " + Name(item);
}

void CVZRecordingUiServices::SetCurNaviTitleView(QObject* view) {
  calls << "SetCurNaviTitleView " + Name(view);
}

void CVZRecordingUiServices::UnLockPageScrollAble() {
  calls << "UnLockPageScrollAble";
}

void CVZRecordingUiServices::ShowTipAutoCloseAtHeight(const QString& text, int y) {
  calls << QStringLiteral("ShowTipAutoCloseAtHeight %1 %2").arg(text).arg(y);
}

void CVZRecordingUiServices::ShowRotateTipAutoClose() {
  calls << "ShowRotateTipAutoClose";
}

void CVZRecordingUiServices::TipClose() {
  calls << "TipClose";
}

void CVZRecordingUiServices::ShowAlert(const QString& title, const QString& message,
                                       const QStringList& buttons, std::function<void(int)> onButton) {
  calls << QStringLiteral("ShowAlert %1 %2 %3").arg(title, message, buttons.join(QLatin1Char('|')));
  // Queued even when empty, so that the queue keeps one entry per alert and a later press reaches
  // the right one.
  m_alertHandlers << std::move(onButton);
  ++m_nAlertCount;
}

void CVZRecordingUiServices::CloseDlgs() {
  calls << "CloseDlgs";
}

void CVZRecordingUiServices::OpenDlgWithXib(const QString& nib, int animated) {
  calls << QStringLiteral("OpenDlgWithXib %1 %2").arg(nib).arg(animated);
}

void CVZRecordingUiServices::SetPublicValue(const QString& key, const QVariant& value) {
  // An ignored call leaves the key's earlier value in place; RemovePublicValue is the way to clear
  // it.
  if (key.isEmpty() || !value.isValid()) return;
  // The old value is taken out of the map so that VZWipeVariantTexts gets it before it is dropped.
  // For a new key take() gives an invalid QVariant.
  QVariant old = m_publicValues.take(key);
  VZWipeVariantTexts(old);
  m_publicValues.insert(key, value);
}

void CVZRecordingUiServices::RemovePublicValue(const QString& key) {
  QVariant old = m_publicValues.take(key);
  VZWipeVariantTexts(old);
}

// The answer is valid during the call only, so nothing of it is read or kept; the line holds just
// the two numbers.
int CVZRecordingUiServices::SetComptData(unsigned short instanceId, CVZStuffBaseStruct*, int isOffline) {
  calls << QString("SetComptData %1 %2").arg(instanceId).arg(isOffline);
  return 0;
}

void CVZRecordingUiServices::SetCurPageRequestWaitView(int show) {
  calls << QString("SetCurPageRequestWaitView %1").arg(show);
}

int CVZRecordingUiServices::PressAlertButton(int index) {
  if (m_alertHandlers.isEmpty()) return 0;
  // The handler leaves the queue and the count drops before it runs, so a handler that shows
  // another alert adds it behind those waiting. With alerts A and B open, the first press answers
  // A and the second B.
  std::function<void(int)> handler = m_alertHandlers.takeFirst();
  // The count is a public field that a caller may have set itself, so it is kept from falling
  // below zero.
  if (m_nAlertCount > 0) --m_nAlertCount;
  if (handler) handler(index);
  // An alert without a handler still counts as pressed.
  return 1;
}

// Assigns a fresh object over this one, so the fields return to their defaults (m_nGoToPageResult
// to 1) while pointers to the object stay valid.
void CVZRecordingUiServices::Reset() {
  *this = CVZRecordingUiServices();
}

namespace {
CVZRecordingUiServices& Recording() {
  // Made on first use, so code that runs during static initialisation can already ask for it.
  static CVZRecordingUiServices recording;
  return recording;
}
IVZUiServices* g_pUiServices = nullptr;
}  // namespace

IVZUiServices* VZSetUiServices(IVZUiServices* services) {
  // Asked through the getter, so the result is the recording object when none was installed.
  // Passing it back later restores the earlier state.
  IVZUiServices* old = VZGetUiServices();
  g_pUiServices = services;
  return old;
}

IVZUiServices* VZGetUiServices() {
  return g_pUiServices ? g_pUiServices : &Recording();
}

// Gives the recording object even while another implementation is installed; requests made through
// VZGetUiServices then go to that one instead.
CVZRecordingUiServices* VZGetRecordingUiServices() {
  return &Recording();
}
