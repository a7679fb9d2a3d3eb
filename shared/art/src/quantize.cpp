/*
 * Reduces pictures to a shared table of colours and then turns each picture into indexes into that
 * table. Choosing the table counts the distinct colours of all the pictures together, keeps the
 * important ones as they are and hands the remainder to a median cut, which keeps splitting the
 * box with the largest error. The mapping is a separate later step that looks up the nearest entry
 * by weighted distance. Sort orders and tie rules are fixed throughout, because the counts come
 * from a hash whose order may vary.
 */
#include "quantize.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <vector>

namespace tarvexart {

namespace {

// Channel weights of the colour distance (the eye tells green apart best).
constexpr std::array<int, 3> kWeight = {2, 4, 3};

int channel(QRgb c, int axis) {
    return axis == 0 ? qRed(c) : axis == 1 ? qGreen(c) : qBlue(c);
}

// Weighted squared distance without a root, which is enough for comparing. A difference of 10 in
// red alone gives 2 * 100 = 200, the same in green 400.
long long distance(QRgb a, QRgb b) {
    long long d = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const int diff = channel(a, axis) - channel(b, axis);
        d += static_cast<long long>(kWeight[axis]) * diff * diff;
    }
    return d;
}

// One distinct colour and the number of pixels that have it, over all the pictures.
struct Entry {
    QRgb colour;
    quint64 count;
};

// A box of the median cut: entries[begin, end).
struct Box {
    // The boxes divide one shared vector between them without gaps or overlap, so sorting inside
    // one box leaves the others untouched.
    int begin;
    int end;
    double error = 0;  // weighted sum of squared distances from the mean
    int axis = 0;      // the channel of largest weighted spread
};

// Uses the sum of squares minus the squared sum over n, which needs only one pass. For red values
// 0 (one pixel) and 10 (three pixels): n = 4, sum = 30, squares = 300, so 300 - 900 / 4 = 75,
// times weight 2 is 150. The box must not be empty, since n divides.
void measure(Box& box, const std::vector<Entry>& entries) {
    double n = 0;
    std::array<double, 3> sum{}, squares{};
    for (int i = box.begin; i < box.end; ++i) {
        const double c = double(entries[i].count);
        n += c;
        for (int axis = 0; axis < 3; ++axis) {
            const double v = channel(entries[i].colour, axis);
            sum[axis] += c * v;
            squares[axis] += c * v * v;
        }
    }
    box.error = 0;
    double widest = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const double spread = kWeight[axis] * (squares[axis] - sum[axis] * sum[axis] / n);
        box.error += spread;
        if (spread > widest) {
            widest = spread;
            box.axis = axis;
        }
    }
    // A single colour cannot be split, so its error is set to exactly 0 in case rounding left a
    // trace.
    if (box.end - box.begin < 2) box.error = 0;
}

QRgb mean(const Box& box, const std::vector<Entry>& entries) {
    double n = 0;
    std::array<double, 3> sum{};
    for (int i = box.begin; i < box.end; ++i) {
        n += double(entries[i].count);
        for (int axis = 0; axis < 3; ++axis)
            sum[axis] += double(entries[i].count) * channel(entries[i].colour, axis);
    }
    return qRgb(qRound(sum[0] / n), qRound(sum[1] / n), qRound(sum[2] / n));
}

