#pragma once
// The program's shared random generator seeds itself at its first draw from the
// processor's random source, word by word: a third of a millisecond on a virtual
// machine, which would fall on the first new round of whichever game opens first.
// Seeded once, on Qt's thread pool.
#include <QRandomGenerator>
#include <QThreadPool>

#include <mutex>

inline void seed_random_ahead()
{
    static std::once_flag asked;
    std::call_once(asked, [] { QThreadPool::globalInstance()->start([] { QRandomGenerator::global()->generate(); }); });
}
