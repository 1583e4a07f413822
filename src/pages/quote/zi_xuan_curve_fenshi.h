// ZiXuanCurveFenShi: the small intraday chart that slides out of the market strip of the self-selected
// page. It is no component of its own: it asks under its holder's instance id on page 2279, and the
// holder hands it its page data and forwards every answer to its setData. Its lower pane is volume
// only; it draws in stock mode when the holder's tag is 2214, else in index mode.
#pragma once

#include <QFont>

#include <vector>

#include "chart/curve_fenshi.h"
#include "config/page_ids.h"
#include "pages/quote/gu_zhi_curve_fenshi.h"

class ZiXuanCurveFenShi : public CurveFenShi {
  Q_OBJECT
 public:
  explicit ZiXuanCurveFenShi(QWidget* parent = nullptr);
  ZiXuanCurveFenShi(VZNibDecoding, QWidget* parent);

  // The holder's instance id, so that the answer is routed to the holder.
  unsigned short getInstanceId() override;
  void onFinishInflate() override;
  void createTechTypeList() override;
  void initPosition() override;
  void requestData(bool wait) override;

  std::vector<FenShiTagText> upperTagTexts() const;
  std::vector<FenShiTagText> lowerTagTexts() const;
  const QFont& upperFont() const { return m_upperFont; }
  const QFont& lowerFont() const { return m_lowerFont; }

 protected:
  void drawTag(QPainter* ctx) override;

 private:
  void dropDataOfAnotherCode(const QString& code);

  QFont m_upperFont;
  QFont m_lowerFont;
};
