#include <orbly/calldetail.h>

void CTarvexCallDetail::SetTime(const QDateTime& time) {
    if (!time.isValid()) {
        m_time = QDateTime();
        return;
    }
    // Whole seconds of local time, as the call files keep them.
    const QDateTime local = time.toLocalTime();
    const QTime t = local.time();
    m_time = QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second()), Qt::LocalTime);
}

QDateTime CallLocalTime(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid()) return QDateTime();
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid()) return local;
    // In a gap: read the fields with the offset in force a day before, then
    // show that moment in local time.
    const QDateTime dayBefore(date.addDays(-1), time, Qt::LocalTime);
    const int offset = dayBefore.isValid() ? dayBefore.offsetFromUtc() : local.offsetFromUtc();
    return QDateTime(date, time, Qt::UTC).addSecs(-offset).toLocalTime();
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
