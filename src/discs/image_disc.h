#pragma once

#include <memory>
#include <string>
#include <vector>

#include "discs/audio_file.h"
#include "discs/cue_sheet.h"
#include "discs/disc_source.h"

namespace korbix {

/// A disc made of audio files laid out by a segment list: cue sheets, TOC files, folders of audio
/// files and single files. Sectors outside an audio track (before the first track, data tracks) are
/// silence.
class ImageDisc final : public DiscSource {
 public:
  ImageDisc(std::string description, CueLayout layout, std::vector<std::unique_ptr<AudioReader>> files,
            std::string title, std::vector<std::string> trackTitles);

  const DiscToc& toc() const override { return layout_.toc; }
  int readSectors(int32_t lba, int count, int16_t* out) override;
  std::string describe() const override { return description_; }
  std::string title() const override { return title_; }
  std::vector<std::string> trackTitles() const override { return trackTitles_; }
  std::vector<std::string> notes() const override { return layout_.notes; }

 private:
  bool inAudioTrack(int32_t lba) const;
  /// Whether the sector lies inside the layout (from LBA 0 to the lead-out).
  bool onDisc(int32_t lba) const;
  /// Stereo samples of the disc from `first`, across the segments that hold them; false when a
  /// file could not be read or the stretch runs off the disc.
  bool readSamples(int64_t first, int64_t count, int16_t* out);

  std::string description_;
  CueLayout layout_;
  std::vector<std::unique_ptr<AudioReader>> files_;
  std::string title_;
  std::vector<std::string> trackTitles_;
};

}  // namespace korbix
