#pragma once

#include <QString>
#include <cstdint>

namespace korbix {

class TmainForm;
class ListBox;
class ScrollBox;

/// The set: the ordered song entries, bound to the set list and the timeline.
class tSetMix {
 public:
  tSetMix(TmainForm& form, ListBox* songs, ScrollBox* timeline);
  ~tSetMix();
  int count() const { return 0; }
  void loadSet(const QString& name);
  void saveSet(const QString& name);
  void playSet(int32_t fromIndex, int32_t fromFrame);

  int32_t playStartSecs = 0;

 private:
  TmainForm& form_;
  ListBox* lbSongs_;
  ScrollBox* sbSongs_;
};

}  // namespace korbix
