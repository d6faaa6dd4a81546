#pragma once

#include <QObject>
#include <QStringList>

namespace korbix {

class DriveSetup;
class TmainForm;

/// How the user puts disc images into the virtual drives: closing an empty tray ("EJ" with Shift)
/// asks for an image, and an image file dropped onto a deck's track list or position strip goes into
/// that deck's drive. An image that cannot be used is refused with its reason; the drive stays as
/// it was.
class VirtualDiscLoading : public QObject {
  Q_OBJECT
 public:
  VirtualDiscLoading(TmainForm& form, DriveSetup& setup);
  /// The drives stop asking this object for discs.
  ~VirtualDiscLoading() override;

  /// Loads the first of `paths` into deck `deck`'s drive; false when there is no virtual drive or
  /// the image was refused.
  bool loadInto(int deck, const QStringList& paths);

 private:
  TmainForm& form_;
  DriveSetup& setup_;
};

}  // namespace korbix
