#pragma once

#include <cstdint>
#include <string>

#include "device/cd_drive.h"  // kNoPosition: a deck without disc keeps it as its last position

class QLabel;
class QLineEdit;

namespace korbix {

class Label;
class ListBox;
class Bevel;

/// What a deck last learned from its drive, and the controls that show it. Index 0 is CD1, 1 is CD2.
struct tDeck {
  uint32_t deviceId = 0;
  std::string diskId;  // empty while no identity has been read for the disc now in the drive
  QLabel* lDiskName = nullptr;
  QLabel* lTrackNoLen = nullptr;
  Label* thumb = nullptr;
  QLabel* lTrackName = nullptr;
  Label* lDiskTitle = nullptr;
  QLineEdit* ePosition = nullptr;
  uint32_t lastPosition = 0;  // packed TMSF; kNoPosition while there is no disc
  ListBox* lbTracks = nullptr;
  Bevel* positionBar = nullptr;
  bool playing = false;
  int32_t curTrack = 0;  // -1 while there is no disc, 0 before the first position
  uint32_t trackLenMSF = 0;
  int32_t trackLenFrames = 0;
  /// Where, in the thumb's own pixels, the left button grabbed it; 0 while no drag is in progress.
  int32_t dragX = 0;
  /// A thumb drag is in progress. Kept apart from dragX because a press on the thumb's leftmost
  /// pixel grabs it at x 0, and that drag must count as one too.
  bool dragging = false;
};

}  // namespace korbix
