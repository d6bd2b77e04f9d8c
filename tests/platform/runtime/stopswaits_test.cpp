// A job whose window is closed gives up the waits that follow at once: while a StopsWaits lives,
// a wait begun counts as stopped from its start; one begun before or after it does not.
#include "busy/busy.h"

#include <gtest/gtest.h>
#include <optional>

TEST(StopsWaits, AWaitBegunWhileOneLivesIsStoppedFromItsStartAndNoOtherIs)
{
    std::optional<busy::Wait> avant(std::in_place);
    {
        const busy::StopsWaits arret;
        EXPECT_FALSE(avant->stopAsked()) << "a wait begun before it";
        avant.reset();
        const busy::Wait pendant;
        EXPECT_TRUE(pendant.stopAsked());
    }
    const busy::Wait apres;
    EXPECT_FALSE(apres.stopAsked());
}
