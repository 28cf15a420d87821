#pragma once
#include <QString>

// The Russian noun form for a count: one (1, 21, 101 …), few (2–4, 22–24 …) or many
// (0, 5–20, 25 …), so "1 этаж", "3 этажа", "11 этажей" all read right.
inline QString russian_plural(long long n, const QString &one, const QString &few, const QString &many)
{
    const long long a = n < 0 ? -n : n;
    const long long tens = a % 100, ones = a % 10;
    if (tens >= 11 && tens <= 14)
        return many;
    if (ones == 1)
        return one;
    if (ones >= 2 && ones <= 4)
        return few;
    return many;
}
