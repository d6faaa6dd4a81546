#include "discs/disc_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "discs/audio_file.h"
#include "discs/byte_order.h"
#include "discs/cue_sheet.h"
#include "discs/disc_identity.h"
#include "discs/flac_cue_sheet.h"
#include "discs/image_disc.h"
#include "discs/natural_order.h"
#include "discs/nrg_image.h"
#include "discs/sheet_text.h"
#include "discs/toc_file.h"
#include "runtime/regular_file.h"

namespace korbix {

namespace fs = std::filesystem;

namespace {

// No real cue sheet comes near this; a bigger ".cue" is some other file given by mistake, and
// reading it whole would only waste memory.
constexpr std::uintmax_t kMaxCueSheetBytes = 4u << 20;
constexpr size_t kMaxTracks = 99;

std::string notAFile(const std::string& path) {
  struct stat info {};
  const std::string kind = ::stat(path.c_str(), &info) == 0 ? fileKindText(info.st_mode) : std::string();
  return kind.empty() ? "it is not a regular file" : "it is " + kind + ", not a file";
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string extensionOf(const fs::path& path) {
  return lower(path.extension().string());
}

bool isAudioExtension(const std::string& ext) {
  static const char* const kExtensions[] = {".wav", ".wave", ".aif", ".aiff", ".aifc", ".flac", ".ogg",
                                            ".oga", ".opus", ".mp3", ".au",   ".snd",  ".caf",  ".w64"};
  return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return ext == e; });
}

/// What a file is taken for, by its extension: one home for the rule, so that the shelf finds
/// every image the drives open.
enum class FileKind { CueSheet, TocFile, NeroImage, Other };

FileKind fileKindOf(const std::string& path) {
  const std::string ext = extensionOf(path);
  if (ext == ".cue") return FileKind::CueSheet;
  if (ext == ".toc") return FileKind::TocFile;
  if (ext == ".nrg") return FileKind::NeroImage;
  return FileKind::Other;
}

/// The whole text of a cue sheet or TOC file (`what` names it in messages).
std::string readSheetText(const std::string& path, const std::string& what) {
  std::string error;
  const int fd = openRegularFile(path, error);
  if (fd < 0) throw DiscImageError(path + ": cannot read the " + what + ": " + error);
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = std::strerror(errno);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > kMaxCueSheetBytes) error = "too large";
    if (!error.empty()) break;
  }
  ::close(fd);
  if (error == "too large") throw DiscImageError(path + ": the file is too large to be a " + what);
  if (!error.empty()) throw DiscImageError(path + ": cannot read the " + what + ": " + error);
  return text;
}

/// How a sheet declares a raw file: `bigEndian` its byte order; `where` names the sheet and line for
/// a note.
struct DeclaredRaw {
  bool bigEndian = false;
  int sectorBytes = kBytesPerSector;
  int64_t byteOffset = 0;
  std::string where;
};

std::string byteOrderText(bool bigEndian) {
  return bigEndian ? "most significant byte first" : "least significant byte first";
}

/// A raw file of a cue sheet or TOC file. Tools that convert between the two declare a WAV file as
/// raw data: its header then played as a click and shifted every sample, so a file that starts with
/// a WAV header is decoded whatever it was declared as. They also keep the declared byte order where
/// the samples are in the other (toc2cue calls cdrdao's big-endian files BINARY), which plays as
/// full-scale noise: a file that is noise as declared and music the other way is played as music,
/// and `notes` say so.
std::unique_ptr<AudioReader> openDeclaredRaw(const std::string& path, const DeclaredRaw& declared,
                                             std::vector<std::string>& notes) {
  if (declared.sectorBytes == kBytesPerSector && declared.byteOffset == 0 && startsWithWaveHeader(path))
    return openDecodedAudio(path);
  auto reader = openRawAudio(path, declared.bigEndian, declared.sectorBytes, declared.byteOffset);
  if (!soundsByteSwapped(*reader)) return reader;
  notes.push_back(declared.where + ": \"" + fs::path(path).filename().string() + "\" holds its samples " +
                  byteOrderText(!declared.bigEndian) + ", not " + byteOrderText(declared.bigEndian) +
                  " as declared (that plays as noise): it is played as it holds them");
  return openRawAudio(path, !declared.bigEndian, declared.sectorBytes, declared.byteOffset);
}

