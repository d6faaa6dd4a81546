#pragma once

#include <QDir>
#include <QFile>
#include <string>

#include "library/library_location.h"
#include "library/library_tab.h"
#include "support/form_fixture.h"
#include "support/scripted_cd_device.h"

namespace korbix::test {

/// The main window with two scripted drives, for the library's tests.
class LibraryFixture : public FormFixture {
 protected:
  LibraryFixture() {
    cd1 = addDrive(std::make_unique<ScriptedCdDevice>("cd1"));
    cd2 = addDrive(std::make_unique<ScriptedCdDevice>("cd2"));
    for (ScriptedCdDevice* drive : {cd1, cd2}) ejectDisk(drive);
  }

  LibraryTab& library() { return *form->libraryTab; }

  void writeBytes(const QString& name, const std::string& bytes) {
    writeFile(name, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  std::string readBytes(const QString& name) const { return readFile(name).toStdString(); }

  /// The library files of the working directory, as the program finds them.
  QStringList libraryFiles() const { return libraryFileNames(QDir(path(QString()))); }
  /// Names of the working directory that start with `prefix`.
  QStringList filesStartingWith(const QString& prefix) const {
    return QDir(path(QString()))
        .entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
  }

  /// Puts a disk into a drive: identity text, track lengths (packed MSF).
  static void insertDisk(ScriptedCdDevice* drive, const std::string& identityText,
                         std::vector<uint32_t> tracks) {
    drive->setMediaPresent(true);
    drive->setIdentity(identityText);
    drive->setTracks(std::move(tracks));
  }

  /// The boxes shown so far with this caption (other subsystems may show their own at start).
  std::vector<DialogRequest> boxes(const QString& caption) const {
    std::vector<DialogRequest> result;
    for (const DialogRequest& r : dialogs.shown()) {
      if (r.caption == caption) result.push_back(r);
    }
    return result;
  }
  /// The boxes of the library file: "CDLib error" at start, "Oops..." at exit.
  size_t libraryFileBoxes() const {
    return boxes(QStringLiteral("CDLib error")).size() + boxes(QStringLiteral("Oops...")).size();
  }

  static void ejectDisk(ScriptedCdDevice* drive) {
    drive->setMediaPresent(false);
    drive->setIdentity(std::nullopt);
    drive->setTracks({});
  }

  ScriptedCdDevice* cd1 = nullptr;
  ScriptedCdDevice* cd2 = nullptr;
};

/// The media identity text whose disk identity is 0012-ABCD.
inline const std::string kIdentity0012ABCD = std::to_string(0x0012ABCD);
inline const std::string kIdentity0034EF01 = std::to_string(0x0034EF01);

}  // namespace korbix::test
