// The time-sharing answer file (request 1249) as the quote server writes it, for the simulated broker and
// the chart tests: the answer-level values (code, previous close, five-day volume, sessions, data id,
// trading time, the second answer's indicator name) and one record per minute from the first index on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VZFenShiMinute {
  uint32_t nTime = 0;  // packed bar time
  double dPrice = 0;
  double dVolume = 0;     // cumulative since the open
  double dAmount = 0;     // cumulative since the open
  double dLead = 0;       // index only
  double dTrend = 0;      // index only
  double dTech = 0;       // the second answer's indicator value
  bool bNoPrice = false;  // written as the no-value word
};

struct VZFenShiAnswer {
  std::u16string code;
  double dPreClose = 0;
  double dFiveDayVolume = 0;
  std::vector<int32_t> sessions;  // start and end pairs in seconds of the day; empty: none written
  int32_t nDataId = 0;
  int32_t nTradeTime = 0;   // seconds since 1970 (UTC+8 days); 0: none written
  bool bIndex = false;      // write the lead and trend columns
  std::u16string techName;  // not empty: a second answer with the indicator column techId
  uint16_t nTechId = 0;
  int32_t nFirstIndex = 0;
  int32_t nNewVolume = 0;        // the last trade's volume in hands; 0: none written
  int32_t nNewVolumeColour = 0;  // its colour index of the node model
  std::vector<VZFenShiMinute> minutes;
};

// The packed time of a minute of the day on a date.
uint32_t VZFenShiTime(int year, int month, int day, int minuteOfDay);
std::vector<uint8_t> VZBuildFenShiAnswer(const VZFenShiAnswer& answer);
