/*
 * Converts a volume percentage to decibels and those to a gain: 50 becomes about -6.02 dB, then
 * 0.5.
 */
#include "app/shell/audio_bus.h"

#include <algorithm>
#include <cmath>

AudioBus &AudioBus::main()
{
    static AudioBus bus;
    return bus;
}

double AudioBus::decibelsFor(double percent)
{
    return 20.0 * std::log10(std::max(percent / 100.0, 0.001));
}

double AudioBus::gain() const
{
    return muted_ ? 0.0 : std::pow(10.0, volume_db_ / 20.0);
}
