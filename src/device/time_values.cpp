#include "device/time_values.h"

namespace korbix {

// Placeholder until the time values are built.
int32_t msfToFrames(uint32_t) { return 0; }
uint32_t framesToMSF(int32_t) { return 0; }
QString msfToText(uint32_t) { return {}; }
uint32_t textToMSF(const QString&) { return 0; }
void keepFrames(int32_t&, int32_t) {}

}  // namespace korbix
