/*
 * Turns one server answer into at most one update alert. requestUpdateFile sends the query,
 * loadAppupdateFile parses the reply into a fresh _parser, checkIfNeedUpdate decides from its
 * fields whether to show an alert, and alertView acts on the button pressed. That order matters,
 * since both later steps read _parser. The flag _bClick tells a check the user asked for from an
 * automatic one, which is also held back by a stored date.
 */
#include "services/app_update_module.h"

#include <QDateTime>
#include <QTime>
#include <QXmlStreamReader>
#include <cstring>
#include <vector>

#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/config_upcalls.h"
#include "config/page_ids.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "services/collect_user_behavior.h"
#include "services/service_context.h"
#include "services/ui_services.h"

namespace {

CNoAppUpdateUpcalls g_noUpcalls;
// Null stands for g_noUpcalls, so the getter and setter below never return null and callers need
// no check.
std::atomic<IVZAppUpdateUpcalls*> g_pUpcalls{nullptr};

constexpr char kQueryFormat[] = "app_version=%1&logo_version=%2&protocol=1&app=appstore";
constexpr char kPurposeUpgrade[] = "upgrade";
constexpr char kPurposeForced[] = "upgrade_f";
constexpr char kPurposeForcedOutsideTrading[] = "upgrade_untra";
// The alert answer's usage record.
constexpr char kUpdateActionName[] = "zdsj";

QDateTime LocalNow() {
  VZTimeNow now = VZClockNow();
  return QDateTime::fromMSecsSinceEpoch(now.m_nSeconds * 1000 + now.m_nMicroseconds / 1000, Qt::LocalTime);
}

// As yyyyMMdd, 5 March 2024 becomes 20240305, so a later date is always the larger number. A
// difference of two such numbers is not a count of days.
int TodayAsNumber() {
  return LocalNow().date().toString(QStringLiteral("yyyyMMdd")).toInt();
}

const CVZString16& TipPopRecordName() {
  // The length leaves out the literal's closing null.
  static const CVZString16 name(VZU16(kUpdateTipPopRecord),
                                static_cast<int>(std::size(kUpdateTipPopRecord) - 1));
  return name;
}

// 1 exactly when the alert offers no cancel button; keep it in step with the button choice in
// checkIfNeedUpdate, as the value goes into the log.
int ForcedValue(const QString& purpose) {
  if (purpose == QLatin1String(kPurposeForced)) return 1;
  if (purpose == QLatin1String(kPurposeForcedOutsideTrading)) return AppUpdateModule::isTradingTime() ? 0 : 1;
  return 0;
}

}  // namespace

// The object stays the caller's. Passing null brings back the fallback.
IVZAppUpdateUpcalls* VZSetAppUpdateUpcalls(IVZAppUpdateUpcalls* upcalls) {
  IVZAppUpdateUpcalls* old = g_pUpcalls.exchange(upcalls);
  return old ? old : &g_noUpcalls;
}

IVZAppUpdateUpcalls* VZGetAppUpdateUpcalls() {
  IVZAppUpdateUpcalls* upcalls = g_pUpcalls.load();
  return upcalls ? upcalls : &g_noUpcalls;
}

// ---- UpdateFileParser

bool UpdateFileParser::startParse(const QByteArray& bytes, LogoManager* logoManager) {
  // One entry per element not yet closed, so a child's text never mixes with its parent's.
  struct Open {
    QString name;
    QString text;   // the element's own character data, every chunk joined
    QString cdata;  // its CDATA blocks, joined
    bool sawCdata = false;
  };
  std::vector<Open> open;
  QXmlStreamReader xml(bytes);
  xml.setNamespaceProcessing(true);

  // The same name can mean different things by place: inside a logoupdate element, while _lf is
  // set, url is the logo's address, elsewhere the app's. An empty text leaves the earlier value
  // alone; otherwise the last one wins.
  auto store = [this](const QString& name, const QString& text) {
    // Layout whitespace between elements holds line feeds; such texts are dropped.
    if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return;
    if (name == u"url") {
      (_lf ? _strLogoUrl : _strUrl) = text;
    } else if (name == u"msg") {
      _strMsg = text;
    } else if (name == u"updateid") {
      _strUpdateId = text;
    } else if (name == u"purpose") {
      _strPurpose = text;
    } else if (name == u"appletversion") {
      _strVer = text;
    } else if (_lf) {
      if (name == u"version")
        _lf->_picVer = text;
      else if (name == u"filename")
        _lf->_picName = text;
      else if (name == u"startDate")
        _lf->_startDate = text;
      else if (name == u"endDate")
        _lf->_endDate = text;
    }
  };

  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement:
        if (xml.name() == u"logoupdate") _lf = std::make_unique<LogoInfo>();
        open.push_back({xml.name().toString(), QString(), QString(), false});
        break;
      // The reader may deliver one text in several pieces, so they are appended and judged only
      // when the element ends.
      case QXmlStreamReader::Characters:
        if (open.empty()) break;
        if (xml.isCDATA()) {
          open.back().cdata += xml.text();
          open.back().sawCdata = true;
        } else {
          open.back().text += xml.text();
        }
        break;
      case QXmlStreamReader::EndElement: {
        if (open.empty()) break;
        Open done = std::move(open.back());
        open.pop_back();
        // The tip bypasses store, so its line feeds survive.
        if (done.name == u"tip") {
          // Only CDATA counts as the alert text.
          if (done.sawCdata) _strTip = done.cdata;
        } else {
          store(done.name, done.text);
        }
        // By now the child elements have filled _lf. Clearing it afterwards makes a following url
        // count as the app's again.
        if (done.name == u"logoupdate") {
          // The logo address is kept: a later announcement without its own reuses it.
          if (_lf && !_strLogoUrl.isEmpty() && logoManager) logoManager->addOne(*_lf, _strLogoUrl);
          _lf.reset();
        }
        break;
      }
      default:
        // Unresolved entity references and everything else carry nothing we read.
        break;
    }
  }
  // The loop also stops on a parse error, so reaching this point proves nothing. Fields read
  // before the error keep their values; check isSuccessLoad before using them.
  _bSuccessLoad = !xml.hasError();
  if (!_bSuccessLoad)
    Fun_Vz_Trace_ToFile("update answer does not parse: %s", xml.errorString().toUtf8().constData());
  return _bSuccessLoad;
}

