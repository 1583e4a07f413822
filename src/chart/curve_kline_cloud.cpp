// The K-line chart's cloud-parameter download: while a cloud indicator is shown on an A share without
// entries for the page's stock, the stock's file is fetched on worker thread 4, read there, and its
// entries reach the chart on the main thread, which stores the fitted parameters and redraws.
#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_kline.h"
#include "chart/kline_cloud.h"
#include "kit/app_paths.h"
#include "kit/vz_thread.h"
#include "platform/plist.h"

namespace {

QString Latin(const char* text) {
  return QString::fromLatin1(text);
}

// The key used when the quote session handed out no "webkey": a setting of the bundle.
QString FallbackKey() {
  const QString info = QDir(QString::fromStdString(g_strPackagePath)).filePath(QStringLiteral("Info.plist"));
  return VZReadPlistFile(info).toMap().value(Latin(klinecloud::kFallbackKeySetting)).toString();
}

}  // namespace

QString CurveKline::getCloudParamsURL() const {
  if (!isCloudParamsTech()) return QString();
  const QString base = LocalURLConfig::sharedInstance()
                           ->getLocalURLStringByKey(Latin(klinecloud::kUrlKey))
                           .value_or(QString());
  return klinecloud::FileUrl(base, getStockCode());
}

void CurveKline::startCloudParamsDownload() {
  const QString code = getStockCode();
  // One download per stock on its way; a failed one waits for the next appearance.
  if (code.isEmpty() || code == _cloudInFlightCode || code == _cloudFailedCode) return;
  CloudJob job;
  job.code = code;
  job.url = getCloudParamsURL();
  if (job.url.isEmpty()) return;
  job.key = klinecloud::KeyOf(QX_UI_Public_Proxy::GetPublicValue(Latin(klinecloud::kPublicWebKey)).toString(),
                              FallbackKey());
  if (job.key.isEmpty()) return;
  if (queueCloudJob(job)) _cloudInFlightCode = code;
}

bool CurveKline::queueCloudJob(const CloudJob& job) {
  if (!g_ThreadManager) return false;
  std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(VZThreadKind_RequestJsonUrl);
  if (!worker) return false;
  QPointer<CurveKline> self(this);
  return worker->Perform([self, job] {
    std::optional<QVariantMap> file;
    if (const std::optional<QByteArray> data = klinecloud::Fetch(job.url))
      file = klinecloud::ReadFile(*data, job.key);
    // The chart is touched on the main thread only, and only while it lives.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, code = job.code, file = std::move(file)] {
          if (self) self->cloudJobEnded(code, file);
        },
        Qt::QueuedConnection);
  }) != 0;
}

void CurveKline::cloudJobEnded(const QString& code, const std::optional<QVariantMap>& file) {
  if (code == _cloudInFlightCode) _cloudInFlightCode.clear();
  if (!file) {
    _cloudFailedCode = code;
    return;
  }
  QVariantMap stamped = *file;
  stamped.insert(Latin(klinecloud::kKeyOfStockCode), code);
  responderCloudParam(stamped);
}

void CurveKline::responderCloudParam(const QVariantMap& file) {
  // A file of a stock left meanwhile stores nothing.
  if (file.value(Latin(klinecloud::kKeyOfStockCode)).toString() != getStockCode()) return;
  setDataType(file);
  doReceivedData(_receivedData);
  calculateCurveData();
}

void CurveKline::setDataType(const QVariantMap& file) {
  _receivedData = klinecloud::EntriesOf(file);
}

void CurveKline::doReceivedData(const QVariantMap& entries) {
  for (const auto& [tech, params] : klinecloud::ParamsOf(entries)) {
    QVariantList numbers;
    for (int p : params) numbers << p;
    QX_Middle_Public_Proxy::SaveCurveParam(static_cast<ECurveTechType>(tech), numbers);
  }
}

const QVariantMap* CurveKline::getCurrentTechData() const {
  const auto at = _receivedData.constFind(getTechString(_currentTechType));
  if (!isCloudParamsTech() || at == _receivedData.constEnd()) return nullptr;
  _currentTechEntry = at->toMap();
  return &_currentTechEntry;
}

QVariantMap CurveKline::getBuyAndSell() const {
  const QVariantMap* entry = getCurrentTechData();
  if (!entry || entry->isEmpty()) return QVariantMap();
  return klinecloud::SignalsOf(*entry);
}

bool CurveKline::haveCloudTechData() const {
  if (_receivedData.isEmpty()) return false;
  const QVariant code = _receivedData.value(Latin(klinecloud::kKeyOfStockCode));
  return code.typeId() == QMetaType::QString && code.toString() == getStockCode();
}
