// Feeds arbitrary bytes to the property-list reader, as the app's small state files (push state, broker
// list, indicator settings, the bundle's Info.plist) would be found damaged or foreign. What it reads must
// write out as a list that reads back to the same value, and a file reads as the text does.
#include <QByteArray>
#include <QDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>

#include "fuzz_scratch.h"
#include "platform/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  bool ok = false;
  const QVariant root = VZParsePlist(xml, &ok);
  if (ok != root.isValid()) __builtin_trap();
  if (!ok) return 0;

  // One round may normalise (white space, key order); after it the text is a fixed point.
  const QByteArray once = VZSerializePlist(root);
  bool again = false;
  const QVariant reread = VZParsePlist(once, &again);
  if (!again) __builtin_trap();
  if (VZSerializePlist(reread) != once) __builtin_trap();

  static const QString path = QDir(QString::fromStdString(VZFuzzScratchFolder("vz_plist_fuzz")))
                                  .filePath(QStringLiteral("state.plist"));
  if (!VZWritePlistFile(path, root)) __builtin_trap();
  bool fileOk = false;
  if (VZSerializePlist(VZReadPlistFile(path, &fileOk)) != once || !fileOk) __builtin_trap();
  return 0;
}