// ---- AppUpdateModule

AppUpdateModule::AppUpdateModule() : m_alive(std::make_shared<int>(1)) {}

AppUpdateModule::~AppUpdateModule() = default;

// The cut to UINT16_MAX bytes keeps the length within its two-byte prefix. Version "1.0" with logo
// version 5 gives 54 bytes of text, so the data starts with 0x36 0x00.
QByteArray AppUpdateModule::BuildUpdateQuery(const QString& clientVersion, int32_t logoVersion) {
  QByteArray text =
      QString::fromLatin1(kQueryFormat).arg(clientVersion).arg(logoVersion).toUtf8().left(UINT16_MAX);
  QByteArray data;
  data.reserve(text.size() + 2);
  data.append(static_cast<char>(text.size() & 0xFF));
  data.append(static_cast<char>((text.size() >> 8) & 0xFF));
  data.append(text);
  return data;
}

void AppUpdateModule::requestUpdateFile() {
  CVZCommunicationManager* comm = VZGetServiceCommuniManager();
  if (!comm) return;
  LogoManager* logos = VZGetAppUpdateUpcalls()->GetLogoManager();
  QByteArray data = BuildUpdateQuery(QString::fromLatin1(VZGetClientVersionCode()),
                                     logos ? logos->getLatestVersion() : kLogoInitialVersion);
  comm->RequestRes(data.data(), static_cast<int>(data.size()));
}

// A new parser for each answer keeps fields of an earlier one from showing through, even when this
// one fails to parse.
bool AppUpdateModule::loadAppupdateFile(const QByteArray& answer) {
  _parser = std::make_unique<UpdateFileParser>();
  return _parser->startParse(answer, VZGetAppUpdateUpcalls()->GetLogoManager());
}

// False means only that no parsed answer is there. True does not promise that an update exists or
// that an alert was shown.
bool AppUpdateModule::checkIfNeedUpdate() {
  if (!_parser || !_parser->isSuccessLoad()) return false;
  IVZUiServices* ui = VZGetUiServices();
  const QString& message = _parser->strMsg();
  // Versions are compared for equality, not order: any differing version with an address and no
  // message goes on to the offer.
  if (_parser->strVer() == QLatin1String(VZGetClientVersionCode()) || _parser->strUrl().isEmpty() ||
      !message.isEmpty()) {
    if (_bClick && !message.isEmpty()) {
      ui->ShowTip(QString(), message, 0);
      for (VZPageHook hook : {VZPageHook::WillDisappear, VZPageHook::WillAppear, VZPageHook::DidDisappear,
                              VZPageHook::DidAppear})
        ui->RunCurPageHook(hook);
    }
    return true;
  }
  // A check the user asked for skips the date test.
  if (!_bClick && !tipPopIntervalCheck(1)) return true;

  // Recorded for requested checks too, so an automatic one later that day stays quiet.
  setTipPopDate();
  const QString& purpose = _parser->strPurpose();
  const int forced = ForcedValue(purpose);
  // A missing or non-numeric id becomes 0.
  const int updateId = _parser->strUpdateId().toInt();
  SendLog(QStringLiteral("UPDATA_OPEN:updateid=%1,forceupdate=%2").arg(updateId).arg(forced));

  IVZAppUpdateUpcalls* upcalls = VZGetAppUpdateUpcalls();
  QStringList buttons;
  const QString update = upcalls->GetNormalName(QStringLiteral("update"));
  const QString cancel = upcalls->GetNormalName(QStringLiteral("cancle"));
  // The update button comes first in each list, because alertView takes index 0 as consent.
  if (purpose == QLatin1String(kPurposeUpgrade)) {
    buttons = {update, cancel};
  } else if (purpose == QLatin1String(kPurposeForced)) {
    buttons = {update};
  } else if (purpose == QLatin1String(kPurposeForcedOutsideTrading)) {
    buttons = isTradingTime() ? QStringList{update, cancel} : QStringList{update};
  } else {
    // Any other purpose, an empty one included, ends without an alert.
    return true;
  }
  const QString text = _parser->strTip().isEmpty()
                           ? upcalls->GetNormalName(QStringLiteral("Has newer version"))
                           : _parser->strTip();
  // A weak pointer is captured because a shared one would itself keep the token alive and defeat
  // the test.
  std::weak_ptr<int> alive = m_alive;
  ui->ShowAlert(upcalls->GetNormalName(QStringLiteral("uptitle")), text, buttons, [this, alive](int index) {
    if (alive.lock()) alertView(index);
  });
  return true;
}

