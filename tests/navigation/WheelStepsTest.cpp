#include "navigation/WheelSteps.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace nav = zentra::navigation;

namespace {

// One wheel event as the toolkit reports it: units of rotation (120 a notch; a smooth-scroll delta
// d arrives as 120 d, truncated) and the axis.
struct Event {
    int rotation;
    bool vertical;
};

}  // namespace

TEST(WheelStepsTest, EventsAddUpToWholeVerticalStepsWithTheirSign) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<int> steps;  // the steps each event gives
        int pending;             // units left waiting at the end
    } const cases[] = {
        {"one notch forward", {{120, true}}, {1}, 0},
        {"one notch backward", {{-120, true}}, {-1}, 0},
        {"two notches in one event", {{240, true}}, {2}, 0},
        {"smooth 0.3 four times: one step at the fourth", {{36, true}, {36, true}, {36, true}, {36, true}}, {0, 0, 0, 1}, 24},
        {"smooth -0.2: none yet", {{-24, true}}, {0}, -24},
        {"smooth -0.2 five times: one step backward", {{-24, true}, {-24, true}, {-24, true}, {-24, true}, {-24, true}},
         {0, 0, 0, 0, -1}, 0},
        {"slow swipe rounding to 0 changes nothing", {{0, true}, {0, true}}, {0, 0}, 0},
        {"a turn back cancels what waits", {{100, true}, {-100, true}, {-20, true}}, {0, 0, 0}, -20},
        {"what waits completes the next notch", {{60, true}, {120, true}, {60, true}}, {0, 1, 1}, 0},
        {"horizontal notches do nothing", {{120, false}, {-120, false}}, {0, 0}, 0},
        {"horizontal part of a diagonal swipe is ignored",
         {{90, false}, {60, true}, {90, false}, {60, true}}, {0, 0, 0, 1}, 0},
        {"horizontal events keep what waits", {{100, true}, {-119, false}, {20, true}}, {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav::WheelStepAccumulator wheel;
        ASSERT_EQ(c.events.size(), c.steps.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            EXPECT_EQ(wheel.Add(c.events[i].rotation, c.events[i].vertical), c.steps[i]) << "event " << i;
        }
        EXPECT_EQ(wheel.Pending(), c.pending);
    }
}

TEST(WheelStepsTest, StepSizeOfTheEventAndExtremeRotations) {
    nav::WheelStepAccumulator wheel;
    EXPECT_EQ(wheel.Add(50, true, 100), 0);
    EXPECT_EQ(wheel.Add(50, true, 100), 1);
    // A step size of 0 (not set by the toolkit) means a notch of 120.
    EXPECT_EQ(wheel.Add(120, true, 0), 1);
    // Huge rotations neither overflow nor lose the rest.
    wheel.Reset();
    EXPECT_EQ(wheel.Add(INT_MAX, true), INT_MAX / 120);
    EXPECT_EQ(wheel.Pending(), INT_MAX % 120);
    EXPECT_EQ(wheel.Add(INT_MAX, true), INT_MAX / 120 + (2 * (INT_MAX % 120)) / 120);
    wheel.Reset();
    EXPECT_EQ(wheel.Add(INT_MIN, true), INT_MIN / 120);
    EXPECT_EQ(wheel.Pending(), INT_MIN % 120);
}
