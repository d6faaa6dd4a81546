#include "set/name_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace korbix {

QByteArray encodeName(const QString& name, const QString& codePage) {
  QStringEncoder encoder(codePage.toLatin1().constData());
  if (!encoder.isValid()) return name.toLatin1();
  QByteArray bytes = encoder.encode(name);
  if (!encoder.hasError()) return bytes;
  // Characters the code page lacks become '?', one byte each, rather than the converter's control
  // character 0x1A: the name stays readable and keeps its length.
  bytes.clear();
  for (qsizetype i = 0; i < name.size(); ++i) {
    const qsizetype n = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
    QStringEncoder one(codePage.toLatin1().constData());
    const QByteArray encoded = one.encode(QStringView(name).mid(i, n));
    bytes += one.hasError() || encoded.isEmpty() ? QByteArray("?") : encoded;
    i += n - 1;
  }
  return bytes;
}

QString decodeName(const QByteArray& bytes, const QString& codePage) {
  QStringDecoder decoder(codePage.toLatin1().constData());
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder.decode(bytes);
}

}  // namespace korbix
