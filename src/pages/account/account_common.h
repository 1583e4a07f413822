// What the account pages share: texts of the localisation table "NormalNames", the configured numbers
// (customer service, SMS registration), the request path of the account service, and the one
// customer-service call confirmation ("拨打客服电话" … "呼叫" opens "tel://<number>").
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class CompView;
class QWidget;

inline constexpr char kVZCustomerServiceKey[] = "CustomerServiceNumber";
inline constexpr char kVZSmsRegisterKey[] = "SmsRegisterNumber";
inline constexpr char kVZCallTitle[] = "拨打客服电话";
inline constexpr char kVZCallMessage[] = "拨打客服电话会关闭当前的应用，是否继续!";
inline constexpr char kVZCallCancel[] = "取消";
inline constexpr char kVZCallOk[] = "呼叫";
constexpr int kVZCallOkIndex = 1;

// The text of key in "NormalNames"; the key itself when the table has none.
QString VZAccountText(const char* key);
// The configured numbers (URL table entries); empty when not configured.
QString VZCustomerServiceNumber();
QString VZSmsRegisterNumber();
// Whether the quote link is up.
bool VZAccountLinkUp();
// The request type of a text: the sealed page type when it carries a password, else the page type.
int VZAccountRequestType(const QString& text);
// Sends a request text of the component at once (request type 0, the component's page and instance);
// the text's copy is wiped after the hand-off. 1 when it went to the send path.
int VZSendAccountText(CompView* component, QString& text);
// The customer-service alert with message; "呼叫" opens "tel://" and the configured number.
void VZShowCustomerServiceCall(const QString& message = QString::fromUtf8(kVZCallMessage));
// The login, registration and password-help pages.
bool VZIsAccountPage(int pageId);
// Leaves the account pages: closes the pop-up pages when they are a pop-up, else goes back to the page
// under the first of them.
void VZCloseAccountPages();
// Dark titles for the light buttons of a nib (all but the red ones of "Login.png").
void VZDarkenButtonTitles(QWidget* root);
// An alert through the UI services: buttons in index order (cancel first); onButton may be empty.
void VZAccountAlert(const QString& title, const QString& message, const QStringList& buttons,
                    std::function<void(int)> onButton = {});
