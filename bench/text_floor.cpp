// The start-up benchmark's floor: the least a Qt Widgets program linked with the app's libraries does to
// show what the app shows on its way to 2205. It draws the home page's texts, then the stock page's texts in
// their place, each text a plain label at the size the page gives it, and says so at the second page's paint.
// No nib, picture, chart, setting, database or server: what any start must pay before the app's own work.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <span>

#include "first_paint.h"

namespace {

struct Text {
  int pixelSize;
  bool bold;
  const char* text;
};

// As the home page 2790 shows them after a login: the button grid, the user, the index strip, the tab bar.
const Text kHomeTexts[] = {
    {15, false, "行情"},       {15, false, "排行"},     {15, false, "板块"},     {15, false, "全球市场"},
    {12, false, "Level-2"},    {15, false, "选股模型"}, {15, false, "决策"},     {15, false, "资讯"},
    {15, false, "消息"},       {15, false, "预警"},     {15, false, "交易"},     {15, false, "持仓"},
    {15, false, "投资者保护"}, {15, false, "理财产品"}, {15, false, "我的空间"}, {12, false, "simuser"},
    {14, false, "首页"},       {14, false, "行情"},     {14, false, "自选"},     {14, false, "交易"},
    {14, false, "资讯"},       {14, true, "上证指数"},  {11, true, "3060.49"},   {11, false, "+0.27%"},
    {11, false, "+8.35"},      {14, false, "1843.6"},   {14, false, "亿"},       {14, false, "设置"},
    {12, true, "10:42"},
};

// As 2205 shows 600519: the title bar, the quote head, the buttons, the chart's scale and the ten-level book.
const Text kStockTexts[] = {
    {14, true, "10:45"},     {14, false, "返回"},    {18, false, "贵州茅台"},     {14, false, "600519"},
    {14, false, "菜单"},     {18, true, "贵州茅台"}, {13, false, "600519"},       {24, true, "1649.69"},
    {15, false, "-2.31"},    {15, false, "-0.14%"},  {13, false, "最高"},         {13, false, "1656.11"},
    {13, false, "最低"},     {13, false, "1647.97"}, {13, false, "开盘"},         {13, false, "1650.61"},
    {13, false, "总手"},     {13, false, "1.1万"},   {13, false, "换手"},         {13, false, "0.08%"},
    {13, false, "量比"},     {13, false, "1.13"},    {13, false, "总市值"},       {13, false, "20720.1亿"},
    {13, false, "市盈动"},   {13, false, "27.73"},   {14, false, "闪买"},         {14, false, "闪卖"},
    {14, false, "预警"},     {14, false, "诊股"},    {14, false, "详细"},         {14, false, "行业"},
    {14, false, "白酒板块"}, {14, false, "+0.24%"},  {11, false, "均价:1650.77"}, {11, false, "最新:1649.69"},
    {11, false, "-2.31"},    {11, false, "-0.14%"},  {12, false, "1685.04"},      {12, false, "2.00%"},
    {12, false, "1652.00"},  {12, false, "1618.96"}, {12, false, "-2.00%"},       {14, false, "十档"},
    {14, false, "明细"},     {14, false, "统计"},    {12, false, "卖6"},          {11, false, "1649.75"},
    {11, false, "15"},       {12, false, "卖5"},     {11, false, "1649.74"},      {11, false, "69"},
    {12, false, "卖4"},      {11, false, "1649.73"}, {11, false, "32"},           {12, false, "卖3"},
    {11, false, "1649.72"},  {11, false, "21"},      {12, false, "卖2"},          {11, false, "1649.71"},
    {11, false, "75"},       {12, false, "卖1"},     {11, false, "1649.70"},      {11, false, "60"},
    {12, false, "买1"},      {11, false, "1649.69"}, {11, false, "56"},           {12, false, "买2"},
    {11, false, "1649.68"},  {11, false, "11"},      {12, false, "买3"},          {11, false, "1649.67"},
    {11, false, "12"},       {12, false, "买4"},     {11, false, "1649.66"},      {11, false, "31"},
    {13, false, "分时量"},   {13, false, "量:78"},   {13, false, "现手:78"},      {12, false, "09:30"},
    {12, false, "11:30"},    {12, false, "15:00"},   {14, false, "首页"},         {14, false, "行情"},
    {14, false, "自选"},     {14, false, "交易"},    {14, false, "资讯"},
};

// A page of texts, laid out in rows as they fit; where they stand costs nothing that matters here.
QWidget* PageOfTexts(std::span<const Text> texts, QWidget* window) {
  auto* page = new QWidget(window);
  page->resize(window->size());
  int x = 4, y = 4;
  for (const Text& text : texts) {
    auto* label = new QLabel(QString::fromUtf8(text.text), page);
    QFont font = label->font();
    font.setPixelSize(text.pixelSize);
    font.setBold(text.bold);
    label->setFont(font);
    label->adjustSize();
    if (x + label->width() > page->width()) {
      x = 4;
      y += 22;
    }
    label->move(x, y);
    x += label->width() + 6;
  }
  return page;
}

class FloorWindow : public QWidget {
 public:
  void ShowHome() {
    m_page = PageOfTexts(kHomeTexts, this);
    show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_nPaints++ == 0) {
      // The home page is drawn: the stock page's texts take its place, as a page switch does.
      QTimer::singleShot(0, this, [this] {
        delete m_page;
        m_page = PageOfTexts(kStockTexts, this);
        m_page->show();
        update();
      });
      return;
    }
    if (m_nPaints == 2) VZBenchSayPaintedAndQuit();
  }

 private:
  int m_nPaints = 0;
  QWidget* m_page = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FloorWindow window;
  window.resize(320, 480);
  window.ShowHome();
  return app.exec();
}
