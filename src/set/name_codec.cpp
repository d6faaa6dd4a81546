/*
 * Converts names to and from the bytes of a code page given by name. Each call builds its own
 * converter, so no decoding state carries over from one name to the next.
 */
#include "set/name_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace korbix {

QByteArray encodeName(const QString& name, const QString& codePage) {
  QStringEncoder encoder(codePage.toLatin1().constData());
  if (!encoder.isValid()) return name.toLatin1();
  QByteArray bytes = encoder.encode(name);
  return bytes;
}

QString decodeName(const QByteArray& bytes, const QString& codePage) {
  QStringDecoder decoder(codePage.toLatin1().constData());
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  QString text = decoder.decode(bytes);
  return text;
}

}  // namespace korbix
