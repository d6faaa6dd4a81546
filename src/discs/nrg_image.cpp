/*
 * Opens a Nero image as a disc in two stages: the footer at the file's end gives the bounds of the
 * chunk table, and the table is then turned into tracks, file extents and titles. One pass over
 * the table only collects the raw lists, so chunks may come in any order; the building starts once
 * all are in, because it checks the lists against one another. Contradictions in them end in a
 * DiscImageError, while damaged CD-Text merely costs the titles. The finished layout and the open
 * file descriptor then go to a disc object, which finds the extent behind each requested sector
 * and leaves silence where there is none.
 */
#include "discs/nrg_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include "discs/cue_sheet.h"
#include "discs/disc_image_error.h"
#include "discs/latin1_text.h"
#include "discs/outside_name.h"
#include "runtime/regular_file.h"

namespace korbix {

namespace {

// 1,147,500 sectors. Addresses are checked against this while still 64 bits wide, which is what
// makes the later casts to int32_t lossless.
constexpr int64_t kMaxDiscSectors = 255 * 60 * 75;  // what a TMSF position can address
constexpr size_t kMaxTracks = 99;
// Must be compared with the raw byte: both its digits are above 9, so fromBcd would answer -1 and
// the entry would be refused.
constexpr int kLeadOutTrack = 0xAA;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kCueEntryBytes = 8;
constexpr size_t kDaoHeaderBytes = 22;      // size, catalogue number, padding, TOC type, first, last
constexpr size_t kDaoTrackFixedBytes = 18;  // ISRC, sector size, mode, two bytes unknown
// The fields read from an entry take twice the offset width plus 8 bytes, 16 of these 20 and 24 of
// the 32 below; the remaining bytes are skipped.
constexpr size_t kEtnfEntryBytes = 20;
constexpr size_t kEtn2EntryBytes = 32;
constexpr size_t kCdTextPackBytes = 18;
constexpr int kCdTextTitle = 0x80;
constexpr int kCdTextPerformer = 0x81;
// A track-at-once image holds only the tracks' own sectors; on the disc a 2-second gap came before
// every track but the first, and the table's first sectors leave it out.
constexpr int64_t kTaoGapSectors = 150;
// The lower bound also keeps a sector size of zero away from the divisions in discAtOnce.
constexpr int kMinSectorBytes = 2048;
constexpr int kMaxSectorBytes = 2448;  // audio with its 96 bytes of subcode

// Does no bounds check of its own: callers make sure that `at + width` lies within `bytes`, and
// `width` is at most 8. The bytes 00 00 09 30 give 0x930, which is 2352.
uint64_t bigEndian(std::string_view bytes, size_t at, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The id comes straight from the file and ends up in error messages, so one with unprintable bytes
// is written in hex: 00 01 02 FF becomes "0x000102ff".
std::string chunkName(std::string_view id) {
  const bool printable = std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  if (printable) return std::string(id);
  static const char kHex[] = "0123456789abcdef";
  std::string text = "0x";
  for (char c : id) {
    text += kHex[(static_cast<uint8_t>(c) >> 4) & 0xF];
    text += kHex[static_cast<uint8_t>(c) & 0xF];
  }
  return text;
}

/// Two BCD digits, as a CD's subcode writes track and index numbers; -1 when a digit is no digit.
int fromBcd(uint8_t value) {
  // 0x45 splits into 4 and 5 and gives 45; 0x4A has a low digit of 10 and gives -1.
  const int high = value >> 4;
  const int low = value & 0xF;
  return high > 9 || low > 9 ? -1 : high * 10 + low;
}

// Serves for one table: read() moves the layout out when it is done. It keeps a view of the table
// and a reference to the name, so both must outlive it.
class TableReader {
 public:
  TableReader(std::string_view table, int64_t tableOffset, const std::string& name)
      : table_(table), tableOffset_(tableOffset), name_(name) {}

  // Walks the chunks from header to header. The table may end with END!, whose followers are
  // ignored, or simply where the last chunk's data ends.
  NrgLayout read() {
    size_t pos = 0;
    while (pos < table_.size()) {
      const int64_t at = tableOffset_ + static_cast<int64_t>(pos);
      if (table_.size() - pos < kChunkHeaderBytes)
        fail("the chunk table ends inside a chunk header at byte " + std::to_string(at));
      const std::string_view id = table_.substr(pos, 4);
      const uint64_t size = bigEndian(table_, pos + 4, 4);
      // The claimed size is compared with what is left after the header instead of being added to
      // `pos`, so no claimed size can wrap the sum. The check above guarantees that the 8 header
      // bytes are there to subtract.
      if (size > table_.size() - pos - kChunkHeaderBytes)
        fail("the " + chunkName(id) + " chunk at byte " + std::to_string(at) + " claims " +
             std::to_string(size) + " bytes, more than the file holds");
      if (id == "END!") break;
      chunk(id, table_.substr(pos + kChunkHeaderBytes, static_cast<size_t>(size)));
      pos += kChunkHeaderBytes + static_cast<size_t>(size);
    }
    return finish();
  }

 private:
  // One entry of the track list, with the addresses of both chunk forms already brought to LBAs.
  struct CuePoint {
    int track = 0;
    int index = 0;
    int64_t lba = 0;
    bool data = false;
  };
  // Byte positions in the image file, kept unsigned as read. Their order is not known to be right
  // until discAtOnce has compared them.
  struct DaoTrack {
    int sectorBytes = 0;
    uint64_t index0 = 0, index1 = 0, end = 0;
  };
  // `start` is the sector as the table gives it, still without the gaps that trackAtOnce adds.
  struct TaoTrack {
    uint64_t offset = 0, length = 0;
    uint32_t mode = 0;
    int64_t start = 0;
  };

  [[noreturn]] void fail(const std::string& reason) const { throw DiscImageError(name_ + ": " + reason); }

  // The wide and narrow forms of a list share a handler, which takes the field width from the id.
  void chunk(std::string_view id, std::string_view data) {
    if (id == "CUEX" || id == "CUES") return cueChunk(id, data);
    if (id == "DAOX" || id == "DAOI") return daoChunk(id, data);
    if (id == "ETN2" || id == "ETNF") return taoChunk(id, data);
    if (id == "CDTX") return cdTextChunk(data);
    if (id == "NER5" || id == "NERO") fail("a " + std::string(id) + " footer lies inside the chunk table");
    // SINF, MTYP and whatever later versions add say nothing about where the audio is.
  }

  // Both forms of a list share one flag, so a CUES chunk after a CUEX is refused too. Without this
  // a second chunk would append its entries to the first one's.
  void once(bool& seen, std::string_view id) {
    if (seen) fail("the image holds more than one " + std::string(id) + " chunk (a multi-session image)");
    seen = true;
  }

  // The header test comes first so that the subtraction cannot wrap. Two DAOX tracks make 22 + 2 *
  // 42 = 106 bytes. With no header an empty chunk passes; discAtOnce and trackAtOnce refuse the
  // empty list later.
  void wholeEntries(std::string_view id, std::string_view data, size_t entryBytes, size_t header = 0) {
    if (data.size() < header || (data.size() - header) % entryBytes != 0)
      fail("the " + std::string(id) + " chunk's " + std::to_string(data.size()) +
           " bytes are not whole entries of " + std::to_string(entryBytes));
  }

  void cueChunk(std::string_view id, std::string_view data) {
    once(haveCue_, "CUEX/CUES");
    wholeEntries(id, data, kCueEntryBytes);
    const bool lbaAddresses = id == "CUEX";
    for (size_t at = 0; at < data.size(); at += kCueEntryBytes) {
      const auto entry = [&](size_t i) { return static_cast<uint8_t>(data[at + i]); };
      CuePoint point;
      // Bit 0x40 of the control byte marks a data track.
      point.data = (entry(0) & 0x40) != 0;
      const std::string where =
          "entry " + std::to_string(at / kCueEntryBytes + 1) + " of the " + std::string(id) + " chunk";
      point.track = entry(1) == kLeadOutTrack ? kLeadOutTrack : fromBcd(entry(1));
      point.index = fromBcd(entry(2));
      if (point.track < 0 || point.index < 0)
        fail(where + " has a track or index number that is not a number");
      if (lbaAddresses) {
        // Going through 32 bits keeps the sign of addresses before LBA 0: FF FF FF 6A becomes
        // -150, not a number above four billion.
        point.lba = static_cast<int32_t>(static_cast<uint32_t>(bigEndian(data, at + 4, 4)));
      } else {
        // These are plain binary numbers, unlike the BCD track and index. 1:02:03 gives (60 + 2) *
        // 75 + 3 = 4653 frames, from which kLeadInSectors is taken to reach an LBA.
        const int minutes = entry(5), seconds = entry(6), frames = entry(7);
        if (entry(4) != 0 || seconds >= 60 || frames >= 75)
          fail(where + " has an address that is no CD time");
        point.lba = (int64_t{minutes} * 60 + seconds) * 75 + frames - kLeadInSectors;
      }
      cue_.push_back(point);
    }
  }

  void daoChunk(std::string_view id, std::string_view data) {
    once(haveDao_, "DAOX/DAOI");
    // Three offsets of this width follow the fixed part, so an entry has 42 bytes in DAOX and 30
    // in DAOI.
    const size_t width = id == "DAOX" ? 8 : 4;
    const size_t entryBytes = kDaoTrackFixedBytes + 3 * width;
    wholeEntries(id, data, entryBytes, kDaoHeaderBytes);
    const int first = static_cast<uint8_t>(data[20]);
    const int last = static_cast<uint8_t>(data[21]);
    const size_t entries = (data.size() - kDaoHeaderBytes) / entryBytes;
    // A range that passes has at least one track, so a chunk with a header and no entries is
    // refused here. The numbers serve for this check alone; discAtOnce pairs the entries with the
    // track list by position.
    if (first < 1 || last < first || static_cast<size_t>(last - first + 1) != entries)
      fail("the " + std::string(id) + " chunk lists tracks " + std::to_string(first) + " to " +
           std::to_string(last) + " in " + std::to_string(entries) + " entries");
    for (size_t i = 0; i < entries; ++i) {
      const size_t at = kDaoHeaderBytes + i * entryBytes;
      DaoTrack track;
      track.sectorBytes = static_cast<int>(bigEndian(data, at + 12, 2));
      track.index0 = bigEndian(data, at + kDaoTrackFixedBytes, width);
      track.index1 = bigEndian(data, at + kDaoTrackFixedBytes + width, width);
      track.end = bigEndian(data, at + kDaoTrackFixedBytes + 2 * width, width);
      dao_.push_back(track);
    }
  }

  void taoChunk(std::string_view id, std::string_view data) {
    once(haveTao_, "ETN2/ETNF");
    const bool wide = id == "ETN2";
    const size_t entryBytes = wide ? kEtn2EntryBytes : kEtnfEntryBytes;
    wholeEntries(id, data, entryBytes);
    const size_t width = wide ? 8 : 4;
    for (size_t at = 0; at < data.size(); at += entryBytes) {
      TaoTrack track;
      track.offset = bigEndian(data, at, width);
      track.length = bigEndian(data, at + width, width);
      track.mode = static_cast<uint32_t>(bigEndian(data, at + 2 * width, 4));
      // Read as unsigned, so a start cannot be negative here; addTrack refuses one that is too
      // large.
      track.start = static_cast<int64_t>(bigEndian(data, at + 2 * width + 4, 4));
      tao_.push_back(track);
    }
  }

  /// CD-Text packs: each carries 12 bytes of one kind of text; the texts of a kind run on from
  /// pack to pack, each ended by a zero byte, from the track the kind's first pack names on.
  void cdTextChunk(std::string_view data) {
    if (data.size() % kCdTextPackBytes != 0) return;  // the titles are a nicety: damaged ones are left out
    // Lives across packs, because a text can begin in one and end in another: "Thr" at the end of
    // a pack and "ee" with a zero byte in the next give one title.
    struct Run {
      bool started = false;
      int track = 0;
      std::string text;
    };
    Run runs[2];
    for (size_t at = 0; at < data.size(); at += kCdTextPackBytes) {
      const auto type = static_cast<uint8_t>(data[at]);
      const auto blockAndChar = static_cast<uint8_t>(data[at + 3]);
      // Block 0 holds the first language; double-byte texts are not shown.
      if ((type != kCdTextTitle && type != kCdTextPerformer) || (blockAndChar & 0xF0) != 0) continue;
      std::vector<std::string>& texts = type == kCdTextTitle ? cdTitles_ : cdPerformers_;
      // Type 0x80 uses runs[0] and 0x81 uses runs[1], so titles and performers keep separate track
      // counters even if their packs are mixed.
      Run& run = runs[type - kCdTextTitle];
      if (!run.started) {
        run.started = true;
        // Later packs' track numbers are not read: from here the zero bytes do the counting. The
        // mask drops the top bit, leaving 0 to 127.
        run.track = static_cast<uint8_t>(data[at + 1]) & 0x7F;
      }
      // Bytes 4 to 15 are the text; the two after them are not looked at. A text that no zero byte
      // ends is never stored.
      for (size_t i = 4; i < 16; ++i) {
        const char c = data[at + i];
        if (c != '\0') {
          run.text += c;
          continue;
        }
        // Caps the lists at 100 entries, the disc's and 99 tracks', however many zero bytes follow
        // the last text as padding.
        if (run.track > static_cast<int>(kMaxTracks)) break;
        // Grows the list up to this track and never shrinks it, so tracks skipped before the first
        // pack's number get empty texts.
        texts.resize(std::max(texts.size(), static_cast<size_t>(run.track) + 1));
        // A tab alone stands for "the same as the track before".
        if (run.text == "\t" && run.track > 0) run.text = texts[static_cast<size_t>(run.track) - 1];
        texts[static_cast<size_t>(run.track)] = run.text;
        run.text.clear();
        ++run.track;
      }
    }
  }

  NrgLayout finish() {
    // Each kind of list would describe the whole disc on its own, so with both there is no telling
    // which holds. The two disc-at-once chunks, by contrast, need each other: one has the disc
    // addresses, the other the file positions.
    if (haveCue_ && haveTao_) fail("the image holds both a disc-at-once and a track-at-once track list");
    if (haveDao_ && !haveCue_) fail("the image has a DAOX/DAOI chunk but no CUEX/CUES chunk");
    if (haveCue_) {
      if (!haveDao_) fail("the image has a CUEX/CUES chunk but no DAOX/DAOI chunk");
      discAtOnce();
    } else if (haveTao_) {
      trackAtOnce();
    } else {
      fail("the image has no track list (no CUEX, CUES, ETN2 or ETNF chunk)");
    }
    auto& tracks = layout_.toc.tracks;
    // A track runs up to the next one's start, so it includes the pregap of the track after it.
    // Starts at 0 and 15000 with a lead-out at 30000 give two lengths of 15000. The strict order
    // kept by addTrack and setLeadOut makes each length positive.
    for (size_t i = 0; i < tracks.size(); ++i) {
      const int32_t end = i + 1 < tracks.size() ? tracks[i + 1].startLba : layout_.toc.leadOutLba;
      tracks[i].lengthSectors = end - tracks[i].startLba;
    }
    if (std::none_of(tracks.begin(), tracks.end(), [](const TocTrack& track) { return track.audio; }))
      fail("the image has no audio track");
    titles();
    return std::move(layout_);
  }

  // Numbers tracks by position from 1, whatever number the image gives the first. Tracks must be
  // added in disc order.
  void addTrack(int64_t start, bool audio) {
    auto& tracks = layout_.toc.tracks;
    if (tracks.size() == kMaxTracks) fail("the image has more than 99 tracks");
    const std::string which = "track " + std::to_string(tracks.size() + 1);
    if (start < 0 || start >= kMaxDiscSectors) fail(which + " starts outside the disc");
    if (!tracks.empty() && start <= tracks.back().startLba)
      fail(which + " does not start after the track before it");
    TocTrack track;
    track.number = static_cast<int>(tracks.size()) + 1;
    track.startLba = static_cast<int32_t>(start);
    track.audio = audio;
    tracks.push_back(track);
  }

  // Needs at least one track to compare with; both callers refuse an empty list before they get
  // here.
  void setLeadOut(int64_t leadOut) {
    if (leadOut <= layout_.toc.tracks.back().startLba || leadOut > kMaxDiscSectors)
      fail("the disc's end lies before its last track or beyond 255 minutes");
    layout_.toc.leadOutLba = static_cast<int32_t>(leadOut);
  }

  /// The sectors from `offset` on, `bytes` of them, must lie before the chunk table.
  void checkInFile(const std::string& which, uint64_t offset, uint64_t bytes) const {
    // `offset` is tested first so that the subtraction cannot wrap, and no sum is formed that a
    // huge 64-bit offset could overflow.
    const auto audioEnd = static_cast<uint64_t>(tableOffset_);
    if (offset > audioEnd || bytes > audioEnd - offset)
      fail(which + "'s sectors lie beyond the end of the image's audio");
  }

  // Joins the two lists: the track list supplies starts and the lead-out, the DAO entries supply
  // the extents. The pointers in `starts` stay valid because cue_ no longer grows.
  void discAtOnce() {
    std::optional<int64_t> leadOut;
    std::vector<const CuePoint*> starts;
    for (const CuePoint& point : cue_) {
      if (point.track == kLeadOutTrack) {
        leadOut = point.lba;
      } else if (point.track > 0 && point.index == 1) {
        // INDEX 00 entries are passed over, as the pregap is worked out from the file offsets
        // below. The first track may have any number, but those after it must follow without a gap
        // or repeat, or pairing by position would join the wrong entries.
        if (!starts.empty() && point.track != starts.back()->track + 1)
          fail("the track list goes from track " + std::to_string(starts.back()->track) + " to track " +
               std::to_string(point.track));
        starts.push_back(&point);
      }
    }
    if (starts.empty()) fail("the track list holds no track");
    if (!leadOut) fail("the track list has no lead-out");
    if (starts.size() != dao_.size())
      fail("the track list holds " + std::to_string(starts.size()) + " tracks but the DAOX/DAOI chunk " +
           std::to_string(dao_.size()));
    // CD-Text goes by the disc's own track numbers, which addTrack does not keep.
    firstTrackNumber_ = starts.front()->track;
    for (const CuePoint* start : starts) addTrack(start->lba, !start->data);
    setLeadOut(*leadOut);
    for (size_t i = 0; i < dao_.size(); ++i) {
      const DaoTrack& dao = dao_[i];
      const TocTrack& track = layout_.toc.tracks[i];
      const std::string which = "track " + std::to_string(i + 1);
      if (dao.sectorBytes < kMinSectorBytes || dao.sectorBytes > kMaxSectorBytes)
        fail(which + " has sectors of " + std::to_string(dao.sectorBytes) + " bytes");
      if (track.audio && dao.sectorBytes < kBytesPerSector)
        fail(which + " is audio but its sectors hold only " + std::to_string(dao.sectorBytes) + " bytes");
      // With this order established, the unsigned subtractions below cannot wrap.
      if (dao.index0 > dao.index1 || dao.index1 > dao.end) fail(which + "'s index offsets are not in order");
      checkInFile(which, dao.index0, dao.end - dao.index0);
      const auto size = static_cast<uint64_t>(dao.sectorBytes);
      // For 2352-byte sectors, 352800 bytes between the two offsets are 150 sectors, so a track at
      // LBA 15000 gets an extent from 14850 on. The extent covers pregap and track together, and a
      // partial sector at the end is dropped.
      const auto pregap = static_cast<int64_t>((dao.index1 - dao.index0) / size);
      const auto sectors = static_cast<int64_t>((dao.end - dao.index0) / size);
      // The pregap lies before the track's start on the disc, as INDEX 00 does in a cue sheet.
      const int64_t first = track.startLba - pregap;
      // Both bounds are needed before the casts to int32_t: one limits how far the extent reaches
      // back, the other its length.
      if (first < -kLeadInSectors || sectors > kMaxDiscSectors + kLeadInSectors)
        fail(which + "'s pregap reaches before the disc");
      layout_.extents.push_back(NrgExtent{static_cast<int32_t>(first), static_cast<int32_t>(sectors),
                                          static_cast<int64_t>(dao.index0), dao.sectorBytes});
    }
  }

  void trackAtOnce() {
    int64_t end = 0;
    for (size_t i = 0; i < tao_.size(); ++i) {
      const TaoTrack& tao = tao_[i];
      const std::string which = "track " + std::to_string(i + 1);
      int sectorBytes = 0;
      bool audio = false;
      // The mode gives the bytes per sector. Data tracks need it too, though they play as silence,
      // since their length decides where they end on the disc.
      switch (tao.mode) {
        case 7:
          sectorBytes = kBytesPerSector;
          audio = true;
          break;
        case 0:
        case 2:
          sectorBytes = 2048;
          break;
        case 3:
        case 6:
        case 0x20:
          sectorBytes = 2336;
          break;
        default:
          fail(which + " has the unknown mode " + std::to_string(tao.mode));
      }
      checkInFile(which, tao.offset, tao.length);
      const auto sectors = static_cast<int64_t>(tao.length / static_cast<uint64_t>(sectorBytes));
      if (sectors == 0) fail(which + " is empty");
      // The third track has two gaps before it, so a table start of 20000 becomes 20300.
      const int64_t start = tao.start + static_cast<int64_t>(i) * kTaoGapSectors;
      // `start == end` is allowed: tracks may touch.
      if (start < end) fail(which + " overlaps the track before it");
      addTrack(start, audio);
      // Comes after addTrack, which has shown that `start` is below the limit, so the difference
      // is positive and the end stays in range.
      if (sectors > kMaxDiscSectors - start) fail(which + " ends beyond 255 minutes");
      end = start + sectors;
      layout_.extents.push_back(NrgExtent{static_cast<int32_t>(start), static_cast<int32_t>(sectors),
                                          static_cast<int64_t>(tao.offset), sectorBytes});
    }
    if (tao_.empty()) fail("the track list holds no track");
    // This form has no lead-out entry; the disc ends with its last track's sectors.
    setLeadOut(end);
  }

  // A track without a text gives an empty string. The conversion comes first because
  // cleanOutsideName expects UTF-8.
  std::string cdText(const std::vector<std::string>& texts, size_t track) const {
    return track < texts.size() ? cleanOutsideName(latin1ToUtf8(texts[track])) : std::string();
  }

  void titles() {
    layout_.title = cueTitle(cdText(cdPerformers_, 0), cdText(cdTitles_, 0));
    bool any = false;
    for (size_t i = 0; i < layout_.toc.tracks.size(); ++i) {
      // On a disc whose first track is 5, the title for tracks[0] is looked up under 5. Entry 0
      // belongs to the disc itself.
      const size_t number = static_cast<size_t>(firstTrackNumber_) + i;
      layout_.trackTitles.push_back(cueTitle(cdText(cdPerformers_, number), cdText(cdTitles_, number)));
      any |= !layout_.trackTitles.back().empty();
    }
    // The list therefore has either one title per track, some perhaps empty, or none at all.
    if (!any) layout_.trackTitles.clear();
  }

  std::string_view table_;
  int64_t tableOffset_;
  const std::string& name_;
  // Kept apart from the lists themselves, so that a chunk with no entries still counts as present.
  bool haveCue_ = false, haveDao_ = false, haveTao_ = false;
  std::vector<CuePoint> cue_;
  std::vector<DaoTrack> dao_;
  std::vector<TaoTrack> tao_;
  std::vector<std::string> cdTitles_, cdPerformers_;  // by CD-Text track number, 0 for the disc
  int firstTrackNumber_ = 1;
  NrgLayout layout_;
};

/// The disc of a Nero image: its layout, read once, and the file, read by the reader thread.
class NrgDisc final : public DiscSource {
 public:
  // Takes over `fd`: the destructor closes it, and the caller must not.
  NrgDisc(std::string path, int fd, NrgLayout layout)
      : path_(std::move(path)), fd_(fd), layout_(std::move(layout)) {}
  ~NrgDisc() override { ::close(fd_); }

  const DiscToc& toc() const override { return layout_.toc; }
  std::string describe() const override { return path_; }
  std::string title() const override { return layout_.title; }
  std::vector<std::string> trackTitles() const override { return layout_.trackTitles; }

  // Returns how many sectors are good, not how long an unbroken stretch is: a sector that fails or
  // lies off the disc is not counted, and the ones after it are still tried. Silence on the disc
  // counts as good. A count of zero or less leaves `out` untouched.
  int readSectors(int32_t lba, int count, int16_t* out) override {
    if (count <= 0) return 0;
    // Clearing everything first is what turns skipped sectors into silence; the branches below
    // write nothing for them.
    std::memset(out, 0, static_cast<size_t>(count) * kBytesPerSector);
    int good = 0;
    for (int done = 0; done < count;) {
      const int32_t at = lba + done;
      const TocTrack* track = trackAt(at);
      const NrgExtent* extent = extentAt(at);
      // In 64 bits: an address near either end of the 32-bit range must not wrap.
      int64_t room = track ? int64_t{track->startLba} + track->lengthSectors - at : 1;
      // Ends the run where the track or the extent ends, or where the next extent begins, so one
      // decision holds for all of it. Ten sectors from LBA 995 with a track boundary at 1000
      // become two runs of 5.
      room = std::min(room,
                      extent ? int64_t{extent->startLba} + extent->sectors - at : nextExtentAfter(at) - at);
      // At least 1, so that the loop moves on; at most what is left of the request, so that `out`
      // is not overrun.
      const int run = static_cast<int>(std::clamp<int64_t>(room, 1, count - done));
      char* dest = reinterpret_cast<char*>(out) + static_cast<size_t>(done) * kBytesPerSector;
      if (!track) {
        // Off the disc: nothing to read.
      } else if (!track->audio || !extent) {
        good += run;  // data tracks and gaps without sectors in the file play as silence
      } else {
        good += readRun(*extent, at, run, dest);
      }
      done += run;
    }
    return good;
  }

 private:
  // Null before the first track and from the lead-out on.
  const TocTrack* trackAt(int32_t lba) const {
    for (const TocTrack& track : layout_.toc.tracks)
      if (lba >= track.startLba && int64_t{lba} - track.startLba < track.lengthSectors) return &track;
    return nullptr;
  }

  // Null means that the file holds nothing for this sector, which is no error on an audio track.
  const NrgExtent* extentAt(int32_t lba) const {
    for (const NrgExtent& extent : layout_.extents)
      if (lba >= extent.startLba && int64_t{lba} - extent.startLba < extent.sectors) return &extent;
    return nullptr;
  }

  // With no extent ahead the answer is the largest 32-bit value, so the track's end alone limits
  // the run.
  int64_t nextExtentAfter(int32_t lba) const {
    int64_t next = std::numeric_limits<int32_t>::max();
    for (const NrgExtent& extent : layout_.extents)
      if (extent.startLba > lba) next = std::min<int64_t>(next, extent.startLba);
    return next;
  }

  /// Whole sectors read; the rest of the run stays silent.
  int readRun(const NrgExtent& extent, int32_t lba, int run, char* dest) {
    // With 2448-byte sectors, the fourth sector of an extent begins 3 * 2448 = 7344 bytes into it.
    const int64_t offset = extent.fileOffset + int64_t{lba - extent.startLba} * extent.sectorBytes;
    // Sectors of just audio lie back to back, so one read fetches the run; if it fails, the whole
    // run counts as lost.
    if (extent.sectorBytes == kBytesPerSector)
      return readFullyAt(fd_, offset, static_cast<size_t>(run) * kBytesPerSector, dest) ? run : 0;
    // Longer sectors have other bytes between the stretches of audio, so each is read by itself
    // and a failure costs one sector.
    int good = 0;
    for (int i = 0; i < run; ++i) {
      if (readFullyAt(fd_, offset + int64_t{i} * extent.sectorBytes, kBytesPerSector,
                      dest + i * size_t{kBytesPerSector}))
        ++good;
    }
    return good;
  }

  std::string path_;
  int fd_;
  NrgLayout layout_;
};

}  // namespace

// The length is tested before each substr, so a tail of any size, even an empty one, ends in the
// error and not out of range. `tableEnd` is where the footer itself begins, 12 or 8 bytes before
// the end of the file.
NrgFooter parseNrgFooter(std::string_view tail, int64_t fileSize, const std::string& name) {
  NrgFooter footer;
  uint64_t offset = 0;
  if (tail.size() >= 12 && tail.substr(tail.size() - 12, 4) == "NER5") {
    offset = bigEndian(tail, tail.size() - 8, 8);
    footer.tableEnd = fileSize - 12;
  } else if (tail.size() >= 8 && tail.substr(tail.size() - 8, 4) == "NERO") {
    offset = bigEndian(tail, tail.size() - 4, 4);
    footer.tableEnd = fileSize - 8;
  } else {
    throw DiscImageError(name + ": not a Nero image (it ends without a NER5 or NERO footer)");
  }
  // Compared as unsigned before the cast, so that a huge 64-bit offset cannot turn negative and
  // slip through.
  if (offset > static_cast<uint64_t>(footer.tableEnd))
    throw DiscImageError(name + ": the footer places the chunk table beyond the end of the file");
  footer.tableOffset = static_cast<int64_t>(offset);
  // openNrgImage allocates this many bytes, so the limit has to be applied here, before the table
  // is read.
  if (footer.tableEnd - footer.tableOffset > kMaxNrgTableBytes)
    throw DiscImageError(name + ": the chunk table is " +
                         std::to_string(footer.tableEnd - footer.tableOffset) +
                         " bytes long, too long for a Nero image");
  return footer;
}

// The layout owns its strings and vectors, so `table` and `name` may go once this returns.
NrgLayout parseNrgTable(std::string_view table, int64_t tableOffset, const std::string& name) {
  return TableReader(table, tableOffset, name).read();
}

NrgLayout parseNrgImage(std::string_view bytes, const std::string& name) {
  const auto size = static_cast<int64_t>(bytes.size());
  // Shorter input is passed on whole, which keeps the start of the tail within range.
  const NrgFooter footer =
      parseNrgFooter(bytes.substr(bytes.size() - std::min<size_t>(bytes.size(), 12)), size, name);
  const auto from = static_cast<size_t>(footer.tableOffset);
  return parseNrgTable(bytes.substr(from, static_cast<size_t>(footer.tableEnd) - from), footer.tableOffset,
                       name);
}

std::unique_ptr<DiscSource> openNrgImage(const std::string& path) {
  std::string error;
  const int fd = openRegularFile(path, error);
  if (fd < 0) throw DiscImageError(path + ": cannot open: " + error);
  // Until an NrgDisc exists nothing else owns `fd`, so whatever is thrown in here has to close it
  // on the way out.
  try {
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw DiscImageError(path + ": cannot open: " + std::strerror(errno));
    const int64_t size = info.st_size;
    // A file under 12 bytes gives a shorter tail, which parseNrgFooter can handle.
    std::string tail(static_cast<size_t>(std::min<int64_t>(size, 12)), '\0');
    if (!readFullyAt(fd, size - static_cast<int64_t>(tail.size()), tail.size(), tail.data()))
      throw DiscImageError(path + ": cannot read the image's footer");
    const NrgFooter footer = parseNrgFooter(tail, size, path);
    std::string table(static_cast<size_t>(footer.tableEnd - footer.tableOffset), '\0');
    if (!readFullyAt(fd, footer.tableOffset, table.size(), table.data()))
      throw DiscImageError(path + ": cannot read the image's chunk table");
    // The table is parsed before the disc is constructed, so a refused table leaves `fd` to the
    // handler below.
    return std::make_unique<NrgDisc>(path, fd, parseNrgTable(table, footer.tableOffset, path));
  } catch (...) {
    ::close(fd);
    // Passes the same exception on, with its type and message unchanged.
    throw;
  }
}

}  // namespace korbix
