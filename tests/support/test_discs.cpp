/*
 * Builds discs and sound files whose contents a test can predict to the sample. RampDisc writes
 * each frame's own position through encodeFrame(), and decodeFrame() turns a heard or reread
 * sample pair back into that position; ConstantDisc repeats one pair. The two file writers take
 * interleaved samples and turn a failure into an exception, so a test need not check a result.
 */
#include "test_discs.h"

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace korbix::test {

RampDisc::RampDisc(const std::vector<int>& trackSeconds, int32_t firstLba) {
  int32_t lba = firstLba;
  for (size_t i = 0; i < trackSeconds.size(); ++i) {
    // Lengths and LBAs count sectors, so kFramesPerSecond here means sectors per second, not
    // stereo sample frames.
    const int32_t length = trackSeconds[i] * kFramesPerSecond;
    toc_.tracks.push_back(TocTrack{static_cast<int>(i + 1), lba, length, true});
    lba += length;
  }
  toc_.leadOutLba = lba;
}

int RampDisc::readSectors(int32_t lba, int count, int16_t* out) {
  // The hook runs before the count goes up, so a read held in it is not yet in reads().
  if (beforeRead_) beforeRead_();
  ++reads_;
  const int64_t first = int64_t{lba} * kSamplesPerSector;
  for (int64_t i = 0; i < int64_t{count} * kSamplesPerSector; ++i) {
    const int64_t frame = first + i;
    // Sectors before the first track or from the lead-out on are still delivered, but as zeros,
    // which decode to -1.
    const bool inside = frame >= int64_t{toc_.tracks.front().startLba} * kSamplesPerSector &&
                        frame < int64_t{toc_.leadOutLba} * kSamplesPerSector;
    if (inside) {
      encodeFrame(frame, out + 2 * i);
    } else {
      out[2 * i] = 0;
      out[2 * i + 1] = 0;
    }
  }
  return count;
}

ConstantDisc::ConstantDisc(int16_t left, int16_t right, int seconds) : left_(left), right_(right) {
  toc_.tracks.push_back(TocTrack{1, 0, seconds * kFramesPerSecond, true});
  toc_.leadOutLba = seconds * kFramesPerSecond;
}

int ConstantDisc::readSectors(int32_t, int count, int16_t* out) {
  for (int64_t i = 0; i < int64_t{count} * kSamplesPerSector; ++i) {
    out[2 * i] = left_;
    out[2 * i + 1] = right_;
  }
  return count;
}

// Fifteen bits a side keep both samples from going negative. Frame 100000 has code 100001 = 3 *
// 32768 + 1697, so left is 1697 and right is 3. Codes must stay below 2^30 to come back whole.
void encodeFrame(int64_t frame, int16_t* stereo) {
  const int64_t code = frame + 1;  // 0 is left for silence
  stereo[0] = static_cast<int16_t>(code & 0x7FFF);
  stereo[1] = static_cast<int16_t>((code >> 15) & 0x7FFF);
}

void fillRamp(int32_t lba, int count, int16_t* out) {
  const int64_t first = int64_t{lba} * kSamplesPerSector;
  for (int64_t i = 0; i < int64_t{count} * kSamplesPerSector; ++i) encodeFrame(first + i, out + 2 * i);
}

int64_t decodeFrame(int16_t left, int16_t right) {
  // The shift binds before the OR: (1697, 3) gives 98304 + 1697 = 100001, hence frame 100000.
  const int64_t code = int64_t{left} | int64_t{right} << 15;
  return code - 1;
}

int64_t decodeFrame(float left, float right) {
  // Undoes a scale of 1/32768, so 1697 / 32768.0f becomes 1697 again; lrint rounds away small
  // errors that a plain cast would cut down to the number below.
  return decodeFrame(static_cast<int16_t>(std::lrint(left * 32768.0f)),
                     static_cast<int16_t>(std::lrint(right * 32768.0f)));
}

void writeSoundFile(const std::string& path, const std::vector<int16_t>& samples,
                    const SoundFileFormat& format) {
  std::string error;
  // The korbix:: prefix picks the program's own writer, which reports failure through `error`,
  // over the function of the same name being defined here.
  if (!korbix::writeSoundFile(path, samples, error, format)) throw std::runtime_error(error);
}

void writeTaggedFlac(const std::string& path, const std::vector<int16_t>& samples, const SoundTags& tags) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  // Owned from here, so the file is closed on the throwing paths below as well.
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info), sf_close);
  if (!file) throw std::runtime_error("cannot write \"" + path + "\": " + sf_strerror(nullptr));
  // FLAC keeps its tags in a block before the audio, so they are set before the first frame.
  const std::pair<int, const std::string*> fields[] = {
      {SF_STR_TITLE, &tags.title}, {SF_STR_ARTIST, &tags.artist}, {SF_STR_ALBUM, &tags.album}};
  for (const auto& [which, text] : fields) {
    if (!text->empty() && sf_set_string(file.get(), which, text->c_str()) != 0)
      throw std::runtime_error("cannot tag \"" + path + "\": " + sf_strerror(file.get()));
  }
  // Two samples make one stereo frame; an odd sample at the end would be left out.
  const auto frames = static_cast<sf_count_t>(samples.size() / 2);
  if (sf_writef_short(file.get(), samples.data(), frames) != frames)
    throw std::runtime_error("cannot write \"" + path + "\": " + sf_strerror(file.get()));
}

}  // namespace korbix::test
