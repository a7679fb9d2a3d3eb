#pragma once
// The measures of a fresh process that the benchmarks at the call bound share, over a data
// folder holding one invoice at the bound (a user's built invoice, or the one with the
// longest names: tarvextestsupport/boundinvoice.h).
// A benchmark runs each measure in a new process (this program started again with
// --bound-child), so no load reuses memory an earlier one touched.
#include <benchmark/benchmark.h>
#include <orbly/datafolder.h>
#include <orbly/invoice.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarvextestsupport/boundinvoice.h"

namespace tarvexbench {

// The invoice itself is the tests' (tarvextestsupport/boundinvoice.h).
using tarvex::BoundFile;
using tarvex::WriteBoundInvoice;

// The data folder holding one invoice at the bound, made once a run.
inline QString BoundFolder(BoundFile kind) {
    static std::map<BoundFile, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[kind];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const QString before = OrblyDataFolder();
        OrblySetDataFolder(folder->path());
        const bool written = WriteBoundInvoice(kind);
        OrblySetDataFolder(before);
        if (!written) return QString();
    }
    return folder->path();
}

inline QString BoundFilePath(const QString& folder) {
    return folder + QStringLiteral("/invoice-0001.json");
}

// Peak resident memory of this process so far, in MB (VmHWM).
inline double PeakMemoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// What a child process measured: milliseconds and its peak memory.
struct ChildMeasure {
    bool ok = false;
    double ms = 0;
    double peakMb = 0;
    double otherMs = 0;  // a second time when the measure has one
    QString error;
};

// Runs this program again as `--bound-child <what> <argument>` and reads the line it
// prints: "<ms> <peak MB> [<other ms>]" or "error <words>".
inline ChildMeasure RunChild(const QString& what, const QString& argument) {
    ChildMeasure measure;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--bound-child"), what, argument});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit) {
        measure.error = QStringLiteral("the child process did not end");
        return measure;
    }
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() >= 2 && words.first() != "error") {
        measure.ms = words.at(0).toDouble(&measure.ok);
        measure.peakMb = words.at(1).toDouble();
        if (words.size() > 2) measure.otherMs = words.at(2).toDouble();
    } else {
        measure.error = QString::fromUtf8(words.join(' '));
    }
    return measure;
}

// The child's answer.
inline int ChildAnswer(double ms, double otherMs = 0) {
    std::printf("%.3f %.1f %.3f\n", ms, PeakMemoryMb(), otherMs);
    return 0;
}
inline int ChildError(const char* words) {
    std::printf("error %s\n", words);
    return 1;
}

// CPU time of this process so far (user and system), in ms.
inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A plain read of the file as a program streams it: 1 MB at a time into one buffer, each
// byte looked at.
inline int ChildPlainRead(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ChildError("cannot open the file");
    std::vector<char> buffer(size_t(1) << 20);
    unsigned sum = 0;
    qint64 read = 0;
    while ((read = file.read(buffer.data(), qint64(buffer.size()))) > 0)
        for (qint64 i = 0; i < read; ++i) sum += static_cast<unsigned char>(buffer[size_t(i)]);
    benchmark::DoNotOptimize(sum);
    return ChildAnswer(double(clock.nsecsElapsed()) / 1e6, ProcessCpuMs());
}

// What a careful program keeps of a call: its texts as numbers of texts kept once, its
// start in seconds.
struct CompactCall {
    quint32 texts[5] = {};  // from, to, line, plan, country
    qint64 start = 0;
    double numbers[4] = {};  // amount, seconds, calls a month, call type
    char busRes = 0;
    bool unpriced = false;
};

// The careful reader: rapidjson's SAX reader over the mapped file, in one pass, every
// call of every list kept compact; the invoice's own fields and its lines passed over.
class CarefulReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CarefulReader> {
public:
    std::vector<CompactCall> calls;
    std::vector<std::string> texts;

