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
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "tarvexorder/money.h"

namespace tarvex::order {

// The cents an amount is ranked by: the cents it shows (MoneyCents, money.h, the rule
// of every shown amount). A negative or not finite amount ranks as 0, as the grid reads
// "$-1.50" (no digit after the "$").
inline long long RankedCents(double dollars) {
    if (!std::isfinite(dollars) || dollars <= 0.0) return 0;
    return MoneyCents(dollars);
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

// The order SelectionSort leaves, worked out in O(n log n) for long lists. ranks[k] is the
// rank of row k's key: rows of equal keys share a rank, and the walk picks the lowest rank
// first (the first of them by position). Returns the rows by their final position.
//
// The walk is followed step by step: each rank keeps the positions its rows hold now in a
// heap. Step i takes the first position of the lowest rank left; the row it displaces from
// i (the first position of its own rank, since no row stands before i any more) moves to
// the place just freed.
inline std::vector<int> SelectionSortOrder(const std::vector<int>& ranks) {
    const int n = static_cast<int>(ranks.size());
    std::vector<int> row(static_cast<std::size_t>(n));
    std::iota(row.begin(), row.end(), 0);
    int rankCount = 0;
    for (int r : ranks) rankCount = std::max(rankCount, r + 1);
    // Positions pushed in ascending order already form a heap of the least first.
    std::vector<std::vector<int>> held(static_cast<std::size_t>(rankCount));
    for (int k = 0; k < n; ++k) held[static_cast<std::size_t>(ranks[k])].push_back(k);
    const std::greater<int> later;
    auto takeFirst = [&](std::vector<int>& heap) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const int first = heap.back();
        heap.pop_back();
        return first;
    };
    std::size_t lowest = 0;
    for (int i = 0; i < n; ++i) {
        while (held[lowest].empty()) ++lowest;
        const int best = takeFirst(held[lowest]);
        if (best == i) continue;
        std::vector<int>& displaced = held[static_cast<std::size_t>(ranks[row[i]])];
        takeFirst(displaced);  // position i
        displaced.push_back(best);
        std::push_heap(displaced.begin(), displaced.end(), later);
        std::swap(row[i], row[best]);
    }
    return row;
}

}  // namespace tarvex::order
