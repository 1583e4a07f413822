// Feeds arbitrary bytes to the reader of the K-line cloud-parameter file and to what the chart takes from
// it. The first byte chooses the layer the rest is: the downloaded file itself (0), or the file's JSON,
// which the target enciphers and Base64-encodes (1) and also gzips (2) the way the file server does, so
// the JSON and the entries behind the cipher are reached. Parameters taken are never negative.
#include <zlib.h>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "chart/kline_cloud.h"
#include "kit/security.h"

namespace {

const QByteArray kKey("8bytekey");

QByteArray Gzip(const QByteArray& plain) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    __builtin_trap();
  QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(plain.size())) + 32), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) __builtin_trap();
  out.resize(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 18)) return 0;
  const int layer = data[0] % 3;
  QByteArray file(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  if (layer > 0) {
    const std::optional<std::string> cipher =
        VZDesEcbPkcs7Encrypt(std::string_view(kKey.constData(), 8), file.toStdString());
    if (!cipher) __builtin_trap();
    file = QByteArray::fromStdString(*cipher).toBase64();
    if (layer == 2) file = Gzip(file);
  }

  const std::optional<QVariantMap> read = klinecloud::ReadFile(file, kKey);
  if (!read) return 0;
  const QVariantMap entries = klinecloud::EntriesOf(*read);
  for (const auto& [tech, params] : klinecloud::ParamsOf(entries)) {
    if (tech < 14 || tech > 17 || params.isEmpty()) __builtin_trap();
    for (int value : params)
      if (value < 0) __builtin_trap();
  }
  for (const QVariant& entry : entries) {
    const QVariantMap dated = klinecloud::SignalsOf(entry.toMap());
    for (auto it = dated.cbegin(); it != dated.cend(); ++it) {
      const int kind = it.value().toInt();
      if (kind != 1 && kind != -1) __builtin_trap();
    }
  }
  return 0;
}
