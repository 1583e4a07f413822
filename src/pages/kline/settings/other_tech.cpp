/*
 * Looks up the fixed text for an indicator key and lays it out as a title and a wrapped paragraph.
 * On appearing, the page resets the scroll position and passes the page parameter "name" to
 * setLabelContent, which fills the labels, then fits label, page and scroll inset to the text,
 * each step using the size found by the one before.
 */
#include "pages/kline/settings/other_tech.h"

#include <iterator>

#include "app/ui_public_proxy.h"
#include "platform/ui/scroll_view.h"

namespace {

// Each entry holds key, heading, navigation title and text, in that order; the two titles can
// differ, as for SAR. The strings are read as UTF-8.
const VZTechDescription kDescriptions[] = {
    {"KWTR", "澜汐谱线", "澜汐谱线",
     "当出现红柱时，表明场内主力资金做多力量逐渐增加，此时可适当关注;"
     "\n当出现绿柱时，表明场内主力资金做空力量逐渐增加，此时应注意市场风险;"
     "\n数据仅供参考，并不构成投资建议。投资者据此操作，风险自担。"},
    {"DDJL", "大单净量", "大单净量",
     "指标只适用于日线周期。\n个股大单净量：大单净买入股数与流通盘的百分比比值。\n大单：单笔成交6万股及以上或"
     "30万元及以上，或占流通盘比0."
     "1％及以上。\n用法：\n红柱表示当日大单净量为正，说明当日大单买入量较大；绿柱表示当日大单净量为负，说明当"
     "日大单卖出量较大。"},
    {"BBD", "大盘BBD", "大盘BBD",
     "指标只适用于日线周期。\n上证BBD:"
     "将上证市场所有个股的大买单量与大卖单量差值（大单净差）作为一个衡量市场上主力资金多空力度的指标，即BBD决"
     "策指标。\n大单：单笔成交6万股及以上或30万元及以上，或占流通盘比0."
     "1％及以上。\n用法：\n红柱表示当日BBD为正，买方占优势，BBD数值越大，买方力量越强大；\n绿柱表示当日BBD为"
     "负，卖方占优势，BBD数值越小，卖方力量越强大。"},
    {"DDJE", "大单金额", "大单金额",
     "指标只适用于日线周期。\n大单金额：大买单金额和大卖单金额的差值。\n大单：单笔成交6万股及以上或30万元及以"
     "上，或占流通盘比0.1％及以上。\n用法：\n大单金额为正，说明大资金买入较多。"},
    {"ZLMM", "主力买卖", "主力买卖",
     "指标只适用于日线周期。\n主力买卖：显示个股当天成交过程中的大单买入和大单卖出的信息。\n大单：单笔成交6万"
     "股及以上或30万元及以上，或占流通盘比0."
     "1％及以上。\n红柱表示当天主力买入量，绿柱表示当天主力卖出量；\n亮/暗红色分别表示当日主动/"
     "被动买入大单数量；亮/暗绿色表示当日主动/"
     "被动卖出大单数量。\n用法：\n亮红色柱子越高，说明大单主动买入越多；亮绿色柱子越高，说明大单主动卖出越多"
     "。"},
    {"DPQYB", "大盘晴雨表", "大盘晴雨表",
     "该指标仅对上证指数有效。\n大盘晴雨表根据机构资金变化趋势，提示操作风险。\n当由晴转雨时，在k线上加向下箭"
     "头，表示风险提示；\n当由雨转晴时，在k线上加向上箭头，可适当关注；\n当指标区域显示红柱时，表示机构资金较"
     "为乐观；\n当显示绿柱时，可操作性较弱；当显示黄柱时，可继续观望。\n该指标颜色变化较为频繁且实时更新，但"
     "参考时仍以收盘为准，所以投资者可在接近收盘时观察信号。"},
    {"SAR", "SAR（停损指标）", "SAR",
     "1.任何时候都可以使用SAR 为参考停损点；\n2.价格涨跌的速度必须比SAR "
     "升降的速度快，否则可能会产生停损信号；\n3.SAR 由红色变成绿色时，卖出参考；\n4.SAR "
     "由绿色变成红色时，买进参考；\n5.本指标周期参数一般设定为4天；\n6."
     "本设定主要为寻找出现多头停损或空头停损的个股。"},
    {"MACD_CLOUD", "MACD云参数", "MACD云参数",
     "该指标只适用于日线周期；\nMACD云参数将云计算技术和MACD指标相结合，不但发挥了MACD指标本身抄底和捕捉强势"
     "上涨点的功能，而且减少了其在震荡行情中频繁发出错误信号的可能性；\n红色箭头：表示买入信号，投资者可适合"
     "增仓或持股待涨；\n绿色箭头：表示卖出信号，投资者可适时减仓或离场观望。"},
    {"KDJ_CLOUD", "KDJ云参数", "KDJ云参数",
     "该指标只适用于日线周期；\nKDJ指标与云计算的结合和优化，通过判断市场超买超卖发出买卖点，其成功率和收益率"
     "较默认参数表现更优秀；\n红色箭头：表示买入信号，投资者可适合增仓或持股待涨；\n绿色箭头：表示卖出信号，"
     "投资者可适时减仓或离场观望。"},
    {"RSI_CLOUD", "RSI云参数", "RSI云参数",
     "该指标只适用于日线周期；\nRSI指标与云计算的结合和优化，通过判断市场强弱发出买卖点，其成功率和收益率较默"
     "认参数表现更优秀；\n红色箭头：表示买入信号，投资者可适合增仓或持股待涨；\n绿色箭头：表示卖出信号，投资"
     "者可适时减仓或离场观望。"},
    {"WR_CLOUD", "WR云参数", "WR云参数",
     "该指标只适用于日线周期；\nWR指标与云计算的结合和优化，通过判断市场强弱发出买卖点，通过其成功率和收益率"
     "较默认参数表现更优秀；\n红色箭头：表示买入信号，投资者可适合增仓或持股待涨；\n绿色箭头：表示卖出信号，"
     "投资者可适时减仓或离场观望。"},
};

const QRect kTitleFrame(106, 13, 157, 22);
// Only position and width are final; the height is replaced once the text has been measured.
const QRect kContentFrame(10, 50, 285, 50);
constexpr int kBottomGap = 10;

}  // namespace

