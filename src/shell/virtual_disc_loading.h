#pragma once

#include <QObject>
#include <QStringList>
#include <array>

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

  /// Images opened from outside the window (a later `korbix IMAGE` on this folder): each goes into
  /// an idle drive, an empty one before one that holds a disc, and the first plays when no drive
  /// does. While the set plays, or when no drive is idle, an image is refused with a box: a
  /// DJ's running mix is never interrupted by a file manager.
  void openImages(const QStringList& paths);
  /// Plays deck `deck`'s disc from its first track, as "PL" on the first line does.
  void playFromStart(int deck);

 private:
  /// The deck of an idle drive not in `taken` (an empty one first); -1 when there is none.
  int idleDeck(const std::array<bool, 2>& taken) const;
  bool drivePlays(int deck) const;

  TmainForm& form_;
  DriveSetup& setup_;
};

}  // namespace korbix
