#include "discs/disc_identity.h"

#include <gtest/gtest.h>

#include "support/toc_builder.h"

namespace korbix {
namespace {

using test::TocBuilder;

TEST(DiscIdentity, SumsTheTrackStartsOfALongerDisc) {
  // Absolute starts (LBA + 150) as M:S:F and as (M << 16) | (S << 8) | F:
  //     150 = 00:02:00 ->     512
  //   18150 = 04:02:00 ->  262656
  //   33900 = 07:32:00 ->  466944
  //   51384 = 11:25:09 ->  727305
  // sum 1457417 = 0x00163D09; the length is not added for 3 tracks or more.
  DiscToc toc = TocBuilder::starts({0, 18000, 33750, 51234}, 70000);
  EXPECT_EQ(discIdentityNumber(toc), 1457417u);
  EXPECT_EQ(discIdentityText(discIdentityNumber(toc)), "0016-3D09");
  // The lead-out does not count; a data track does.
  toc.leadOutLba = 99999;
  toc.tracks[3].audio = false;
  EXPECT_EQ(discIdentityNumber(toc), 1457417u);
}

TEST(DiscIdentity, ShortDiscsAddTheirFirstFrameByteAndLength) {
  // One track at 00:02:00 (512), F byte 0, length 22500 frames: 23012 = 0x59E4.
  EXPECT_EQ(discIdentityText(discIdentityNumber(TocBuilder::starts({0}, 22500))), "0000-59E4");
  // 00:02:33 (545) and 10150 = 02:15:25 (134937), F byte 33, length 20000 - 33:
  // 545 + 134937 + 33 + 19967 = 155482 = 0x25F5A.
  EXPECT_EQ(discIdentityNumber(TocBuilder::starts({33, 10000}, 20000)), 155482u);
  EXPECT_EQ(discIdentityText(155482u), "0002-5F5A");
  // Two singles whose tracks start alike but differ in length get different identities.
  EXPECT_NE(discIdentityNumber(TocBuilder::starts({0}, 22500)),
            discIdentityNumber(TocBuilder::starts({0}, 22501)));
  EXPECT_EQ(discIdentityNumber(DiscToc{}), 0u);
}

TEST(DiscIdentity, TextAndTimeForms) {
  EXPECT_EQ(discIdentityText(0), "0000-0000");
  EXPECT_EQ(discIdentityText(0x8000ABCDu), "8000-ABCD");
  EXPECT_EQ(packedMsf(3 * 4500 + 20 * 75 + 10), 0x000A1403u);  // 3:20'10
  EXPECT_EQ(framesText(3 * 4500 + 20 * 75 + 10), "03:20'10");
}

}  // namespace
}  // namespace korbix
