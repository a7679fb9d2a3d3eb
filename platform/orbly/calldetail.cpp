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

void CTarvexCallDetailHandler::RemoveAt(int index) {
    if (index >= 0 && index < GetSize()) m_calls.removeAt(index);
}
