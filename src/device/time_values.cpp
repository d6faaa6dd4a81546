#include "device/time_values.h"

#include <QCoreApplication>

namespace korbix {

namespace {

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
    throw ConversionError(
        QCoreApplication::translate("korbix::TimeValues", "'%1' is not a valid integer value")
            .arg(field)
            .toStdString());
  }
  return value;
}

}  // namespace

int32_t msfToFrames(uint32_t msf) {
  return framesOfMsf(msf);
}

uint32_t framesToMSF(int32_t frames) {
  return msfOfFrames(frames);
}

QString msfToText(uint32_t msf) {
  // "%.2d:%.2d'%.2d" by hand: the set player writes it on every pass, and a formatted print costs
  // many times as much.
  QString text;
  text.reserve(11);
  const auto field = [&text](int32_t value) {
    if (value >= 100) {
      text += QString::number(value);
      return;
    }
    text += QChar(u'0' + value / 10);
    text += QChar(u'0' + value % 10);
  };
  field(msfMinutes(msf));
  text += u':';
  field(msfSeconds(msf));
  text += u'\'';
  field(msfFrames(msf));
  return text;
}

uint32_t textToMSF(const QString& text) {
  // A blank edit box reads "  :  '  "; its blanks stand for zeros.
  QString digits = text;
  digits.replace(u' ', u'0');
  const uint32_t minutes = readField(digits, kMinutesAt);
  const uint32_t seconds = readField(digits, kSecondsAt);
  const uint32_t frames = readField(digits, kFramesAt);
  // Two digits a field: every field fits its byte.
  return packMsf(minutes, seconds, frames);
}

void keepFrames(int32_t& value, int32_t wholeFrames) {
  value = wholeFrames + value % kFramesPerSecond;
}

QString trackAndLengthText(int32_t track, uint32_t lengthMsf) {
  return QString::asprintf("%.2d - %.2d:%.2d", track, msfMinutes(lengthMsf), msfSeconds(lengthMsf));
}

QString wholeSecondsText(int32_t seconds) {
  return QString::asprintf("%.3d:%.2d", seconds / 60, seconds % 60);
}

QString playedSetTimeText(int32_t seconds) {
  return QString::asprintf("Played set time %.2d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60,
                           seconds % 60);
}

}  // namespace korbix
