// OtherTech: the description page (6013) of the indicators without parameters the user can set: a title
// and a fixed explanation for the key in the page parameter "name". Nothing is loaded or stored.
#pragma once

#include <QLabel>
#include <QPointer>

#include "pages/kline/settings/table_curve_param.h"

// The texts of one described indicator.
struct VZTechDescription {
  const char* key;
  const char* title;
  const char* naviTitle;
  const char* text;
};
// The entry of the key, or null.
const VZTechDescription* VZFindTechDescription(const QString& key);

class OtherTech : public TableCurveParam {
  Q_OBJECT

 public:
  OtherTech(VZNibDecoding decoding, QWidget* parent) : TableCurveParam(decoding, parent) {}
  explicit OtherTech(QWidget* parent = nullptr) : TableCurveParam(parent) {}

  // Also the outlets "_TechTitle" and "_TechContent".
  void awakeFromNib(const VZNib& nib) override;
  // No rows and no defaults.
  void onFinishInflate() override {}
  void willAppear() override;
  void willDisappear() override;
  bool loadParam() override { return false; }
  bool saveParam() override { return false; }
  void setDefaultParam() override {}

  void setLabelContent(const QString& key);
  QLabel* techTitle() const { return _TechTitle; }
  QLabel* techContent() const { return _TechContent; }

 protected:
  int roundedTag() const override { return 1; }

 private:
  QPointer<QLabel> _TechTitle;
  QPointer<QLabel> _TechContent;
};
