#include <orbly/rating.h>
#include <pomelor/cdr.h>
#include <pomelor/service.h>

namespace {

std::string Std(const QString& s) {
    return s.toStdString();
}

QStringList ToQt(const std::vector<std::string>& list) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& s : list) out.append(QString::fromStdString(s));
    return out;
}

}  // namespace

int CTarvexCallDetail::GetCdr(CTarvexCdr& cdr) const {
    if (!m_time.isValid()) return CdrErrIllegalDate;
    // A call that never connected (an unanswered dial) has nothing to rate.
    if (m_durationSec == 0) return CdrErrIllegalDuration;
    const QDate d = m_time.date();
    const QTime t = m_time.time();
    const CTime start(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    if (start.GetTime() == 0) return CdrErrIllegalDate;
    int domestic = 0;
    std::string to;
    if (m_callType == CallLongDistance) {
        domestic = 1;
        to = Std(m_tnTo);
    } else if (m_callType == CallInternational) {
        // The country, and the dialled number when there is one (011 form).
        to = Std(m_country);
        if (m_tnTo.startsWith(QLatin1String("011"))) to += "=" + Std(m_tnTo);
    } else {
        return CdrErrIllegalCallType;
    }
    const int result = cdr.SetInfo(m_durationSec, m_busResInd, Std(m_userPlan), start,
                                   Std(m_tnFrom), to, domestic);
    if (result != 0) return result;
    return cdr.IsValid() ? 0 : CdrErrUninitialized;
}

int CTarvexCallDetailHandler::FillCdrHandler(CTarvexCdrHandler& records, int* skipped) const {
    int added = 0;
    int left = 0;
    for (const CTarvexCallDetail& call : m_calls) {
        CTarvexCdr cdr;
        if (call.GetCdr(cdr) == 0) {
            records.Add(cdr);
            ++added;
        } else {
            ++left;  // one bad call never fails the whole list
        }
    }
    if (skipped) *skipped = left;
    return added;
}

CallPricer OrblyRatingPricer() {
    return [](const CTarvexCallDetail& call, double& dollars) {
        CTarvexCdr cdr;
        const int made = call.GetCdr(cdr);
        if (made != 0) return made;
        double cost = 0.0;
        const int rated = CTarvexSh::GetSh().GetRate(cdr, &cost);
        if (rated < 0) return rated;
        dollars = cost;
        return 0;
    };
}

void CTarvexShDocRating::GetCountryList(QStringList& countries) {
    std::vector<std::string> list;
    CTarvexSh::GetSh().GetCountryList(list);
    countries = ToQt(list);
}

void CTarvexShDocRating::GetPlanList(QStringList& plans, int business) {
    std::vector<std::string> list;
    CTarvexSh::GetSh().GetPlanList(list, business ? 1 : 0);
    plans = ToQt(list);
}

unsigned CTarvexShDocRating::GetEngineVersion() {
    return static_cast<unsigned>(CTarvexSh::GetSh().GetEngineVersion());
}

unsigned CTarvexShDocRating::GetTorvikVersion() {
    return static_cast<unsigned>(CTarvexSh::GetSh().GetTorvikVersion());
}

void CTarvexShDocRating::GetVectorsYears(QList<unsigned>& years) {
    std::vector<unsigned> list;
    CTarvexSh::GetSh().GetVectorsYears(list);
    years = QList<unsigned>(list.begin(), list.end());
}

int CTarvexShDocRating::GetCountryCode(const QString& country) {
    return CTarvexSh::GetSh().GetCountryCode(Std(country));
}

bool HasUnknownCountries(const CTarvexInvoice& invoice) {
    CTarvexShDocRating rating;
    return HasUnknownCountries(invoice, rating);
}
