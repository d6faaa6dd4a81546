#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

#include "cdtime/cd_time.h"

namespace korbix {

int32_t msfToFrames(uint32_t msf);
uint32_t framesToMSF(int32_t frames);
/// "mm:ss'ff".
QString msfToText(uint32_t msf);

/// The failure of textToMSF: a field that is empty or not a decimal number.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads "mm:ss'ff" (blanks read as '0'); throws ConversionError with the message
/// "'<field>' is not a valid integer value".
uint32_t textToMSF(const QString& text);

/// value := wholeFrames + (value rem 75): moves whole seconds, keeps the frames below a second.
void keepFrames(int32_t& value, int32_t wholeFrames);

/// A deck's track label: "tt - mm:ss", the track number (from 1) and the minutes and seconds of the
/// track's packed MSF length.
QString trackAndLengthText(int32_t track, uint32_t lengthMsf);

/// "mmm:ss" of a count of whole seconds (at least three digits of minutes): the set length and the
/// timeline pointer.
QString wholeSecondsText(int32_t seconds);

/// "Played set time hh:mm:ss" of a count of whole seconds, for the status bar while a set plays.
QString playedSetTimeText(int32_t seconds);

}  // namespace korbix
