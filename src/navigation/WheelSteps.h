#pragma once

// Turns the toolkit's wheel events into the whole wheel steps the view zooms by. A mouse wheel that
// clicks sends one event of 120 units per notch; a touchpad or a smooth-scrolling wheel sends many
// small ones (a slow swipe: values that round to 0). Only the vertical axis zooms.
namespace zentra::navigation {

// Units of one wheel step (a notch of a clicking wheel).
inline constexpr int kWheelUnitsPerStep = 120;

class WheelStepAccumulator {
public:
    // Adds one wheel event of `rotation` units (positive: forward, away from the user) and returns
    // the whole steps to take now, with their sign; the rest waits for the next event. Horizontal
    // events and events of no rotation give no step and leave what waits unchanged. `unitsPerStep`
    // is the event's size of one step (the toolkit's wheel delta); 0 or less means 120.
    int Add(int rotation, bool vertical, int unitsPerStep = kWheelUnitsPerStep);
    // The units waiting for a whole step (sign kept).
    int Pending() const { return m_pending; }
    void Reset() { m_pending = 0; }

private:
    int m_pending = 0;
};

}  // namespace zentra::navigation