/// The folder a sheet's file names are relative to: the sheet's own, which for a bare file name is
/// the current folder.
fs::path folderOf(const std::string& sheetPath) {
  const fs::path folder = fs::path(sheetPath).parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

/// Where a FILE line's name points. Rips made on Windows write backslashes and do not care about
/// letter case, and a rip re-encoded later (WAV to FLAC) keeps the old name in its sheet: when the
/// exact name is missing, a file of the same name in another letter case, or of the same stem with
/// an audio extension, is taken instead. A sheet read in a single-byte code page names its files in
/// it too, while the files copied with it may have their names in UTF-8 or still in that code page:
/// the names in the folder are compared as the sheet was read.
fs::path resolveCueFile(const fs::path& folder, std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  fs::path path = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
  std::error_code code;
  if (fs::exists(path, code)) return path;
  const fs::path dir = path.parent_path();
  const auto asRead = [](const fs::path& file) {
    return lower(sheetTextToUtf8(file.string(), sheetCodePage()));
  };
  const std::string wanted = lower(path.filename().string());
  const std::string wantedStem = lower(path.stem().string());
  std::vector<fs::path> sameStem;
  for (fs::directory_iterator it(dir, code), end; !code && it != end; it.increment(code)) {
    const fs::path candidate = it->path();
    if (asRead(candidate.filename()) == wanted) return candidate;
    if (asRead(candidate.stem()) == wantedStem && isAudioExtension(extensionOf(candidate)))
      sameStem.push_back(candidate);
  }
  if (sameStem.size() == 1) return sameStem.front();
  return path;  // the open then fails with a message naming the file as written
}

/// Refuses a sheet's FILE that is the sheet itself (by name or through a link): its text played as
/// audio would be noise at full scale.
void refuseSelf(const std::string& sheetPath, const fs::path& filePath, int line, const std::string& name) {
  std::error_code code;
  if (fs::equivalent(sheetPath, filePath, code))
    throw DiscImageError(sheetPath + ": line " + std::to_string(line) + ": FILE \"" + name +
                         "\" is this sheet itself, not its audio");
}

std::string titleOf(const AudioReader& file, const fs::path& path) {
  const std::string tagged = cueTitle(file.tagArtist(), file.tagTitle());
  return tagged.empty() ? path.stem().string() : tagged;
}

/// The artist of every file that names one, when they all name the same; else empty.
std::string commonArtist(const std::vector<std::unique_ptr<AudioReader>>& readers) {
  std::string artist;
  for (const auto& reader : readers) {
    const std::string own = reader->tagArtist();
    if (own.empty()) continue;
    if (!artist.empty() && own != artist) return {};
    artist = own;
  }
  return artist;
}

/// The title of a disc made of tagged files, whether a cue sheet lays them out or each is a track:
/// "Artist - Album", the sheet's PERFORMER and TITLE before the tags. The album is the first file's
/// album tag, the artist the one its files share (so that a track by that artist goes by its title
/// alone). Without an album, `fallbackTitle` when there is one, else the artist.
std::string discTitleOf(const std::string& sheetPerformer, const std::string& sheetTitle,
                        const std::vector<std::unique_ptr<AudioReader>>& readers,
                        const std::string& fallbackTitle) {
  std::string album = sheetTitle;
  for (size_t i = 0; i < readers.size() && album.empty(); ++i) album = readers[i]->tagAlbum();
  if (album.empty() && !fallbackTitle.empty()) return fallbackTitle;
  return cueTitle(sheetPerformer.empty() ? commonArtist(readers) : sheetPerformer, album);
}

/// A disc of whole files, one track each, without gaps, titled by discTitleOf.
std::unique_ptr<DiscSource> discOfFiles(const std::string& description, const std::vector<fs::path>& paths,
                                        const std::string& fallbackTitle) {
  CueSheet sheet;
  std::vector<std::unique_ptr<AudioReader>> readers;
  std::vector<int64_t> sectors;
  std::vector<std::string> titles;
  for (const fs::path& path : paths) {
    auto reader = openDecodedAudio(path.string());
    if (reader->sectors() == 0) throw DiscImageError(path.string() + ": the file holds no audio");
    const int fileIndex = static_cast<int>(sheet.files.size());
    sheet.files.push_back(CueFile{path.string(), "", CueFileKind::Decoded, kBytesPerSector, 0});
    CueTrack track;
    track.number = fileIndex + 1;
    track.mode = "AUDIO";
    track.indexes.push_back(CueIndex{1, fileIndex, 0, 0});
    sheet.tracks.push_back(track);
    sectors.push_back(reader->sectors());
    titles.push_back(titleOf(*reader, path));
    readers.push_back(std::move(reader));
  }
  std::string title = discTitleOf("", "", readers, fallbackTitle);
  CueLayout layout = layoutCueSheet(sheet, sectors, description);
  return std::make_unique<ImageDisc>(description, std::move(layout), std::move(readers), std::move(title),
                                     std::move(titles));
}

}  // namespace

