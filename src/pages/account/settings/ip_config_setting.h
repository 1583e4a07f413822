// ipConfigSetting: the server site choice (2034). It lists link 0's servers in the current carrier's
// order by their configured names, ticks the stored choice ("connectIPSel") and, on a tap, stores the
// choice, ends every connection and connects link 0 to the chosen server at once.
#pragma once

#include <QPointer>
#include <QStringList>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"
#include "ui/look.h"

class CVZCommunicationManager;

inline constexpr char kVZConnectIPSel[] = "connectIPSel";
inline constexpr char kVZConnectingIPSel[] = "connecttingIPSel";
inline constexpr char kVZServerTick[] = "√";
constexpr int kVZServerTickTag = 11;

// The names of link 0's servers in the carrier's order, up to the first position without a server.
QStringList VZQuoteServerNames(CVZCommunicationManager* manager);

class ipConfigSetting : public CompView,
                        public IVZNibAwaking,
                        public IVZTableViewDataSource,
                        public IVZTableViewDelegate {
  Q_OBJECT

 public:
  explicit ipConfigSetting(QWidget* parent = nullptr) : CompView(parent) {}
  ipConfigSetting(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}
  ~ipConfigSetting() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;

  int numberOfSectionsInTableView(VZTableView*) override { return static_cast<int>(ipPortArr.size()); }
  int numberOfRowsInSection(VZTableView*, int) override { return 1; }
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZRowHeight; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  VZTableView* tableview() const { return _tableview; }
  const QStringList& servers() const { return ipPortArr; }
  int serverCount() const { return nCount; }

 private:
  QPointer<VZTableView> _tableview;
  QStringList ipPortArr;
  int nCount = 0;
};