    bool StartObject() {
        ++m_depth;
        m_call = CompactCall();
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        if (m_depth-- == 2 && m_inCalls) calls.push_back(m_call);
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        const std::string_view key(s, n);
        if (m_depth == 1) m_inCalls = key.size() > 5 && key.substr(key.size() - 5) == "Calls";
        static const std::string_view names[] = {"from",    "to",      "line",     "plan",
                                                 "country", "busres",  "time",     "unpriced",
                                                 "amount",  "seconds", "perMonth", "type"};
        m_key = Other;
        for (int k = 0; k < Other; ++k)
            if (key == names[k]) m_key = static_cast<KeyOf>(k);
        return true;
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (m_depth != 2 || !m_inCalls) return true;
        const std::string_view text(s, n);
        if (m_key <= Country)
            m_call.texts[m_key] = Kept(text);
        else if (m_key == BusRes)
            m_call.busRes = n > 0 ? s[0] : 0;
        else if (m_key == Time)
            m_call.start = StartSeconds(text);
        return true;
    }
    bool Bool(bool b) {
        if (m_key == Unpriced) m_call.unpriced = b;
        return true;
    }
    bool Int(int i) { return Number(i); }
    bool Uint(unsigned u) { return Number(u); }
    bool Int64(int64_t i) { return Number(double(i)); }
    bool Uint64(uint64_t u) { return Number(double(u)); }
    bool Double(double d) { return Number(d); }

private:
    enum KeyOf {
        From,
        To,
        Line,
        Plan,
        Country,
        BusRes,
        Time,
        Unpriced,
        Amount,
        Duration,
        PerMonth,
        Type,
        Other
    };
    bool Number(double v) {
        if (m_depth != 2 || !m_inCalls) return true;
        if (m_key >= Amount && m_key <= Type) m_call.numbers[m_key - Amount] = v;
        return true;
    }
    quint32 Kept(std::string_view text) {
        const auto found = m_kept.find(text);
        if (found != m_kept.end()) return found->second;
        texts.emplace_back(text);
        const auto number = quint32(texts.size());
        m_kept.emplace(std::string(text), number);
        return number;
    }
    // "yyyy-MM-ddTHH:mm:ss" in seconds since the year 0, the calendar worked out by hand.
    static qint64 StartSeconds(std::string_view t) {
        if (t.size() != 19) return 0;
        const auto n = [t](size_t at, size_t digits) {
            qint64 v = 0;
            for (size_t i = at; i < at + digits; ++i) v = v * 10 + (t[i] - '0');
            return v;
        };
        qint64 y = n(0, 4), m = n(5, 2);
        if (m <= 2) --y;
        const qint64 era = y / 400, yoe = y - era * 400;
        const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + n(8, 2) - 1;
        const qint64 days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return ((days * 24 + n(11, 2)) * 60 + n(14, 2)) * 60 + n(17, 2);
    }
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, quint32, Hash, std::equal_to<>> m_kept;
    int m_depth = 0;
    bool m_inCalls = false;
    KeyOf m_key = Other;
    CompactCall m_call;
};

// The careful reader over the mapped file: its wall time and CPU time.
inline int ChildCarefulRead(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = ProcessCpuMs();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ChildError("cannot open the file");
    const qint64 size = file.size();
    uchar* mapped = file.map(0, size);
    if (!mapped) return ChildError("cannot map the file");
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(mapped), size_t(size));
    CarefulReader reader;
    reader.calls.reserve(size_t(size) / 160);  // a call takes about 190 bytes of the file
    rapidjson::Reader parser;
    if (parser.Parse(stream, reader).IsError()) return ChildError("not read");
    if (reader.calls.size() < 199980) return ChildError("not every call");
    return ChildAnswer(double(clock.nsecsElapsed()) / 1e6, ProcessCpuMs() - cpuBefore);
}

// The store's load of the data folder (the invoice handler's Load).
inline int ChildStoreLoad(const QString& folder) {
    OrblySetDataFolder(folder);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = ProcessCpuMs();
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    const int loaded = invoices.Load(failed);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const double cpuMs = ProcessCpuMs() - cpuBefore;
    if (loaded != 1 || invoices.ElementAt(0).GetNumberOfGeneratedCalls() != 199980)
        return ChildError("the invoice did not load whole");
    return ChildAnswer(ms, cpuMs);
}

}  // namespace tarvexbench
