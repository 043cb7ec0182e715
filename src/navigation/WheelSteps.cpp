#include "navigation/WheelSteps.h"

namespace zentra::navigation {

int WheelStepAccumulator::Add(int rotation, bool vertical, int unitsPerStep) {
    if (!vertical || rotation == 0) {
        return 0;
    }
    const int unit = unitsPerStep > 0 ? unitsPerStep : kWheelUnitsPerStep;
    // Whole steps of the event itself first, so that the sum below cannot overflow.
    int steps = rotation / unit;
    const int rest = rotation % unit;
    m_pending += rest;  // both within (-unit, unit)
    steps += m_pending / unit;
    m_pending %= unit;
    return steps;
}

}  // namespace zentra::navigation
