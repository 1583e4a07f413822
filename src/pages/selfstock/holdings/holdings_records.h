// The holdings records of the record store: "<user id>_<key word>" of the current user, 8-bit texts.
// The home page's holdings entry reads three of them (VZHoldingsEntryPageId).
#pragma once

#include <QString>

#include <optional>

#include "config/config_upcalls.h"

inline constexpr const char* kVZHoldingsKeyUsrid = "usrid";
inline constexpr const char* kVZHoldingsKeyZjzh = "zjzh";
inline constexpr const char* kVZHoldingsKeyLocalData = "localdata";
inline constexpr const char* kVZHoldingsKeyLastReqTime = "lastreqtime";
inline constexpr const char* kVZHoldingsKeyLastReqTimeWeb = "lastreqtimeweb";
inline constexpr const char* kVZHoldingsKeyDelUserId = "del_userid";

// The current user id (the passport's, as the id convertor holds it); empty without one.
QString VZHoldingsUserId();
// "%@_%s": the current user's key of the word.
QString VZHoldingsRecordKey(const char* word);
// The record's text up to its first NUL, else the bare key word's; nothing when neither is stored.
std::optional<QString> VZReadHoldingsRecord(const char* word);
// Writes the text's Latin-1 bytes (every value written is ASCII) in one replacing write, never a removal
// first; an empty text removes the record. 1 when the store holds the text; 0 when it refused or a write
// failed, the old value then still read.
int VZWriteHoldingsRecord(const char* word, const QString& text);
void VZRemoveHoldingsRecord(const char* word);
// Lands the records of a holdings save written in the batch; the failed-save tip when none was kept.
void VZCommitHoldingsSave(VZRecordBatch& batch);

// What the holdings entry reads: the passport user and the holdings records of the current user.
struct VZHoldingsRecords {
  QString passportUserId;
  QString zjzh;
  QString usrid;
  QString delUserId;
};
VZHoldingsRecords VZReadHoldingsRecords();
// The holdings page for the records: 2252 (no holdings: removed, another user's or no fund account),
// 2266 (the virtual account, "-1") or 2254.
int VZHoldingsEntryPageId(const VZHoldingsRecords& records);
