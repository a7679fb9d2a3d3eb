#include <orbly/calldetail.h>

#include <algorithm>

void CTarvexCallDetail::SetTime(const QDateTime& time) {
    if (!time.isValid()) {
        m_time = QDateTime();
        return;
    }
    // Whole seconds of local time, as the call files keep them, and the moment those
    // stand for (CallLocalTime): what a file gives back.
    const QDateTime local = time.toLocalTime();
    const QTime t = local.time();
    m_time = CallLocalTime(local.date(), QTime(t.hour(), t.minute(), t.second()));
}

namespace {
// The offset from UTC of local time at a moment, in milliseconds: the system's answer for
// that moment alone, whatever was converted before.
qint64 LocalOffsetAt(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime).offsetFromUtc() * qint64(1000);
}
}  // namespace

QDateTime CallLocalTime(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid()) return QDateTime();
    // The fields as if they were UTC; the moment is that less the offset in force then.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 kDay = 86400000;
    const qint64 before = LocalOffsetAt(wall - kDay), after = LocalOffsetAt(wall + kDay);
    qint64 moment = wall - before;  // no change of offset near: the one moment
    if (before != after) {
        // A change of offset near: each offset around it whose moment shows these fields.
        // Two of them (the hour repeated when daylight-saving time ends): the first, in
        // daylight time; none (the hour skipped when it begins): the offset of before.
        const qint64 early = wall - std::max(before, after);
        const qint64 late = wall - std::min(before, after);
        if (LocalOffsetAt(early) == wall - early)
            moment = early;
        else if (LocalOffsetAt(late) == wall - late)
            moment = late;
    }
    return QDateTime::fromMSecsSinceEpoch(moment, Qt::LocalTime);
}

int CTarvexCallDetailHandler::Add(const CTarvexCallDetail& call) {
    m_calls.append(call);
    return GetSize() - 1;
}

CTarvexCallDetail CTarvexCallDetailHandler::GetAt(int index) const {
    return index >= 0 && index < GetSize() ? m_calls.at(index) : CTarvexCallDetail();
}

CTarvexCallDetail& CTarvexCallDetailHandler::ElementAt(int index) {
    return m_calls[index];
}
const CTarvexCallDetail& CTarvexCallDetailHandler::ElementAt(int index) const {
    return m_calls.at(index);
}

int CTarvexCallDetailHandler::Find(const QString& lineName, int start) const {
    for (int i = start < 0 ? 0 : start; i < GetSize(); ++i)
        if (m_calls.at(i).GetCallName() == lineName) return i;
    return -1;
}

CTarvexCallDetailHandler CTarvexCallDetailHandler::Select(const QString& lineName,
                                                          bool ofLine) const {
    qsizetype count = 0;
    for (const CTarvexCallDetail& call : m_calls)
        if ((call.GetCallName() == lineName) == ofLine) ++count;
    if (count == m_calls.size()) return *this;
    CTarvexCallDetailHandler chosen;
    chosen.m_calls.reserve(count);
    for (const CTarvexCallDetail& call : m_calls)
        if ((call.GetCallName() == lineName) == ofLine) chosen.m_calls.append(call);
    return chosen;
}

CTarvexCallDetailHandler CTarvexCallDetailHandler::OfLine(const QString& lineName) const {
    return Select(lineName, true);
}

CTarvexCallDetailHandler CTarvexCallDetailHandler::OtherThanLine(const QString& lineName) const {
    return Select(lineName, false);
}

void CTarvexCallDetailHandler::RemoveAt(int index) {
    if (index >= 0 && index < GetSize()) m_calls.removeAt(index);
}