std::unique_ptr<DiscSource> openCueSheet(const std::string& path) {
  const CueSheet sheet =
      parseCueSheet(sheetTextToUtf8(readSheetText(path, "cue sheet"), sheetCodePage()), path);
  const fs::path folder = folderOf(path);
  std::vector<std::unique_ptr<AudioReader>> readers;
  std::vector<int64_t> sectors;
  std::vector<std::string> notes;
  for (const CueFile& file : sheet.files) {
    const std::string filePath = resolveCueFile(folder, file.name).string();
    refuseSelf(path, filePath, file.line, file.name);
    const std::string where = path + ": line " + std::to_string(file.line);
    try {
      if (file.kind == CueFileKind::Decoded)
        readers.push_back(openDecodedAudio(filePath));
      else
        readers.push_back(openDeclaredRaw(
            filePath, {file.kind == CueFileKind::BigEndianPcm, file.sectorBytes, 0, where}, notes));
    } catch (const DiscImageError& error) {
      throw DiscImageError(where + ": " + error.what());
    }
    sectors.push_back(readers.back()->sectors());
  }
  CueLayout layout = layoutCueSheet(sheet, sectors, path);
  layout.notes.insert(layout.notes.end(), notes.begin(), notes.end());
  const auto& tracks = layout.toc.tracks;
  if (std::none_of(tracks.begin(), tracks.end(), [](const TocTrack& track) { return track.audio; }))
    throw DiscImageError(path + ": the image has no audio track");
  std::vector<std::string> titles;
  for (const CueTrack& track : sheet.tracks) titles.push_back(cueTitle(track.performer, track.title));
  return std::make_unique<ImageDisc>(path, std::move(layout), std::move(readers),
                                     cueTitle(sheet.performer, sheet.title), std::move(titles));
}

namespace {

/// A TOC file's file, opened: a decoded reader for audio files and WAV files, a raw reader for the
/// rest, and none for a data track's file (only its length counts: data plays as silence).
/// `samples` is its length in stereo samples, a data file's sectors counting 588 each.
///
/// Raw samples are big-endian unless SWAP says otherwise: that is how cdrdao reads and writes them
/// (what `cdrdao read-cd` leaves is big-endian), and the other order plays as full-scale noise.
/// A WAV file says its own byte order, so SWAP leaves it as it is.
std::unique_ptr<AudioReader> openTocFile(const std::string& tocPath, const TocDataFile& file,
                                         const std::string& filePath, int64_t& samples,
                                         std::vector<std::string>& notes) {
  const auto refuse = [&](const std::string& reason) {
    throw DiscImageError(tocPath + ": line " + std::to_string(file.line) + ": cannot open \"" + file.name +
                         "\": " + reason);
  };
  std::string error;
  const int fd = openRegularFile(filePath, error);
  if (fd < 0) refuse(error);
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!known) refuse(std::strerror(errno));
  if (!file.audio) {
    samples = std::max<int64_t>(info.st_size - file.byteOffset, 0) / file.sectorBytes * kSamplesPerSector;
    return nullptr;
  }
  const bool decoded = isAudioExtension(extensionOf(filePath)) || startsWithWaveHeader(filePath);
  if (decoded && file.byteOffset != 0) refuse("a byte offset (#) is only for raw audio files");
  try {
    const std::string where = tocPath + ": line " + std::to_string(file.line);
    auto reader =
        decoded ? openDecodedAudio(filePath)
                : openDeclaredRaw(filePath, {!file.swap, file.sectorBytes, file.byteOffset, where}, notes);
    samples = reader->samples();
    return reader;
  } catch (const DiscImageError& failure) {
    throw DiscImageError(tocPath + ": line " + std::to_string(file.line) + ": " + failure.what());
  }
}

/// A single audio file whose disc layout is inside it (a FLAC with a CUESHEET block or tag).
std::unique_ptr<DiscSource> discOfEmbeddedSheet(const std::string& path, const CueSheet& sheet) {
  std::vector<std::unique_ptr<AudioReader>> readers;
  readers.push_back(openDecodedAudio(path));
  CueLayout layout = layoutCueSheet(sheet, {readers.front()->sectors()}, path);
  std::vector<std::string> titles;
  for (const CueTrack& track : sheet.tracks) titles.push_back(cueTitle(track.performer, track.title));
  std::string title = discTitleOf(sheet.performer, sheet.title, readers, "");
  return std::make_unique<ImageDisc>(path, std::move(layout), std::move(readers), std::move(title),
                                     std::move(titles));
}

}  // namespace

