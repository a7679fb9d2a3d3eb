#include "screens/callfill.h"

#include <QHash>
#include <atomic>
#include <thread>
#include <utility>

namespace tarvex {

namespace {
// Rows made between two looks at whether the fill is still wanted (and its progress).
constexpr qsizetype kStep = 4096;
// A long list's rows are made in up to kParts parts at once, of at least kRowsAPart rows.
constexpr int kParts = 3;
constexpr qsizetype kRowsAPart = 256;
// Rows a user may add to a short list before its calls move to more room.
constexpr qsizetype kRoomForAdded = 256;
}  // namespace

TextWidths::TextWidths(const QFont& font) : m_exact(font), m_advances(font) {}

int TextWidths::Width(const QString& text) {
    if (m_summed) {
        // The advances of the characters added up, as the text engine adds up those of
        // their glyphs (in 64ths of a pixel), where a font neither kerns nor joins them.
        qint64 sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= kCached) {
                sum = -1;
                break;
            }
            if (m_advance[u] < 0) m_advance[u] = qRound64(m_advances.horizontalAdvance(c) * 64);
            sum += m_advance[u];
        }
        if (sum >= 0) {
            const int width = int((sum + 32) >> 6);
            if (m_tried >= kTried) return width;
            // A font's first texts are measured whole too: one that measures otherwise
            // (a kerned pair) has every text measured whole from then on.
            ++m_tried;
            const int whole = m_exact.horizontalAdvance(text);
            if (whole != width) m_summed = false;
            return whole;
        }
    }
    return m_exact.horizontalAdvance(text);
}

ColumnWidths::ColumnWidths(const QFont& font, int columns, qsizetype rows,
                           const std::function<QString(qsizetype row, int column)>& text)
    : m_rows(static_cast<size_t>(columns)), m_measure(std::make_shared<TextWidths>(font)) {
    for (int c = 0; c < columns; ++c) {
        // The rows of a long list share their texts: one text is one piece of memory.
        QHash<std::pair<const QChar*, qsizetype>, qsizetype> shared;
        for (qsizetype r = 0; r < rows; ++r) {
            const QString t = text(r, c);
            if (!t.isEmpty()) ++shared[{t.constData(), t.size()}];
        }
        for (auto it = shared.cbegin(); it != shared.cend(); ++it)
            Count(c, m_measure->Width(QString::fromRawData(it.key().first, it.key().second)),
                  it.value());
    }
}

void ColumnWidths::Count(int column, int width, qsizetype rows) {
    if (column < 0) return;
    if (size_t(column) >= m_rows.size()) m_rows.resize(size_t(column) + 1);
    std::map<int, qsizetype>& widths = m_rows[size_t(column)];
    qsizetype& count = widths[width];
    count += rows;
    if (count <= 0) widths.erase(width);
}

void ColumnWidths::Add(const QStringList& texts) {
    for (int c = 0; c < texts.size() && m_measure; ++c)
        if (!texts[c].isEmpty()) Count(c, m_measure->Width(texts[c]), 1);
}

void ColumnWidths::Remove(const QStringList& texts) {
    for (int c = 0; c < texts.size() && m_measure; ++c)
        if (!texts[c].isEmpty()) Count(c, m_measure->Width(texts[c]), -1);
}

QList<int> ColumnWidths::Widest() const {
    QList<int> widest;
    widest.reserve(qsizetype(m_rows.size()));
    for (const auto& widths : m_rows) widest.append(widths.empty() ? 0 : widths.rbegin()->first);
    return widest;
}

