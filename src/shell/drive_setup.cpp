/*
 * Chooses between virtual drives and the machine's own, and fills the virtual ones from the
 * command line. The constructor only makes the finder and assigns image names to decks;
 * loadStartImages() opens the images and must follow the drive search, since it needs the drives
 * found. Problems are collected as messages for the caller on the way. The two free functions turn
 * the drives' state into text.
 */
#include "shell/drive_setup.h"

#include <algorithm>
#include <cstdio>

#include "device/cd_drive.h"
#include "discs/cdio_log.h"
#include "discs/disc_image.h"
#include "discs/disc_shelf.h"
#include "drives/physical_drive.h"
#include "drives/physical_drive_finder.h"
#include "drives/shelf_changer.h"
#include "drives/virtual_drive.h"
#include "drives/virtual_drive_finder.h"
#include "shell/command_line.h"
#include "shell/read_error_display.h"

namespace korbix {

DriveSetup::DriveSetup(const CommandLine& line, AudioEngine& engine, const Clock& clock) {
  // Images named on the command line need drives to go into; without a CD drive of the machine
  // they get virtual ones.
  const bool wantVirtual = line.virtualDrives || !line.disc1.isEmpty() || !line.disc2.isEmpty() ||
                           !line.images.isEmpty() || !line.shelf.isEmpty() || !line.renderFile.isEmpty();
  if (wantVirtual) {
    virtualFinder_ = std::make_unique<VirtualDriveFinder>(engine, clock);
    // The names from --disc1 and --disc2 go in first, because placeImages() fills only the entries
    // left empty.
    startImages_ = {line.disc1.toStdString(), line.disc2.toStdString()};
    placeImages(line.images);
  } else {
    machineFinder_ = std::make_unique<PhysicalDriveFinder>(physicalDriveFactory(
        engine, clock, [this](const std::string& problem) { driveProblems_.push_back(problem); }));
  }
  if (!line.shelf.isEmpty()) shelf_ = std::make_unique<DiscShelf>(line.shelf.toStdString());
}

// Defined here, where the classes the header only declares are complete, as their unique_ptr
// members need for deletion.
DriveSetup::~DriveSetup() = default;

void DriveSetup::placeImages(const QStringList& images) {
  for (const QString& image : images) {
    // With --disc2 given and two further images, the first goes to deck 0 and the second finds no
    // entry empty, so it becomes a message.
    auto free = std::find_if(startImages_.begin(), startImages_.end(), [](const std::string& s) { return s.empty(); });
    if (free == startImages_.end()) {
      imageProblems_.push_back("No drive is left for " + image.toStdString() + ": both hold an image.");
      continue;
    }
    *free = image.toStdString();
    // Only the first image placed here sets the deck; those of --disc1 and --disc2 leave it at -1.
    if (deckToPlay_ < 0) deckToPlay_ = static_cast<int>(free - startImages_.begin());
  }
}

DriveFinder& DriveSetup::finder() {
  if (virtualFinder_) return *virtualFinder_;
  return *machineFinder_;
}

// The mask keeps the index at 0 or 1 for any deck number.
VirtualDrive* DriveSetup::virtualDrive(int deck) const {
  return virtualFinder_ ? virtualFinder_->drives()[deck & 1] : nullptr;
}

std::vector<std::string> DriveSetup::loadStartImages() {
  // Starts with the images placeImages() had no drive for, so the caller gets both kinds of
  // problem in one list.
  std::vector<std::string> problems = imageProblems_;
  if (!virtualFinder_) return problems;
  for (int deck = 0; deck < 2; ++deck) {
    VirtualDrive* drive = virtualDrive(deck);
    if (drive == nullptr || startImages_[deck].empty()) continue;
    std::string error;
    if (drive->loadImage(startImages_[deck], error)) continue;
    problems.push_back(error);
    // The deck to play is withdrawn with its image; a second image that did load does not take its
    // place.
    if (deck == deckToPlay_) deckToPlay_ = -1;
  }
  if (shelf_) {
    // Made after the start-up images are in, with both drives' pointers. Until then changer()
    // returns nullptr even when there is a shelf.
    changer_ = std::make_unique<ShelfChanger>(
        *shelf_, std::array<VirtualDrive*, 2>{virtualDrive(0), virtualDrive(1)},
        [](const std::string& error) { std::fprintf(stderr, "korbix: %s\n", error.c_str()); });
  }
  return problems;
}

std::vector<std::string> DriveSetup::shelfProblems() const {
  return shelf_ ? shelf_->problems() : std::vector<std::string>{};
}

std::string driveReport(CDDrive& drives) {
  std::string report;
  for (uint32_t id : {drives.cd1DeviceId, drives.cd2DeviceId}) {
    const CdDevice* drive = drives.device(id);
    // A deck whose id matches no device is passed over, and a drive without errors adds no line,
    // so the report can stay empty.
    if (drive == nullptr) continue;
    const uint64_t errors = driveReadErrors(drive);
    if (errors > 0)
      report += drive->name() + ": " + std::to_string(errors) +
                " sectors could not be read and played as silence\n";
  }
  for (const std::string& message : takeCdioLogMessages()) report += "libcdio: " + message + "\n";
  return report;
}

std::string listDrivesText(std::vector<std::unique_ptr<CdDevice>>& drives) {
  std::string text;
  // Stops after two drives, one for each deck, however many the list holds.
  for (size_t i = 0; i < drives.size() && i < 2; ++i) {
    text += "CD" + std::to_string(i + 1) + ": " + drives[i]->name() + "\n";
    // The cast gives nullptr for a drive that is not virtual, which is then listed as "no disc".
    const auto* drive = dynamic_cast<VirtualDrive*>(drives[i].get());
    if (drive != nullptr && drive->disc() != nullptr) {
      const std::string title = drive->disc()->title();
      text += "     " + describeDisc(*drive->disc()) + "  " + drive->disc()->describe() +
              (title.empty() ? "" : "  " + title) + "\n";
      for (const std::string& note : drive->disc()->notes()) text += "     " + note + "\n";
    } else {
      text += "     no disc\n";
    }
  }
  if (drives.empty()) text = "no CD drive\n";
  return text;
}

}  // namespace korbix