std::unique_ptr<DiscSource> openTocImage(const std::string& path) {
  const TocSheet sheet = parseTocFile(readSheetText(path, "TOC file"), path);
  const fs::path folder = folderOf(path);
  std::vector<std::unique_ptr<AudioReader>> readers;
  std::vector<int64_t> samples;
  std::vector<std::string> notes;
  for (const TocDataFile& file : sheet.files) {
    int64_t fileSamples = 0;
    const fs::path filePath = resolveCueFile(folder, file.name);
    refuseSelf(path, filePath, file.line, file.name);
    readers.push_back(openTocFile(path, file, filePath.string(), fileSamples, notes));
    samples.push_back(fileSamples);
  }
  CueLayout layout = layoutTocSheet(sheet, samples, path);
  layout.notes.insert(layout.notes.end(), notes.begin(), notes.end());
  const auto& tracks = layout.toc.tracks;
  if (std::none_of(tracks.begin(), tracks.end(), [](const TocTrack& track) { return track.audio; }))
    throw DiscImageError(path + ": the image has no audio track");
  std::vector<std::string> titles;
  for (const TocSheetTrack& track : sheet.tracks) titles.push_back(cueTitle(track.performer, track.title));
  return std::make_unique<ImageDisc>(path, std::move(layout), std::move(readers),
                                     cueTitle(sheet.performer, sheet.title), std::move(titles));
}

std::vector<std::string> audioFilesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code code;
  for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    std::error_code typeCode;
    if (!it->is_regular_file(typeCode)) continue;
    if (isAudioExtension(extensionOf(it->path()))) names.push_back(name);
  }
  if (code) throw DiscImageError(folder + ": cannot read the folder: " + code.message());
  std::sort(names.begin(), names.end(), naturalLess);
  return names;
}

std::unique_ptr<DiscSource> openAudioFolder(const std::string& path) {
  const std::vector<std::string> names = audioFilesInFolder(path);
  if (names.empty()) throw DiscImageError(path + ": the folder holds no audio files");
  // A whole disc ripped to one file: the disc its cue sheet lays out, not one long track.
  if (names.size() == 1) {
    const std::string file = (fs::path(path) / names.front()).string();
    if (const auto sheet = embeddedCueSheet(file)) return discOfEmbeddedSheet(file, *sheet);
  }
  if (names.size() > kMaxTracks)
    throw DiscImageError(path + ": the folder holds " + std::to_string(names.size()) +
                         " audio files, more than the 99 tracks of a disc");
  std::vector<fs::path> paths;
  for (const std::string& name : names) paths.push_back(fs::path(path) / name);
  std::string title = fs::path(path).lexically_normal().filename().string();
  if (title.empty()) title = fs::path(path).lexically_normal().parent_path().filename().string();
  return discOfFiles(path, paths, title);
}

std::unique_ptr<DiscSource> openAudioFile(const std::string& path) {
  if (const auto sheet = embeddedCueSheet(path)) return discOfEmbeddedSheet(path, *sheet);
  return discOfFiles(path, {path}, "");
}

bool holdsWholeDisc(const std::string& path) {
  if (fileKindOf(path) != FileKind::Other) return true;
  if (!isAudioExtension(extensionOf(path))) return false;
  try {
    return embeddedCueSheet(path).has_value();
  } catch (const DiscImageError&) {
    return true;  // a disc all the same, whose open says what is wrong with its sheet
  }
}

std::unique_ptr<DiscSource> openDiscImage(const std::string& path) {
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (code || !fs::exists(status))
    throw DiscImageError(path + ": cannot open: " + (code ? code.message() : std::strerror(ENOENT)));
  if (fs::is_directory(status)) return openAudioFolder(path);
  // Only regular files hold images: opening a FIFO or a device would wait for its other end.
  if (!fs::is_regular_file(status)) throw DiscImageError(path + ": cannot open: " + notAFile(path));
  switch (fileKindOf(path)) {
    case FileKind::CueSheet:
      return openCueSheet(path);
    case FileKind::TocFile:
      return openTocImage(path);
    case FileKind::NeroImage:
      return openNrgImage(path);
    case FileKind::Other:
      break;
  }
  return openAudioFile(path);
}

std::unique_ptr<DiscSource> openDiscImage(const std::string& path, std::string& error) {
  try {
    error.clear();
    return openDiscImage(path);
  } catch (const DiscImageError& failure) {
    error = failure.what();
  } catch (const std::exception& failure) {
    error = path + ": " + failure.what();
  }
  return nullptr;
}

std::string describeDisc(const DiscSource& disc) {
  const DiscToc& toc = disc.toc();
  const size_t tracks = toc.tracks.size();
  const int32_t length = tracks == 0 ? 0 : toc.leadOutLba - toc.tracks.front().startLba;
  return discIdentityText(discIdentityNumber(toc)) + ", " + std::to_string(tracks) +
         (tracks == 1 ? " track, " : " tracks, ") + framesText(length);
}

}  // namespace korbix
