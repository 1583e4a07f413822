// VZHoldingsExchange: one holdings account as the holdings controller keeps it (the fields `_dic` and the
// marks), its requests to the holdings service and the back office, the local copy under the records, and
// what each reply does. The controller owns one, gives it its sender and the grid's stocklist reader, and
// hands it the relayed answers.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "pages/selfstock/holdings/holdings_texts.h"

class CVZStuffBaseStruct;

// The raw bytes of a relayed reply (a text or XML answer whose units carry the bytes, two to a unit, up
// to the first NUL); nothing for another answer or one without text.
std::optional<QByteArray> VZHoldingsAnswerBytes(const CVZStuffBaseStruct* answer);
// The bytes as UTF-8; the empty text when they are not valid UTF-8.
QString VZHoldingsUtf8(const QByteArray& bytes);

enum class VZHoldingsRequestKind { Read = 0, Save = 1, Delete = 2 };

// What a save says when its local copy could not be written (the disk full, the file at its limit): the
// copy then still holds the last saved account, and the user is not left thinking the new one is kept.
inline constexpr const char* kVZHoldingsSaveFailedTip = "持仓保存失败";

class VZHoldingsExchange {
 public:
  // Sends one request text: request type, page id, text (always the immediate form).
  using Sender = std::function<void(int requestType, int pageId, const QString& text)>;
  using StockListReader = std::function<void(const QString& stocklist)>;

  void setSender(Sender sender) { m_send = std::move(sender); }
  void setStockListReader(StockListReader reader) { m_readStockList = std::move(reader); }
  void setInstanceId(int instanceId) { m_nInstanceId = instanceId; }
  // The virtual page (2266) stamps its save with the time of the save.
  void setOnVirtualPage(bool on) { m_bVirtualPage = on; }

  VZHoldingsFields& fields() { return _dic; }
  const VZHoldingsFields& fields() const { return _dic; }
  QString field(const char* key) const { return _dic.value(QString::fromLatin1(key)); }

  // Parses a form text into the fields; the stocklist goes to the grid as well.
  void parserData(const QString& formText);

  // Shows the local copy when it is the account asked for; whether it did.
  bool showLocalCopy(const QString& user, const QString& zjzh);
  // The holdings service: read (local copy first), save (of the fields), delete.
  void sendRead(const QString& user, const QString& zjzh);
  // A save whose local copy could not be written says so (kVZHoldingsSaveFailedTip) and still asks the
  // service, which keeps the account for the next read.
  void sendSave();
  void sendDelete(const QString& user, const QString& zjzh);
  // The back office: positions (local copy first) and the account.
  void sendBackOfficePositions(const QString& user, const QString& zjzh);
  void sendBackOfficeAccount(const QString& user, const QString& zjzh);
  void sendFundSummary();
  void sendTradePositions();

  // A reply of the holdings service to the last request of that kind.
  void handleServiceAnswer(const CVZStuffBaseStruct* answer);
  void handleServiceText(const QString& text);
  // A back-office XML reply; a damaged document changes nothing.
  void handleBackOfficeAnswer(const CVZStuffBaseStruct* answer);
  void handleBackOfficeXml(const QByteArray& xml);

  VZHoldingsRequestKind lastReqType() const { return m_lastReqType; }
  void setLastReqType(VZHoldingsRequestKind kind) { m_lastReqType = kind; }
  // The account loaded from the records, written as "zjzh" after a back-office positions sync.
  void setStrZjzhId(const QString& zjzh) { strZjzhId = zjzh; }

  bool _bHaveGetDataFromLocal = false;
  bool _bHaveGetDataFromWeb = false;
  bool _bCXSChicangOk = false;
  bool _bZjyeDataOk = false;

 private:
  void send(int requestType, int pageId, const QString& text);
  QString backOfficeParams(const QString& user, const QString& zjzh) const;

  VZHoldingsFields _dic;
  QString strZjzhId;
  Sender m_send;
  StockListReader m_readStockList;
  int m_nInstanceId = 0;
  bool m_bVirtualPage = false;
  VZHoldingsRequestKind m_lastReqType = VZHoldingsRequestKind::Read;
};
