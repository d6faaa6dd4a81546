#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cdtime/cd_time.h"

namespace korbix {

/// One track of a disc's table of contents. Sectors are absolute addresses without the lead-in
/// (LBA: the first track of a normal disc starts at 0, i.e. at absolute frame 150).
struct TocTrack {
  int number = 0;        // from 1
  int32_t startLba = 0;  // first sector of the track (INDEX 01)
  int32_t lengthSectors = 0;
  bool audio = true;
};

struct DiscToc {
  std::vector<TocTrack> tracks;
  int32_t leadOutLba = 0;  // first sector after the last track
};

/// A disc that a drive can play: its table of contents and its audio. Implemented by real drives
/// (through libcdio) and by disc images (cue sheets, cdrdao TOC, NRG, folders of audio files).
///
/// toc(), title(), trackTitles() and notes() are fixed once the source is made and may be called
/// from any thread. readSectors() is called from one reader thread at a time; it may block on I/O.
class DiscSource {
 public:
  virtual ~DiscSource() = default;

  virtual const DiscToc& toc() const = 0;

  /// Reads `count` sectors from `lba` as interleaved 16-bit little-endian stereo samples
  /// (count * 588 * 2 values) into `out`. Sectors that cannot be read, or that lie outside an audio
  /// track, are delivered as silence. Returns how many of the sectors were read without error.
  virtual int readSectors(int32_t lba, int count, int16_t* out) = 0;

  /// A name for messages: the image's path, or the device.
  virtual std::string describe() const = 0;

  /// CD-Text or tag titles where the source has them; empty otherwise.
  virtual std::string title() const { return {}; }
  virtual std::vector<std::string> trackTitles() const { return {}; }
  /// What the user should know of how the source was read where it is not what it says, such as a
  /// position inside a sector moved to a whole one; empty for most.
  virtual std::vector<std::string> notes() const { return {}; }
};

/// The media identity number of a disc, computed from its table of contents the way the original
/// platform did, so that a disc (and a faithful rip of it) has the same identity in every run.
uint32_t discIdentityNumber(const DiscToc& toc);

}  // namespace korbix
