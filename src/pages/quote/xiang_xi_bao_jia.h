// The detailed quote panels of the quote dialogs: GeGuXiangXiBaojia (stock, page 2219, request 1236, 20
// fields) and GuZhiXiangXiBaojia (index, page 2227, request 1253, 18 fields). Each asks for the current
// stock code when its dialog appears, shows row 0 of the answer with the server's texts and colours (a
// colour of 0 in the low 24 bits keeps the label's colour) and closes the dialog from its close button,
// with a usage record of the tap. The stock panel empties its fields at each appearance; the index
// panel keeps the last index's values until the new answer comes.
#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

#include "comm/request_ids.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "ui/comp_view.h"

class CVZStuffTableStruct;

class XiangXiBaojiaView : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  using CompView::CompView;

  void awakeFromNib(const VZNib& nib) override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  // The close button's action: only the close button closes (with a usage record while collecting).
  void pressButtonFrom(QObject* sender);
  VZButton* _closeDlg() const { return m_closeDlg; }
  void set_closeDlg(VZButton* button) { m_closeDlg = button; }

  // The value labels with their data ids, in the order an answer is applied.
  const std::vector<std::pair<int, QPointer<QLabel>>>& fields() const { return m_fields; }
  QLabel* field(const char* name) const;

 public slots:
  void pressButton();

 protected:
  // The labels' object names and data ids of the panel.
  virtual std::vector<std::pair<int, const char*>> fieldTable() const = 0;
  virtual int detailRequestId() const = 0;
  void takeFields(const VZNib* nib);

 private:
  void showTexts(CVZStuffTableStruct* table);
  void showColours(CVZStuffTableStruct* table);

  QPointer<VZButton> m_closeDlg;
  std::vector<std::pair<int, QPointer<QLabel>>> m_fields;
  QString m_requestedCode;
};

class GeGuXiangXiBaojia : public XiangXiBaojiaView {
  Q_OBJECT
 public:
  explicit GeGuXiangXiBaojia(QWidget* parent = nullptr);
  GeGuXiangXiBaojia(VZNibDecoding, QWidget* parent);

  void didAppear() override;
  // Every value label "--"; the colours stay.
  void clearData();

 protected:
  std::vector<std::pair<int, const char*>> fieldTable() const override;
  int detailRequestId() const override { return kRequestIdStockDetail; }
};

class GuZhiXiangXiBaojia : public XiangXiBaojiaView {
  Q_OBJECT
 public:
  explicit GuZhiXiangXiBaojia(QWidget* parent = nullptr);
  GuZhiXiangXiBaojia(VZNibDecoding, QWidget* parent);

  void didAppear() override;

 protected:
  std::vector<std::pair<int, const char*>> fieldTable() const override;
  int detailRequestId() const override { return kRequestIdIndexDetail; }
};
