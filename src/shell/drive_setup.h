#pragma once

#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "drives/drive_finder.h"

namespace korbix {

class AudioEngine;
class CDDrive;
class Clock;
class DiscShelf;
class ShelfChanger;
class VirtualDrive;
class VirtualDriveFinder;
struct CommandLine;

/// The drives the command line asks for: two virtual drives for disc images (with the images of
/// --disc1 and --disc2, then those named after the options, and a --shelf as disc changer), or else
/// the machine's drives.
class DriveSetup {
 public:
  DriveSetup(const CommandLine& line, AudioEngine& engine, const Clock& clock);
  ~DriveSetup();

  DriveFinder& finder();
  bool virtualDrives() const { return virtualFinder_ != nullptr; }
  /// After the drive search: puts the start-up images into the virtual drives. Returns the
  /// messages of images that could not be used.
  std::vector<std::string> loadStartImages();
  /// The shelf of images, or nullptr without one.
  const DiscShelf* shelf() const { return shelf_.get(); }
  /// The shelf's disc changer, or nullptr without a shelf.
  ShelfChanger* changer() const { return changer_.get(); }
  /// The deck whose drive took the first image named after the options, to play once the window is
  /// up; -1 when there was none or it could not be loaded.
  int deckToPlay() const { return deckToPlay_; }
  /// Messages about the shelf's images that could not be opened.
  std::vector<std::string> shelfProblems() const;
  /// Deck d's virtual drive after the search, or nullptr.
  VirtualDrive* virtualDrive(int deck) const;
  /// Why a machine drive could not be opened (no permission, not a CD drive), for the user.
  const std::vector<std::string>& driveProblems() const { return driveProblems_; }

 private:
  std::unique_ptr<VirtualDriveFinder> virtualFinder_;
  std::unique_ptr<DriveFinder> machineFinder_;
  /// The images named after the options into the drives --disc1 and --disc2 leave empty.
  void placeImages(const QStringList& images);

  std::array<std::string, 2> startImages_;
  int deckToPlay_ = -1;
  std::vector<std::string> imageProblems_;
  std::unique_ptr<DiscShelf> shelf_;
  std::unique_ptr<ShelfChanger> changer_;
  std::vector<std::string> driveProblems_;
};

/// The text of `korbix --list-drives` for virtual drives: each drive and the disc in it.
std::string listDrivesText(std::vector<std::unique_ptr<CdDevice>>& drives);

/// Read errors of the machine's drives and libcdio's messages, for a line at exit; empty when there
/// were none.
std::string driveReport(CDDrive& drives);

}  // namespace korbix