// Compares the whole key, case included. The result points into the static table, so it stays
// valid and must not be freed.
const VZTechDescription* VZFindTechDescription(const QString& key) {
  for (const VZTechDescription& entry : kDescriptions)
    if (key == QLatin1String(entry.key)) return &entry;
  return nullptr;
}

void OtherTech::awakeFromNib(const VZNib& nib) {
  TableCurveParam::awakeFromNib(nib);
  _TechTitle = nib.Find<QLabel>(QStringLiteral("_TechTitle"));
  _TechContent = nib.Find<QLabel>(QStringLiteral("_TechContent"));
}

void OtherTech::willAppear() {
  // Goes straight to CompView, so any appearing code of TableCurveParam is not run.
  CompView::willAppear();
  adjustStyle();
  if (_table) _table->reloadData();
  // Must come before setLabelContent, which adds the current scroll offset to the bottom inset.
  if (VZScrollView* scroll = scrollSuperview()) scroll->setContentOffset(QPointF(0, 0), false);
  setLabelContent(_pageData ? _pageData->value(QStringLiteral("name")).toString() : QString());
}

void OtherTech::willDisappear() {
  CompView::willDisappear();
}

void OtherTech::setLabelContent(const QString& key) {
  // An empty key leaves the previous texts standing, whereas an unknown key clears both labels and
  // keeps the navigation title.
  if (key.isEmpty()) return;
  QString title;
  QString text;
  if (const VZTechDescription* entry = VZFindTechDescription(key)) {
    title = QString::fromUtf8(entry->title);
    text = QString::fromUtf8(entry->text);
    QX_UI_Public_Proxy::SetCurTitle(QString::fromUtf8(entry->naviTitle), QString());
  }
  if (!_TechTitle || !_TechContent) return;
  _TechTitle->setText(title);
  _TechContent->setText(text);
  _TechTitle->setGeometry(kTitleFrame);
  _TechContent->setWordWrap(true);
  _TechContent->setGeometry(kContentFrame);
  // Size to fit: as tall as the wrapped text at the label's width.
  const int height = text.isEmpty() ? 0 : _TechContent->heightForWidth(kContentFrame.width());
  _TechContent->setGeometry(
      QRect(kContentFrame.topLeft(), QSize(kContentFrame.width(), std::max(0, height))));
  VZScrollView* scroll = scrollSuperview();
  if (!scroll) return;
  QRectF page = frame();
  // QRect::bottom() is the last row inside the label, hence the 1. A text 120 high starts at 50
  // and ends at 169, so the page becomes 169 + 1 + 10 = 180 high.
  page.setHeight(_TechContent->geometry().bottom() + 1 + kBottomGap);
  setFrame(page);
  QMarginsF inset = scroll->contentInset();
  // For a page at y 0 and offset 0, that example gives an inset of 180. The other three sides keep
  // their values.
  inset.setBottom(page.bottom() + scroll->contentOffset().y());
  scroll->setContentInset(inset);
}