// Takes its own copy of the entries because it reorders them. Returns at most room colours, one
// mean per box, and fewer when no box is left that can be split.
QList<QRgb> medianCut(std::vector<Entry> entries, int room) {
    std::vector<Box> boxes;
    if (entries.empty() || room <= 0) return {};
    boxes.push_back({0, int(entries.size())});
    measure(boxes.back(), entries);
    while (int(boxes.size()) < room) {
        // Of equal errors the first box wins, which keeps the result repeatable.
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box& a, const Box& b) { return a.error < b.error; });
        if (worst->error <= 0) break;
        Box box = *worst;
        const int axis = box.axis;
        // A stable sort keeps the incoming order among equal channel values, so that order has to
        // be well defined too.
        std::stable_sort(entries.begin() + box.begin, entries.begin() + box.end,
                         [axis](const Entry& a, const Entry& b) {
                             return channel(a.colour, axis) < channel(b.colour, axis);
                         });
        quint64 total = 0;
        for (int i = box.begin; i < box.end; ++i) total += entries[i].count;
        quint64 running = 0;
        int split = box.begin + 1;
        // Cuts where half of the pixels, not half of the colours, are reached: counts 5, 1, 1, 1
        // split after the first entry. Stopping before the last entry leaves the upper box at
        // least one colour, as with 1, 1, 1, 5, which splits after the third.
        for (int i = box.begin; i < box.end - 1; ++i) {
            running += entries[i].count;
            split = i + 1;
            if (running * 2 >= total) break;
        }
        Box low{box.begin, split}, high{split, box.end};
        measure(low, entries);
        measure(high, entries);
        *worst = low;
        // Appending may move the vector's storage and invalidate worst, so the lower box has to be
        // stored through it first.
        boxes.push_back(high);
    }
    QList<QRgb> colours;
    for (const Box& box : boxes) colours.append(mean(box, entries));
    return colours;
}

}  // namespace

QList<QRgb> choosePalette(const QList<QImage>& images, const QList<QRgb>& pinned, int size) {
    QList<QRgb> palette;
    for (QRgb c : pinned) {
        // Alpha is forced to opaque here and in the counting below, so that equal colours compare
        // equal. A repeated pinned colour takes one slot only, which moves the later ones forward.
        const QRgb opaque = c | 0xff000000u;
        if (!palette.contains(opaque) && palette.size() < size) palette.append(opaque);
    }
    QHash<QRgb, quint64> counts;
    for (const QImage& image : images) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x) ++counts[line[x] | 0xff000000u];
        }
    }
    std::vector<Entry> entries;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (!palette.contains(it.key())) entries.push_back({it.key(), it.value()});
    // Most frequent first; equal counts by colour, so the result never depends on hashing.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.count != b.count ? a.count > b.count : a.colour < b.colour;
    });
    const int room = size - int(palette.size());
    if (int(entries.size()) <= room) {
        for (const Entry& e : entries) palette.append(e.colour);
        return palette;
    }
    // Colours that cover areas are kept exactly; antialiased edges and shading share
    // the rest of the table.
    quint64 total = 0;
    for (const Entry& e : entries) total += e.count;
    // A colour counts as an area from 16 pixels or one in 2000, whichever is more: 100000 pixels
    // give a threshold of 50.
    const quint64 threshold = std::max<quint64>(16, total / 2000);
    // At most half of the room goes to exact colours, so shading keeps its share: with 255 free
    // slots, up to 127. Index exact stays in range because there are more entries than room at
    // this point.
    int exact = 0;
    while (exact < room / 2 && entries[exact].count >= threshold) ++exact;
    for (int i = 0; i < exact; ++i) palette.append(entries[i].colour);
    std::vector<Entry> rest(entries.begin() + exact, entries.end());
    // Back to order by colour, which gives the stable sorts in the median cut a fixed starting
    // order.
    std::sort(rest.begin(), rest.end(),
              [](const Entry& a, const Entry& b) { return a.colour < b.colour; });
    for (QRgb c : medianCut(std::move(rest), room - exact)) {
        // A box mean can coincide with a colour already chosen; it is dropped, so the palette may
        // end up smaller than size.
        if (!palette.contains(c)) palette.append(c);
    }
    return palette;
}

QImage mapToPalette(const QImage& image, const QList<QRgb>& palette) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    // Remembers the answer for each colour, so the palette is searched once per distinct colour
    // and not once per pixel.
    QHash<QRgb, uchar> nearest;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x] | 0xff000000u;
            auto it = nearest.constFind(c);
            if (it == nearest.cend()) {
                int best = 0;
                // A negative value means that nothing was compared yet. Only a strictly smaller
                // distance replaces the best, so the lowest index wins a tie.
                long long bestDistance = -1;
                for (int i = 0; i < palette.size(); ++i) {
                    const long long d = distance(c, palette[i]);
                    if (bestDistance < 0 || d < bestDistance) {
                        best = i;
                        bestDistance = d;
                    }
                }
                // The index is stored in one byte, so the palette may hold at most 256 colours.
                it = nearest.insert(c, uchar(best));
            }
            o[x] = *it;
        }
    }
    return out;
}

}  // namespace tarvexart
