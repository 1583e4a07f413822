// The K-line answer file (request 1251) as the quote server writes it, for the simulated broker and the
// chart tests: the answer-level values (code, name, period, price decimals, the no-volume mark, the
// ex-rights events, the indicator answer's name) and one record per bar with its prices, volume,
// amount and the columns of the server's indicators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire_encode/answer_builder.h"

struct VZKLineBar {
  uint32_t nTime = 0;  // yyyymmdd, or a minute time (decimal yymmddhhmm from 1990, or packed)
  double dOpen = 0;
  double dHigh = 0;
  double dLow = 0;
  double dClose = 0;
  double dVolume = 0;
  double dAmount = 0;
  std::vector<double> aTech;  // one value per indicator column of the answer
};

struct VZKLineAnswer {
  std::u16string code;
  std::u16string name;  // empty: none written
  int32_t nPeriod = 5;
  int32_t nDecimals = 2;
  bool bNoVolume = false;         // writes x-data 33541
  double dCirculatingShares = 0;  // above 0: data id 407 on every bar (in hands, as the volume)
  // Minute and day answers carry ex-rights prices (the decoder marks them so); no dates: no block.
  VZExRightsEvents exRights;
  std::u16string techName;        // not empty: an indicator answer (x-data 33282)
  std::vector<uint16_t> techIds;  // indicator columns
  bool bTechOnly = false;         // an indicator answer that carries no prices, only times and its columns
  std::vector<VZKLineBar> bars;
};

std::vector<uint8_t> VZBuildKLineAnswer(const VZKLineAnswer& answer);
