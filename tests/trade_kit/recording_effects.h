// Text effects that record the variables set, the pages opened and the re-asks in calls; a test's own
// effects add what else it records.
#pragma once

#include <QString>
#include <QStringList>

#include "trade/kit/trade_text_handler.h"

namespace tradetest {

class RecordingEffectsBase : public TradeTextEffects {
 public:
  void SetVariable(const char* name, int value) override {
    calls << QString("var %1=%2").arg(name).arg(value);
  }
  void OpenPage(int pageId) override { calls << QString("page %1").arg(pageId); }
  void NeedRequest() override { calls << "refresh"; }
  QStringList calls;
};

}  // namespace tradetest