// Every answer is recorded when the collector is on, whichever button it was; only index 0 goes on
// to open the address. _parser is read now, not when the alert was shown.
void AppUpdateModule::alertView(int buttonIndex) {
  IVZAppUpdateUpcalls* upcalls = VZGetAppUpdateUpcalls();
  if (CCollectUserBehavior* collector = upcalls->GetCollectUserBehavior();
      collector && collector->GetOnOff()) {
    collector->ClearObject();
    collector->SetActionTime();
    collector->AddSubActionObj(buttonIndex);
    collector->AddSubActionObj(kUpdateActionName);
    collector->SetActionType(BehaviorType_Tap);
    collector->AddUserBehavior();
    collector->ReSetData();
  }
  if (buttonIndex != 0 || !_parser || !_parser->isSuccessLoad() || _parser->strUrl().isEmpty()) return;
  // Logged before the address is checked, so this entry does not prove that anything was opened.
  SendLog(QStringLiteral("UPDATA_DO:updateid=%1").arg(_parser->strUpdateId().toInt()));
  // The address comes from the server: only web addresses leave the app.
  const QUrl url(_parser->strUrl(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
    Fun_Vz_Trace_ToFile("update address is no http or https address; not opened");
    return;
  }
  upcalls->OpenURL(url);
}

// If no request text can be built, nothing is sent.
void AppUpdateModule::SendLog(const QString& log) {
  IVZAppUpdateUpcalls* upcalls = VZGetAppUpdateUpcalls();
  const unsigned short instanceId = upcalls->GetComponentInstanceId();
  const std::optional<QString> text = VZRequestText(instanceId, kRequestIdUpdateLog).line("log", log).text();
  if (text) upcalls->RequestSendSpecialAction(kPageSmsPasswordHelp, instanceId, text->toStdU16String());
}

// Without a readable record the alert is allowed.
bool AppUpdateModule::tipPopIntervalCheck(int interval) {
  CVZSmartBuffer record;
  if (!VZGetRecordset(TipPopRecordName(), record)) return true;
  // The record holds two-byte characters without a terminator, as setTipPopDate writes them; an
  // odd last byte is ignored.
  const int units = record.GetBufferLen() / 2;
  std::u16string text(static_cast<size_t>(units), u'\0');
  if (units > 0) std::memcpy(text.data(), record.GetBuffer(), static_cast<size_t>(units) * 2);
  // Unreadable text gives 0, which falls below the first valid date and so allows the alert.
  const int recorded = QString::fromStdU16String(text).toInt();
  const int today = TodayAsNumber();
  // A date in the future, as after the clock was set back, must not silence the tip until that day
  // comes.
  if (recorded < kUpdateTipPopFirstDate || recorded > today) return true;
  // With interval 1, 20240305 against 20240305 gives 0 and blocks, while the next day gives 1 and
  // allows.
  return today - recorded >= interval;
}

void AppUpdateModule::setTipPopDate() {
  const std::u16string today = LocalNow().date().toString(QStringLiteral("yyyyMMdd")).toStdU16String();
  CVZSmartBuffer record;
  // Eight characters at two bytes each make 16 bytes, the layout tipPopIntervalCheck reads back.
  record.Append(reinterpret_cast<const char*>(today.data()), static_cast<int>(today.size() * 2));
  if (!VZSetRecordset(TipPopRecordName(), record))
    Fun_Vz_Trace_ToFile("update tip date could not be recorded");
}

// Looks only at the time of day, not at the date. At 15:30:01 it turns false, and an
// "upgrade_untra" update loses its cancel button.
bool AppUpdateModule::isTradingTime() {
  const QTime time = LocalNow().time();
  const QTime open(9, 0, 0);
  const QTime close(15, 30, 0);
  // Whole seconds count: 15:30:00.5 is still 15:30:00.
  const QTime second(time.hour(), time.minute(), time.second());
  return second >= open && second <= close;
}
