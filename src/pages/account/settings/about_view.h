// AboutView: the about page (2031). The version line ("Vision %@") over two groups: the contact rows
// (customer-service telephone, service mail, wap site), each opening its address, and three information
// rows opening the cache-id web page 2009 with cache ids 3, 7 and 2.
#pragma once

#include <QLabel>
#include <QPointer>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

inline constexpr char kVZAboutMailKey[] = "AboutServiceMail";
inline constexpr char kVZAboutWapLabelKey[] = "AboutWapLabel";
inline constexpr char kVZAboutWapSiteKey[] = "AboutWapSite";

class AboutView : public CompView,
                  public IVZNibAwaking,
                  public IVZTableViewDataSource,
                  public IVZTableViewDelegate {
  Q_OBJECT

 public:
  explicit AboutView(QWidget* parent = nullptr) : CompView(parent) {}
  AboutView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}
  ~AboutView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;

  int numberOfSectionsInTableView(VZTableView*) override { return 2; }
  int numberOfRowsInSection(VZTableView*, int) override { return 3; }
  double heightForHeaderInSection(VZTableView*, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  QLabel* visionLabel() const { return _visionLabel; }
  VZTableView* table() const { return _table; }
  // The version the line shows: the customisation record's, else the bundle's.
  static QString AppVersion();
  // The configured text of a contact row (number, mail, wap label).
  static QString ContactText(int row);

 private:
  QPointer<QLabel> _visionLabel;
  QPointer<VZTableView> _table;
};
