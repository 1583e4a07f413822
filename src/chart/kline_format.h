// Numbers and names of the K-line chart's requests and answers: the request id and its text keys, the data
// ids it reads, its periods, pages, setting variables, public values, notifications and the stored-answer
// key of the offline day chart.
#pragma once

#include <cstdint>

#include "comm/data_ids.h"

namespace kline {

inline constexpr char16_t kNoReplyText[] = u"请求无应答，请重试！";

// Answer columns: data (set 1, one value per bar) and x-data (set 0, answer level).
constexpr unsigned short kTime = kDataIdTime;
constexpr unsigned short kOpen = kDataIdOpen;
constexpr unsigned short kXCode = kDataIdCode;
constexpr unsigned short kXName = kDataIdName;
constexpr unsigned short kXPeriod = kDataIdPeriod;
constexpr unsigned short kXDecimals = kDataIdPriceDecimals;
constexpr unsigned short kXTechName = kDataIdTechName;
constexpr unsigned short kXNoVolume = kDataIdNoVolume;
constexpr unsigned short kBbd = kDataIdBbdBuyB;
constexpr unsigned short kDdjl = kDataIdBigOrderNetVolume;
constexpr unsigned short kDdje = kDataIdBigOrderAmount;
constexpr unsigned short kZlmm = kDataIdZlmm[0];

// Periods: 1, 5, 15, 30, 60 minutes, day, week, month.
constexpr int kPeriodCount = 8;
constexpr int kPeriodDay = 5;
constexpr int kPeriodWeek = 6;
inline constexpr const char16_t* kPeriodTitles[kPeriodCount] = {u"1分",  u"5分", u"15分", u"30分",
                                                                u"60分", u"日",  u"周",   u"月"};

// The "fuquan=" value of week and month requests: ex-rights form (state 1) or adjusted.
constexpr int kFuquanExRights = 67;
constexpr int kFuquanAdjusted = 81;

// Requests: bars of a full request; the catch-up asks for the days since the newest bar plus these.
constexpr int kDefaultCount = 100;
constexpr int kCatchUpExtraDays = 5;
// A stored day chart older than this many days is not shown.
constexpr double kOfflineMaxDays = 7.0;
inline constexpr const char* kStoreKeyPrefix = "kline_";
inline constexpr const char* kDateFormat = "yyyyMMdd";

constexpr int kNarrowBarWidth = 4;
constexpr int kWideBarWidth = 8;

// Detail market type of the A shares the cloud indicators serve.
constexpr int kCloudMarketType = 16;

// Setting variables (segment "default"), public values and notifications.
inline constexpr const char* kSegment = "default";
inline constexpr const char* kVarPeriod = "KLinePeriod";
inline constexpr const char* kVarStockTech = "TechForKLineGG";
inline constexpr const char* kVarIndexTech = "TechForKLineDP";
inline constexpr const char* kPublicBbd = "BBD_DP";
inline constexpr const char* kPublicDpqyb = "DPQYB";
inline constexpr const char* kNotifyExcludeRight = "changeExcludeRight";
inline constexpr const char* kNotifyBbd = "changeKLineBBD";
inline constexpr const char* kNotifyDpqyb = "changeKLineDPQYB";

// The two market indexes that carry BBD, and the one that carries DPQYB.
inline constexpr const char* kShanghaiIndex = "1A0001";
inline constexpr const char* kShenzhenIndex = "399001";

// The settings store's sync states read by willAppear.
constexpr int kSettingsUnloaded = 0;
constexpr int kSettingsReceived = 1;
constexpr int kSettingsAskServer = 3;
constexpr int kSettingsInSync = 5;

// Indicator types of the lower pane (the settings store's numbers).
constexpr int kTechCount = 21;
constexpr int kTechFirst = 2;
constexpr int kTechLast = 22;
constexpr int kTechVol = 2;
constexpr int kTechMacd = 3;
constexpr int kTechKdj = 4;
constexpr int kTechRsi = 5;
constexpr int kTechWr = 6;
constexpr int kTechSar = 12;
constexpr int kTechDpqyb = 13;
constexpr int kTechMacdCloud = 14;
constexpr int kTechWrCloud = 17;
constexpr int kTechBbd = 18;
constexpr int kTechKwtr = 19;
constexpr int kTechDdjl = 20;
constexpr int kTechDdje = 21;
constexpr int kTechZlmm = 22;
// Feature ids of the id convertor's market table for KWTR, DDJL, DDJE and ZLMM.
constexpr int kFeatureDdjl = 7131;
constexpr int kFeatureDdje = 7132;
constexpr int kFeatureZlmm = 7133;
constexpr int kFeatureKwtr = 7134;
inline constexpr int kBuiltInOrder[kTechCount] = {2,  3, 14, 4,  15, 5,  16, 6,  17, 7, 8,
                                                  12, 9, 10, 11, 13, 18, 19, 20, 21, 22};

}  // namespace kline
