#pragma once
// The one order of the analysis ranking. The grid, the bar chart and the main program's
// core all sort their rows by it: ascending by amount, an equal amount putting the row
// with the higher tie word first, walked by one selection sort. The controls' tie words
// are their colour words (the analysis carries the rank of a row's kind in their top
// byte); the core uses the same words without the colour.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tarvex::order {

// The cents an amount is ranked by: the amount as it is shown with two decimals ("%.2f",
// so a half cent rounds as the shown text does). A negative or not finite amount ranks
// as 0, as the grid reads "$-1.50" (no digit after the "$").
inline long long RankedCents(double dollars) {
    if (!std::isfinite(dollars) || dollars <= 0.0) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::min(dollars, 1e15));
    long long cents = 0;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9') cents = cents * 10 + (*p - '0');
    return cents;
}

// -1, 0 or 1 as amount a (or its cents) ranks before, with or after amount b.
inline int CompareCents(long long a, long long b) {
    return a < b ? -1 : a > b ? 1 : 0;
}
inline int CompareAmounts(double a, double b) {
    return CompareCents(RankedCents(a), RankedCents(b));
}

// Whether a row comes before another: its key comes first (keyOrder < 0: the comparison
// of its key with the other's), or the keys are equal and its tie word is the higher one,
// as a signed 32-bit difference.
inline bool RanksBefore(int keyOrder, std::uint32_t tie, std::uint32_t otherTie) {
    return keyOrder < 0 || (keyOrder == 0 && static_cast<std::int32_t>(tie - otherTie) > 0);
}

// Selection sort over n positions: for each i the best of i..n-1 (before(j, best)
// decides) is exchanged with i. Rows of equal rank keep the order this walk leaves them
// in, which is not that of a stable sort; every ranking uses this walk, so they agree.
template <class Before, class Swap>
void SelectionSort(int n, Before before, Swap swap) {
    for (int i = 0; i < n; ++i) {
        int best = i;
        for (int j = i + 1; j < n; ++j)
            if (before(j, best)) best = j;
        if (best != i) swap(i, best);
    }
}

}  // namespace tarvex::order
