#include "app/login_later.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <string>

#include "app/public_proxy.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "services/ui_services.h"

namespace {

const QString kKindQueryAccount = QStringLiteral("query_account");
const QString kKindBinding = QStringLiteral("pa_modify_active_info");
const QString kCodeSuccess = QStringLiteral("0");
const QString kCodeConfirm = QStringLiteral("3");
// The public value holding the mobile number a re-binding is confirmed for.
const QString kPublicAccountValue = QStringLiteral("accountValue");

QString Tip() {
  return QStringLiteral("提示");
}

QString FromString16(const CVZString16* s) {
  if (!s || !s->Ptr()) return QString();
  return QString(reinterpret_cast<const QChar*>(s->Ptr()), s->GetLength());
}

// A query value in the account service's charset, percent-encoded, so it cannot add parameters or lines.
bool EncodeQueryValue(const QString& value, std::string& out) {
  out.clear();
  std::string bytes;
  if (!VZString16ToGB18030(reinterpret_cast<const unsigned short*>(value.utf16()),
                           static_cast<int>(value.size()), bytes)) {
    return false;
  }
  out = QByteArray::fromStdString(bytes).toPercentEncoding().toStdString();
  return true;
}

}  // namespace

QString VZRewriteXmlDeclarationToUtf8(const QString& xml) {
  // Only a declaration at the very start of the document counts.
  static const QRegularExpression kDeclaration(
      QStringLiteral(R"(\A(\s*<\?xml\b[^?>]*?\bencoding\s*=\s*)(["'])([^"']*)\2)"));
  const QRegularExpressionMatch m = kDeclaration.match(xml);
  if (!m.hasMatch()) return xml;
  QString out = xml;
  out.replace(m.capturedStart(3), m.capturedLength(3), QStringLiteral("utf-8"));
  return out;
}

LoginLater::LoginLater() = default;

LoginLater::~LoginLater() {
  clean();
}

void LoginLater::clean() {
  _headTag = QString();
  _ckMobile = QString();
  _ckEmail = QString();
  _code = QString();
  _msg = QString();
}

void LoginLater::ShowAccountInfoDlg(const char* data, int length) {
  if (!data || length < 1 || (length == 1 && data[0] == '\n')) return;
  clean();
  CVZString16 decoded;
  if (!VZGB18030ToString16(data, length, decoded)) return;
  // A parse cut short by an error never reached its end; the next answer starts afresh.
  _first = false;
  const QByteArray utf8 = VZRewriteXmlDeclarationToUtf8(FromString16(&decoded)).toUtf8();

  QXmlStreamReader reader(utf8);
  reader.setNamespaceProcessing(true);
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      didStartElement(reader.name().toString(), reader.attributes());
    }
  }
  if (reader.hasError()) {
    parseErrorOccurred();
    return;
  }
  parserDidEndDocument();
}

void LoginLater::didStartElement(const QString& name, const QXmlStreamAttributes& attributes) {
  if (!_first) {
    _headTag = name;
    _first = true;
  }
  if (name == QLatin1String("item")) {
    if (attributes.hasAttribute(QLatin1String("ckmobile"))) {
      _ckMobile = attributes.value(QLatin1String("ckmobile")).toString();
    }
    if (attributes.hasAttribute(QLatin1String("ckemail"))) {
      _ckEmail = attributes.value(QLatin1String("ckemail")).toString();
    }
  } else if (name == QLatin1String("ret")) {
    if (attributes.hasAttribute(QLatin1String("code")))
      _code = attributes.value(QLatin1String("code")).toString();
    if (attributes.hasAttribute(QLatin1String("msg")))
      _msg = attributes.value(QLatin1String("msg")).toString();
  }
}

void LoginLater::parseErrorOccurred() {
  VZGetUiServices()->ShowAlert(Tip(), QStringLiteral("数据解析异常"), {QStringLiteral("确认")}, nullptr);
}

