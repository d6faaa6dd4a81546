#include "device/time_values.h"

namespace korbix {

namespace {

int32_t byteAt(uint32_t word, int index) {
  return static_cast<int32_t>((word >> (8 * index)) & 0xFFu);
}

uint32_t packMSF(uint32_t minutes, uint32_t seconds, uint32_t frames) {
  return (minutes & 0xFFu) | ((seconds & 0xFFu) << 8) | ((frames & 0xFFu) << 16);
}

// The layout that msfToText writes and the marker edit boxes produce: "mm:ss'ff".
constexpr qsizetype kMinutesAt = 0;
constexpr qsizetype kSecondsAt = 3;
constexpr qsizetype kFramesAt = 6;
constexpr qsizetype kFieldWidth = 2;

uint32_t readField(const QString& text, qsizetype at) {
  const QString field = text.mid(at, kFieldWidth);
  bool digitsOnly = !field.isEmpty();
  uint32_t value = 0;
  for (QChar c : field) {
    // Only ASCII digits: QChar::isDigit would also take digits of other scripts.
    if (c < u'0' || c > u'9') {
      digitsOnly = false;
      break;
    }
    value = value * 10 + static_cast<uint32_t>(c.unicode() - u'0');
  }
  if (!digitsOnly) {
    throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(field).toStdString());
  }
  return value;
}

}  // namespace

int32_t msfToFrames(uint32_t msf) {
  // No range check: out-of-range seconds or frames count at face value.
  return byteAt(msf, 0) * kFramesPerMinute + byteAt(msf, 1) * kFramesPerSecond + byteAt(msf, 2);
}

uint32_t framesToMSF(int32_t frames) {
  if (frames < 0) return 0;
  // Each step works on the 8-bit value of the one before, so that beyond 255 minutes the result
  // still follows one fixed rule (the minutes wrap); no CD time gets there.
  const int32_t minutes = (frames / kFramesPerMinute) & 0xFF;
  const int32_t seconds = ((frames - minutes * kFramesPerMinute) / kFramesPerSecond) & 0xFF;
  const int32_t rest = (frames - minutes * kFramesPerMinute - seconds * kFramesPerSecond) & 0xFF;
  return packMSF(static_cast<uint32_t>(minutes), static_cast<uint32_t>(seconds), static_cast<uint32_t>(rest));
}

QString msfToText(uint32_t msf) {
  return QString::asprintf("%.2d:%.2d'%.2d", byteAt(msf, 0), byteAt(msf, 1), byteAt(msf, 2));
}

uint32_t textToMSF(const QString& text) {
  // A blank edit box reads "  :  '  "; its blanks stand for zeros.
  QString digits = text;
  digits.replace(u' ', u'0');
  const uint32_t minutes = readField(digits, kMinutesAt);
  const uint32_t seconds = readField(digits, kSecondsAt);
  const uint32_t frames = readField(digits, kFramesAt);
  return minutes | (seconds << 8) | (frames << 16);
}

void keepFrames(int32_t& value, int32_t wholeFrames) {
  value = wholeFrames + value % kFramesPerSecond;
}

QString trackAndLengthText(int32_t track, uint32_t lengthMsf) {
  return QString::asprintf("%.2d - %.2d:%.2d", track, byteAt(lengthMsf, 0), byteAt(lengthMsf, 1));
}

QString wholeSecondsText(int32_t seconds) {
  return QString::asprintf("%.3d:%.2d", seconds / 60, seconds % 60);
}

QString playedSetTimeText(int32_t seconds) {
  return QString::asprintf("Played set time %.2d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60,
                           seconds % 60);
}

}  // namespace korbix
