#pragma once

#include <cstdint>
#include <string>

#include "discs/disc_source.h"

namespace korbix {

/// The disk identity text of an identity number: the high and the low 16 bits as four upper-case
/// hexadecimal digits each, "0012-ABCD". It is the text the drive unit builds from the decimal
/// identity a drive reports, for every number a disc can have (a disc of 99 tracks of 255 minutes
/// sums to less than 2^31, below the point where the decimal reading would stop early).
std::string discIdentityText(uint32_t identityNumber);

/// A length in CD frames as packed MSF: minutes in byte 0, seconds in byte 1, frames in byte 2.
uint32_t packedMsf(int32_t frames);

/// A length in CD frames as "mm:ss'ff".
std::string framesText(int32_t frames);

}  // namespace korbix
