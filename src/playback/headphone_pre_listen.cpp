/*
 * Starts the preview of a transition and reports the outcome in status panel 1; an empty answer
 * from the preview means that it started.
 */
#include "playback/headphone_pre_listen.h"

#include "decks/status_pacing.h"
#include "playback/set_player.h"
#include "playback/transition_preview.h"
#include "runtime/translated_text.h"
#include "widgets/controls.h"

namespace korbix {

namespace {
const TranslatedText kPreListenText{
    "korbix::HeadphonePreListen",
    QT_TRANSLATE_NOOP("korbix::HeadphonePreListen", "Pre-listening on the headphones")};
}  // namespace

void HeadphonePreListen::preListen(int32_t index, CdFrames fromFrame) {
  // set_ refers to the window's own pointer, so a set made later is seen here.
  if (!set_) return;
  const QString problem = preview_.start(*set_, index, fromFrame);
  status_.setPanelText(1, problem.isEmpty() ? kPreListenText : problem);
  // A running set paces the panel itself.
  if (!player_.playing()) status_pacing::holdForFourTicks(timer1_);
}

}  // namespace korbix
