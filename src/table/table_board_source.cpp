/*
 * Reads one side's remaining milliseconds from the stored state and answers 0 for any shape or
 * side it can't read.
 */
#include "table/table_board_source.h"

qint64 TableBoardSource::clock_remaining(int side) const
{
    const auto clock = state.find("clock");
    if (clock == state.end() || !clock->is_object() || (side != 1 && side != 2))
        return 0;
    const auto remaining = clock->find("remaining");
    if (remaining == clock->end() || !remaining->is_array() || remaining->size() != 2)
        return 0;
    const auto &value = (*remaining)[side - 1];
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Tested before the cast, because converting a double beyond the integer's range is
        // undefined. NaN fails too and gives 0; 1500.9 gives 1500.
        return d > 0 && d < 1e15 ? static_cast<qint64>(d) : 0;
    }
    return 0;
}
