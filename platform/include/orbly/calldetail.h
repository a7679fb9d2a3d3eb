#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Kind of a call: long distance or international.
enum CallDetailType { CallLongDistance = 0, CallInternational = 2 };

// One call: entered by the user, recorded by the dialer or generated for the
// analysis. Durations are whole seconds everywhere.
class CTarvexCallDetail {
public:
    CTarvexCallDetail() = default;
    virtual ~CTarvexCallDetail() = default;
    CTarvexCallDetail(const CTarvexCallDetail&) = default;
    CTarvexCallDetail& operator=(const CTarvexCallDetail&) = default;
    CTarvexCallDetail(CTarvexCallDetail&&) noexcept = default;
    CTarvexCallDetail& operator=(CTarvexCallDetail&&) noexcept = default;

    QString GetTnFrom() const { return m_tnFrom; }
    void SetTnFrom(const QString& number) { m_tnFrom = number; }
    QString GetTnTo() const { return m_tnTo; }
    void SetTnTo(const QString& number) { m_tnTo = number; }
    int GetCallType() const { return m_callType; }  // CallDetailType
    void SetCallType(int type) { m_callType = type; }
    QString GetCountry() const { return m_country; }
    void SetCountry(const QString& country) { m_country = country; }
    char GetBusResInd() const { return m_busResInd; }  // 'R' or 'B'
    void SetBusResInd(char ind) { m_busResInd = ind; }
    QString GetCallName() const { return m_callName; }  // name of the phone line
    void SetCallName(const QString& lineName) { m_callName = lineName; }
    QString GetUserPlan() const { return m_userPlan; }
    void SetUserPlan(const QString& plan) { m_userPlan = plan; }
    // Local start of the call; kept and stored as local civil date and time, the moment
    // CallLocalTime makes of its whole seconds.
    QDateTime GetTime() const { return m_time; }
    void SetTime(const QDateTime& time);
    unsigned GetDurationSec() const { return m_durationSec; }
    void SetDurationSec(unsigned seconds) { m_durationSec = seconds; }
    // Calls a month that one rough-estimate row stands for.
    unsigned GetEstimateNumOfCalls() const { return m_estimateNumOfCalls; }
    void SetEstimateNumOfCalls(unsigned count) { m_estimateNumOfCalls = count; }
    // Cost in dollars under the user's plan.
    double GetAmount() const { return m_amount; }
    void SetAmount(double dollars) { m_amount = dollars; }
    // Set on a generated call that the plan of its line could not price: its amount is
    // then no cost of that plan (0, or a figure it came with) and counts in no sum.
    bool IsUnpriced() const { return m_unpriced; }
    void SetUnpriced(bool unpriced) { m_unpriced = unpriced; }
    // A rough-estimate row made of recorded calls: a key of each recorded call it stands
    // for, so that importing them again does not count them twice (empty for any other
    // call).
    const QStringList& GetRecordedCalls() const { return m_recorded; }
    void SetRecordedCalls(const QStringList& keys) { m_recorded = keys; }

    bool operator==(const CTarvexCallDetail&) const = default;

private:
    friend struct InvoiceCodec;  // the invoice reader sets a time it read as it is

    QString m_tnFrom;
    QString m_tnTo;
    int m_callType = CallLongDistance;
    QString m_country;
    char m_busResInd = 'R';
    QString m_callName;
    QString m_userPlan;
    QDateTime m_time;
    unsigned m_durationSec = 0;
    unsigned m_estimateNumOfCalls = 0;
    double m_amount = 0.0;
    bool m_unpriced = false;
    QStringList m_recorded;
};

// The local date and time of a call in the current time zone, one moment for any
// fields, whatever the process converted before. A time that the zone skips (when
// daylight-saving time begins) is moved forward by the length of the skipped span, as
// a clock not yet put forward would have shown it: 02:30 on a day New York skips from
// 02:00 to 03:00 becomes 03:30. A time the zone shows twice (the hour repeated when
// daylight-saving time ends) is its first moment, in daylight time: 01:30 on the day
// New York goes back from 02:00 to 01:00 is 05:30 UTC. Invalid only when the date or the
// time is. Every call's time is such a moment (SetTime), so that the fields a file
// keeps read back as the same moment.
QDateTime CallLocalTime(const QDate& date, const QTime& time);

// An ordered list of calls.
class CTarvexCallDetailHandler {
public:
    CTarvexCallDetailHandler() = default;
    // Takes the calls over (a reader fills a list of its own and hands it in whole).
    explicit CTarvexCallDetailHandler(QList<CTarvexCallDetail> calls) : m_calls(std::move(calls)) {}
    virtual ~CTarvexCallDetailHandler() = default;
    CTarvexCallDetailHandler(const CTarvexCallDetailHandler&) = default;
    CTarvexCallDetailHandler& operator=(const CTarvexCallDetailHandler&) = default;

    int Add(const CTarvexCallDetail& call);  // index of the new call
    int GetSize() const { return static_cast<int>(m_calls.size()); }
    bool IsEmpty() const { return m_calls.isEmpty(); }
    CTarvexCallDetail operator[](int index) const { return GetAt(index); }
    CTarvexCallDetail GetAt(int index) const;  // an empty call for a bad index
    CTarvexCallDetail& ElementAt(int index);   // index must be valid
    const CTarvexCallDetail& ElementAt(int index) const;
    // First call of the line at or after `start` (a negative start searches from
    // the first call); -1 when none.
    int Find(const QString& lineName, int start = -1) const;
    // The calls of one line, in order, and those of every other line. A list whose calls
    // are all of one side is shared, not copied; else the new list is reserved at once.
    CTarvexCallDetailHandler OfLine(const QString& lineName) const;
    CTarvexCallDetailHandler OtherThanLine(const QString& lineName) const;
    void RemoveAt(int index);
    void RemoveAll() { m_calls.clear(); }
    void Append(const CTarvexCallDetailHandler& other) { m_calls += other.m_calls; }

    // The calls, for range-for loops. On a temporary list (a getter's copy) the
    // calls are handed out by value, so the loop never outlives them.
    const QList<CTarvexCallDetail>& Calls() const& { return m_calls; }
    QList<CTarvexCallDetail> Calls() && { return std::move(m_calls); }
    bool operator==(const CTarvexCallDetailHandler&) const = default;

private:
    CTarvexCallDetailHandler Select(const QString& lineName, bool ofLine) const;

    QList<CTarvexCallDetail> m_calls;
};
