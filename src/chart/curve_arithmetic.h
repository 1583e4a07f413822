// CurveArithmetic: fills the value arrays of one chart pane from a stock's bar data, by the pane's tech
// type. Only the visible window [start, start + count) is written, but every routine reads back into the
// history before it, so each line is right from the first visible point. Points without value keep (or
// get) kChartNoValue; the DMA lines mark a too-short history with kChartDmaNoValue. The one state kept is a
// per-thread memo of KDJ's and RSI's run over the history, used only where the bars it came from are
// unchanged: the values are those of a run from bar 0.
#pragma once

class CurveMenager;
class CVZCurveData;

class CurveArithmetic {
 public:
  // False, touching nothing, for null data or pane, a pane without records or a count of 0 or less. A
  // negative start counts as 0; a type outside 1 to 22 computes nothing and answers true.
  static bool preProcessData(CurveMenager* pane, const CVZCurveData* data, int start, int count);

  static void preProcessKLine(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessVolume(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessMACD(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessKDJ(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessRSI(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessWR(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessVR(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessBOLL(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessBIAS(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessDMA(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessCCI(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessSAR(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessDPQYB(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessBBD_DP(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessKWTR(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessBBD_GG(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessDDE(CurveMenager* pane, const CVZCurveData* data, int start, int count);
  static void preProcessZLMM(CurveMenager* pane, const CVZCurveData* data, int start, int count);
};