void LoginLater::parserDidEndDocument() {
  // The bound mobile number is kept for the pages that need one (the text-message price warning).
  if (_headTag == kKindQueryAccount) {
    const QByteArray mobile = _ckMobile.isEmpty() ? QByteArray("none") : _ckMobile.toUtf8();
    QX_Setting_Vars_Proxy::SetVariableValue(kVZBoundMobileSetting, mobile.constData(), "default");
  }
  const bool quiet = judgeIsTishi(1) && _headTag == kKindQueryAccount && _ckMobile.isEmpty();
  if (!quiet) {
    if (_headTag == kKindBinding && _code == kCodeSuccess) {
      ShowAlert(_msg, kVZLoginLaterTagBound, false);
    } else if (_headTag == kKindBinding && _code == kCodeConfirm) {
      ShowAlert(_msg, kVZLoginLaterTagConfirm, true);
    } else if ((_code.isNull() || _code != kCodeSuccess) && (_msg.isNull() || !_msg.isEmpty())) {
      // A missing code or message differs from both "0" and the empty text.
      ShowAlert(_msg, kVZLoginLaterTagServerError, false);
    }
  }
  _first = false;
  _headTag = QString();
}

bool LoginLater::judgeIsTishi(int kind) {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  const QString account = convertor ? FromString16(convertor->GetUserAccount()) : QString();
  CVZString16 name;
  name.Append(kind == 1 ? "check_Mobile" : "check_Email");
  CVZSmartBuffer record;
  if (QX_Middle_Public_Proxy::GetRecordset(name, record)) {
    const int units = record.GetBufferLen() / 2;
    std::u16string text(static_cast<size_t>(units), u'\0');
    for (int i = 0; i < units; ++i) {
      const auto lo = static_cast<unsigned char>(record.GetBuffer()[2 * i]);
      const auto hi = static_cast<unsigned char>(record.GetBuffer()[2 * i + 1]);
      text[static_cast<size_t>(i)] = static_cast<char16_t>(lo | (hi << 8));
    }
    _userAccount = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  }
  if (_userAccount.isNull()) return true;
  return _userAccount != account;
}

void LoginLater::ShowAlert(const QString& message, int tag, bool twoButtons) {
  const QStringList buttons = twoButtons ? QStringList{QStringLiteral("关闭"), QStringLiteral("确定")}
                                         : QStringList{QStringLiteral("确定")};
  std::function<void(int)> onButton;
  if (tag != kVZLoginLaterTagServerError) {
    std::weak_ptr<int> alive = m_pAliveToken;
    onButton = [this, alive, tag](int index) {
      if (!alive.expired()) alertView(tag, index);
    };
  }
  VZGetUiServices()->ShowAlert(Tip(), message.isNull() ? QString() : message, buttons, std::move(onButton));
}

void LoginLater::alertView(int tag, int buttonIndex) {
  if (tag == kVZLoginLaterTagBound) {
    VZGetUiServices()->CloseDlgs();
  } else if (tag == kVZLoginLaterTagConfirm && buttonIndex == 1) {
    SendBindingConfirmation();
  }
}

void LoginLater::SendBindingConfirmation() {
  const QString mobile = VZGetUiServices()->GetPublicObject(kPublicAccountValue).toString();
  CVZIDConvertor* convertor = VZGetIDConvertor();
  // Without an account or a number to bind there is nothing to confirm.
  if (!convertor || mobile.isEmpty()) return;
  const QString account = FromString16(convertor->GetUserAccount());
  CVZString8* digest = convertor->GetPasswdMD5();
  const QString passwd = digest && digest->Ptr() ? QString::fromLatin1(digest->Ptr()) : QString();
  std::string account8, passwd8, mobile8;
  if (!EncodeQueryValue(account, account8) || !EncodeQueryValue(passwd, passwd8) ||
      !EncodeQueryValue(mobile, mobile8)) {
    return;
  }
  // The values are percent-encoded ASCII; the address line has always gone without its line end.
  const std::string url = "verify?reqtype=pa_modify_active_info&account=" + account8 + "&passwd=" + passwd8 +
                          "&mode=2&mobile=" + mobile8 + "&source=001007&ismobile=1&type=1&secflag=1";
  const std::optional<QString> text = VZRequestText(kInstanceAccountQuery, kRequestIdAccountQuery)
                                          .line("host", QStringLiteral("auth"))
                                          .line("url", QString::fromLatin1(url))
                                          .leaveLastLineOpen()
                                          .text();
  if (!text) return;
  std::u16string units = text->toStdU16String();
  QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, kPageAccountBinding, kInstanceAccountQuery,
                                               reinterpret_cast<unsigned short*>(units.data()),
                                               static_cast<int>(units.size()), nullptr, 0, 1);
}
