#include "discs/cdio_image_disc.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "discs/cd_text.h"
#include "discs/disc_image_error.h"
#include "runtime/regular_file.h"

namespace korbix {

namespace {

struct CdioCloser {
  void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using CdioPtr = std::unique_ptr<CdIo_t, CdioCloser>;

// libcdio reads at most this many audio sectors per call of its image drivers without trouble;
// larger reads are split.
constexpr int kSectorsPerCdioRead = 32;

/// libcdio looks for a TOC file's data files relative to the process's working directory, not to
/// the TOC file. Rather than change the working directory (which every thread shares), libcdio is
/// given a copy of the TOC whose relative file names are made absolute.
struct TocFileName {
  int line = 0;
  std::string written;  // as the TOC names it
  std::string path;     // where it is
};

std::string tocWithAbsoluteNames(const std::string& tocPath, std::vector<TocFileName>* names = nullptr) {
  std::ifstream in(tocPath, std::ios::binary);
  if (!in) return {};
  const std::filesystem::path folder = std::filesystem::absolute(tocPath).parent_path();
  std::string out, line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    size_t at = line.find_first_not_of(" \t");
    for (const char* keyword : {"AUDIOFILE", "DATAFILE", "FILE"}) {
      const size_t length = std::strlen(keyword);
      if (at == std::string::npos || line.compare(at, length, keyword) != 0) continue;
      const size_t open = line.find_first_not_of(" \t", at + length);
      if (open == std::string::npos || open == at + length || line[open] != '"') break;
      const size_t close = line.find('"', open + 1);
      if (close == std::string::npos) break;
      const std::filesystem::path name = line.substr(open + 1, close - open - 1);
      const std::filesystem::path where = name.is_relative() ? folder / name : name;
      if (names && !name.empty()) names->push_back({lineNumber, name.string(), where.string()});
      if (!name.empty() && name.is_relative()) line.replace(open + 1, close - open - 1, where.string());
      break;
    }
    out += line;
    out += '\n';
  }
  return out;
}

/// libcdio opens a TOC's data files itself, and says no more than that the image cannot be read
/// when one is missing; and its open of a FIFO would wait for a writer. Each file is looked at
/// first, so that the box names the file, and only regular files reach libcdio.
void checkTocFiles(const std::string& tocPath) {
  std::vector<TocFileName> names;
  tocWithAbsoluteNames(tocPath, &names);
  for (const TocFileName& name : names) {
    std::string error;
    const int fd = openRegularFile(name.path, error);
    if (fd >= 0) {
      ::close(fd);
      continue;
    }
    throw DiscImageError(tocPath + ": line " + std::to_string(name.line) + ": cannot open \"" + name.written +
                         "\": " + error);
  }
}

CdioPtr openHandle(const std::string& path, bool nrg) {
  installCdioLogHandler();
  if (nrg) return CdioPtr(cdio_open(path.c_str(), DRIVER_NRG));
  const std::string text = tocWithAbsoluteNames(path);
  if (text.empty()) return nullptr;
  std::string temp = (std::filesystem::temp_directory_path() / "korbix-XXXXXX.toc").string();
  const int fd = ::mkstemps(temp.data(), 4);
  if (fd < 0) return nullptr;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  // libcdio reads the TOC file only while it opens the image; the copy can go right after.
  CdioPtr cdio(written ? cdio_open(temp.c_str(), DRIVER_CDRDAO) : nullptr);
  ::unlink(temp.c_str());
  return cdio;
}

/// The TOC and titles are read on the opening thread with a handle of their own, which is closed
/// again; the reader thread opens its own handle on its first read and is the only thread that
/// uses it. Two threads never call libcdio for one handle.
class CdioImageDisc final : public DiscSource {
 public:
  CdioImageDisc(std::string path, bool nrg) : path_(std::move(path)), nrg_(nrg) {
    if (!nrg_) checkTocFiles(path_);
    CdioPtr cdio = openHandle(path_, nrg_);
    if (!cdio) throw DiscImageError(path_ + ": the image cannot be read");
    const track_t first = cdio_get_first_track_num(cdio.get());
    const track_t count = cdio_get_num_tracks(cdio.get());
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
      throw DiscImageError(path_ + ": the image has no tracks");
    bool anyAudio = false;
    for (track_t i = 0; i < count; ++i) {
      const track_t number = static_cast<track_t>(first + i);
      TocTrack track;
      track.number = i + 1;
      track.startLba = cdio_get_track_lsn(cdio.get(), number);
      track.audio = cdio_get_track_format(cdio.get(), number) == TRACK_FORMAT_AUDIO;
      if (track.startLba == CDIO_INVALID_LSN)
        throw DiscImageError(path_ + ": the image's TOC cannot be read");
      anyAudio |= track.audio;
      toc_.tracks.push_back(track);
    }
    toc_.leadOutLba = cdio_get_track_lsn(cdio.get(), CDIO_CDROM_LEADOUT_TRACK);
    for (size_t i = 0; i < toc_.tracks.size(); ++i) {
      const int32_t end = i + 1 < toc_.tracks.size() ? toc_.tracks[i + 1].startLba : toc_.leadOutLba;
      toc_.tracks[i].lengthSectors = end - toc_.tracks[i].startLba;
      if (toc_.tracks[i].lengthSectors <= 0)
        throw DiscImageError(path_ + ": the image's TOC is not in order");
    }
    if (!anyAudio) throw DiscImageError(path_ + ": the image has no audio track");
    readTitles(cdio.get(), first, count);
  }