std::unique_ptr<CallListFill> MakeCallListFill(
    const CallListRequest& request, const std::function<bool(qsizetype, qsizetype)>& goOn) {
    auto fill = std::make_unique<CallListFill>();
    // The rows' calls are the screen's own, with room to grow: its first change copies
    // none of them and an added row moves none. A copy into a list of their own: a shared
    // list that has room already (as a read file's may have) is kept shared by reserve.
    {
        const QList<CTarvexCallDetail> line = request.calls.OfLine(request.line).Calls();
        fill->calls.reserve(line.size() + line.size() / 8 + kRoomForAdded);
        fill->calls.append(line.cbegin(), line.cend());
    }
    const QList<CTarvexCallDetail>& calls = fill->calls;
    const qsizetype total = calls.size();
    // The rows are made in parts on threads of their own at once: a bill of distinct
    // numbers asks the place of every call, and the lookups answer any thread.
    const int parts =
        int(qBound<qsizetype>(1, (total + kRowsAPart - 1) / kRowsAPart, qsizetype(kParts)));
    std::vector<CTarvexListRows> made(static_cast<size_t>(parts));
    std::atomic<bool> stop{false};
    const auto makePart = [&](int part) {
        const qsizetype from = total * part / parts, to = total * (part + 1) / parts;
        RowTextMaker maker(request.lookups);
        CTarvexListRows& rows = made[size_t(part)];
        rows.Reserve(to - from);
        for (qsizetype i = from; i < to && !stop.load(std::memory_order_relaxed); ++i) {
            // The first part tells how far all have come.
            if (part == 0 && goOn && i % kStep == 0 && !goOn(i * parts, total)) stop = true;
            rows.Append(RowColumns(maker.Of(calls.at(i)), request.fillStyle), quintptr(i + 1));
        }
    };
    std::vector<std::thread> helpers;
    for (int part = 1; part < parts; ++part) helpers.emplace_back(makePart, part);
    makePart(0);
    for (std::thread& helper : helpers) helper.join();
    if (stop) return nullptr;
    for (CTarvexListRows& rows : made) fill->rows.Append(rows);
    fill->rows.Sort(request.sort.column, request.sort.ascending);
    if (goOn && !goOn(total, total)) return nullptr;
    const CTarvexListRows& rows = fill->rows;
    fill->widths =
        ColumnWidths(request.font, static_cast<int>(ColumnHeadings(request.fillStyle).size()),
                     rows.Size(), [&rows](qsizetype r, int c) { return rows.Text(r, c); });
    return fill;
}

// ---------------------------------------------------------------- the worker

CallListFiller::CallListFiller(Done done, Progress progress)
    : m_done(std::move(done)), m_progress(std::move(progress)) {}

CallListFiller::~CallListFiller() {
    m_worker.Stop();
}

void CallListFiller::Start(CallListRequest request) {
    m_filling = true;
    const quint64 generation = ++m_generation;
    {
        std::lock_guard<std::mutex> lock(m_worker.Mutex());
        m_wanted = generation;
        m_request = std::make_unique<CallListRequest>(std::move(request));
        m_requestGeneration = generation;
    }
    m_worker.Wake().notify_all();
    m_worker.Start([this] { Loop(); });
}

void CallListFiller::Cancel() {
    if (!m_filling) return;
    m_filling = false;
    const quint64 generation = ++m_generation;
    std::unique_ptr<CallListRequest> dropped;
    {
        std::lock_guard<std::mutex> lock(m_worker.Mutex());
        m_wanted = generation;
        dropped = std::move(m_request);
    }
}

void CallListFiller::Discard(CTarvexListRows rows, QList<CTarvexCallDetail> calls) {
    if (rows.Size() == 0 && calls.isEmpty()) return;
    {
        std::lock_guard<std::mutex> lock(m_worker.Mutex());
        m_trash.push_back({std::move(rows), std::move(calls)});
    }
    m_worker.Wake().notify_all();
    m_worker.Start([this] { Loop(); });
}

bool CallListFiller::Wanted(quint64 generation) {
    std::lock_guard<std::mutex> lock(m_worker.Mutex());
    return !m_worker.StopRequested() && m_wanted == generation;
}

void CallListFiller::Loop() {
    for (;;) {
        std::unique_ptr<CallListRequest> request;
        quint64 generation = 0;
        std::vector<Trash> trash;
        {
            std::unique_lock<std::mutex> lock(m_worker.Mutex());
            m_worker.Wake().wait(
                lock, [this] { return m_worker.StopRequested() || m_request || !m_trash.empty(); });
            if (m_worker.StopRequested()) return;  // the rest is freed with the object
            trash.swap(m_trash);
            request = std::move(m_request);
            generation = m_requestGeneration;
        }
        // The fill the user waits for comes first; what it replaces is freed after.
        if (!request) continue;
        std::unique_ptr<CallListFill> fill =
            MakeCallListFill(*request, [this, generation](qsizetype done, qsizetype total) {
                if (!Wanted(generation)) return false;
                tarvex::HandBack(this, [this, generation, done, total] {
                    if (m_filling && generation == m_generation && m_progress)
                        m_progress(done, total);
                });
                return true;
            });
        request.reset();
        if (fill) {
            fill->generation = generation;
            tarvex::HandBack(this, std::move(fill), [this](std::unique_ptr<CallListFill> made) {
                Handed(std::move(made));
            });
        }
    }
}

void CallListFiller::Handed(std::unique_ptr<CallListFill> fill) {
    if (!m_filling || fill->generation != m_generation) {
        // Dropped meanwhile: what grows with the calls is freed on the worker.
        Discard(std::move(fill->rows), std::move(fill->calls));
        return;
    }
    m_filling = false;
    if (m_done) m_done(std::move(fill));
}

}  // namespace tarvex
