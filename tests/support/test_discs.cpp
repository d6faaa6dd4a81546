/*
 * Makes up discs in memory and moves samples to and from sound files for tests. A FakeDisc asks
 * its FrameSamples function for each frame that lies on the disc and can be read, and fills the
 * rest with silence. With the ramp, encodeFrame puts the frame's own number into the samples, and
 * decodeFrame gets it back from what was played or written to a file. Copies of a FakeDisc share
 * one State, so a change made through one shows in all of them.
 */
#include "test_discs.h"

#include <sndfile.h>

#include "discs/disc_identity.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace korbix::test {

FrameSamples rampSamples() {
  return [](int64_t frame) {
    std::array<int16_t, 2> stereo{};
    encodeFrame(frame, stereo.data());
    return stereo;
  };
}

FrameSamples constantSamples(int16_t left, int16_t right) {
  return [left, right](int64_t) { return std::array<int16_t, 2>{left, right}; };
}

FrameSamples monoSamples(std::function<int16_t(int64_t frame)> sample) {
  return [sample = std::move(sample)](int64_t frame) {
    const int16_t v = sample(frame);
    return std::array<int16_t, 2>{v, v};
  };
}

FakeDisc::FakeDisc(DiscToc toc, FrameSamples samples) : state_(std::make_shared<State>()) {
  state_->toc = std::move(toc);
  state_->samples = std::move(samples);
}

std::string FakeDisc::diskId() const {
  // Worked out from the table of contents alone, so two discs with the same table share an
  // identity whatever their samples are.
  return discIdentityText(discIdentityNumber(state_->toc));
}

void FakeDisc::setUnreadable(int32_t firstLba, int32_t count) {
  // There is one stretch only: a second call replaces the first, and a count of 0 makes everything
  // readable again.
  state_->unreadableFrom = firstLba;
  state_->unreadableCount = count;
}

bool FakeDisc::holdsAudio(int32_t lba) const {
  const DiscToc& toc = state_->toc;
  return !toc.tracks.empty() && lba >= toc.tracks.front().startLba && lba < toc.leadOutLba;
}

bool FakeDisc::unreadable(int32_t lba) const {
  return lba >= state_->unreadableFrom && lba < state_->unreadableFrom + state_->unreadableCount;
}

int FakeDisc::readSectors(int32_t lba, int count, int16_t* out) {
  // The hook runs before the count goes up, so while it holds the reader, reads() does not yet
  // include that read.
  if (state_->beforeRead) state_->beforeRead();
  ++state_->reads;
  int read = 0;
  for (int s = 0; s < count; ++s) {
    const int32_t sector = lba + s;
    const bool sounds = holdsAudio(sector) && !unreadable(sector);
    // Two samples to a frame: with 588 frames to a sector, sector 2 of the request starts at
    // out[2352].
    int16_t* samples = out + int64_t{s} * kSamplesPerSector * 2;
    const int64_t first = int64_t{sector} * kSamplesPerSector;
    for (int64_t i = 0; i < kSamplesPerSector; ++i) {
      const std::array<int16_t, 2> stereo = sounds ? state_->samples(first + i) : std::array<int16_t, 2>{};
      samples[2 * i] = stereo[0];
      samples[2 * i + 1] = stereo[1];
    }
    // Silence outside the tracks still counts as read. Four sectors from LBA 10 with 11 and 12
    // unreadable return 2, yet all four are filled in `out`, so the result is not the length of a
    // good beginning.
    if (!unreadable(sector)) ++read;
  }
  return read;
}

void encodeFrame(int64_t frame, int16_t* stereo) {
  const int64_t code = frame + 1;  // 0 is left for silence
  // Frame 32767 has code 32768, which gives left 0 and right 1. Keeping 15 bits on each side
  // leaves both samples non-negative; codes from 2^30 on would wrap.
  stereo[0] = static_cast<int16_t>(code & 0x7FFF);
  stereo[1] = static_cast<int16_t>((code >> 15) & 0x7FFF);
}

void fillRamp(int32_t lba, int count, int16_t* out) {
  const int64_t first = int64_t{lba} * kSamplesPerSector;
  for (int64_t i = 0; i < int64_t{count} * kSamplesPerSector; ++i) encodeFrame(first + i, out + 2 * i);
}

int64_t decodeFrame(int16_t left, int16_t right) {
  // Undoes the split: left 0 and right 1 give 32768, hence frame 32767, and two zeros give -1.
  // Negative samples would set the high bits and spoil the code.
  const int64_t code = int64_t{left} | int64_t{right} << 15;
  return code - 1;
}

int64_t decodeFrame(float left, float right) {
  // Scaling by 32768 suits floats made as sample / 32768; rounding to the nearest absorbs small
  // float errors, where cutting off could land one code lower.
  return decodeFrame(static_cast<int16_t>(std::lrint(left * 32768.0f)),
                     static_cast<int16_t>(std::lrint(right * 32768.0f)));
}

// At 441 Hz a period is 100 frames, so frame 25 is the peak: 32767 for amplitude 1. An amplitude
// above 1 would leave the 16-bit range.
int16_t sineAt(int64_t frame, double hz, double amplitude) {
  return static_cast<int16_t>(
      std::lround(amplitude * 32767.0 *
                  std::sin(2 * std::numbers::pi * hz * static_cast<double>(frame) / kCdSampleRate)));
}

void writeSoundFile(const std::string& path, const std::vector<int16_t>& samples,
                    const SoundFileFormat& format) {
  std::string error;
  // The qualifier picks the writer in the outer namespace; the bare name would find only the
  // function in this one.
  if (!korbix::writeSoundFile(path, samples, error, format)) throw std::runtime_error(error);
}

std::vector<int16_t> readSoundFile(const std::string& path) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info), sf_close);
  if (!file) return {};
  std::vector<int16_t> samples;
  // Room for 4096 frames of however many channels the file has; sf_readf_short counts in frames,
  // hence the factor again when the piece is appended.
  std::vector<int16_t> piece(static_cast<size_t>(4096 * info.channels));
  for (;;) {
    const sf_count_t n = sf_readf_short(file.get(), piece.data(), 4096);
    if (n <= 0) break;
    samples.insert(samples.end(), piece.begin(), piece.begin() + n * info.channels);
  }
  return samples;
}

void writeTaggedFlac(const std::string& path, const std::vector<int16_t>& samples, const SoundTags& tags) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info), sf_close);
  if (!file) throw std::runtime_error("cannot write \"" + path + "\": " + sf_strerror(nullptr));
  // FLAC keeps its tags in a block before the audio, so they are set before the first frame.
  const std::pair<int, const std::string*> fields[] = {
      {SF_STR_TITLE, &tags.title}, {SF_STR_ARTIST, &tags.artist}, {SF_STR_ALBUM, &tags.album}};
  for (const auto& [which, text] : fields) {
    if (!text->empty() && sf_set_string(file.get(), which, text->c_str()) != 0)
      throw std::runtime_error("cannot tag \"" + path + "\": " + sf_strerror(file.get()));
  }
  // Counted in stereo frames, so an odd last sample is dropped: 5 samples write 2 frames.
  const auto frames = static_cast<sf_count_t>(samples.size() / 2);
  if (sf_writef_short(file.get(), samples.data(), frames) != frames)
    throw std::runtime_error("cannot write \"" + path + "\": " + sf_strerror(file.get()));
}

}  // namespace korbix::test