  const DiscToc& toc() const override { return toc_; }
  std::string describe() const override { return path_; }
  std::string title() const override { return title_; }
  std::vector<std::string> trackTitles() const override { return trackTitles_; }

  int readSectors(int32_t lba, int count, int16_t* out) override {
    if (count <= 0) return 0;
    std::memset(out, 0, static_cast<size_t>(count) * kBytesPerSector);
    if (!reader_) reader_ = openHandle(path_, nrg_);
    if (!reader_) return 0;
    int good = 0;
    for (int done = 0; done < count;) {
      const int32_t at = lba + done;
      const TocTrack* track = trackAt(at);
      int run = std::min(count - done, kSectorsPerCdioRead);
      if (track) run = std::min(run, track->startLba + track->lengthSectors - at);
      int16_t* dest = out + static_cast<size_t>(done) * (kBytesPerSector / 2);
      if (!track) {
        // Off the disc: nothing to read.
      } else if (!track->audio) {
        good += run;  // data tracks play as silence
      } else if (cdio_read_audio_sectors(reader_.get(), dest, at, static_cast<uint32_t>(run)) ==
                 DRIVER_OP_SUCCESS) {
        good += run;
      } else {
        std::memset(dest, 0, static_cast<size_t>(run) * kBytesPerSector);
      }
      done += run;
    }
    return good;
  }

 private:
  const TocTrack* trackAt(int32_t lba) const {
    for (const TocTrack& track : toc_.tracks)
      if (lba >= track.startLba && lba < track.startLba + track.lengthSectors) return &track;
    return nullptr;
  }

  void readTitles(CdIo_t* cdio, track_t first, track_t count) {
    cdtext_t* text = cdio_get_cdtext(cdio);  // owned by the handle
    if (!text) return;
    title_ =
        joinTitle(cdtextField(text, CDTEXT_FIELD_PERFORMER, 0), cdtextField(text, CDTEXT_FIELD_TITLE, 0));
    bool any = false;
    for (track_t i = 0; i < count; ++i) {
      const track_t number = static_cast<track_t>(first + i);
      trackTitles_.push_back(joinTitle(cdtextField(text, CDTEXT_FIELD_PERFORMER, number),
                                       cdtextField(text, CDTEXT_FIELD_TITLE, number)));
      any |= !trackTitles_.back().empty();
    }
    if (!any) trackTitles_.clear();
  }

  std::string path_;
  bool nrg_;
  DiscToc toc_;
  std::string title_;
  std::vector<std::string> trackTitles_;
  CdioPtr reader_;  // the reader thread's handle
};

}  // namespace

std::unique_ptr<DiscSource> openCdioImage(const std::string& path, bool nrg) {
  return std::make_unique<CdioImageDisc>(path, nrg);
}

}  // namespace korbix
