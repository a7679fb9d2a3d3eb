/*
 * Turns stored calls into the records the rating engine takes, and carries questions about plans,
 * places, countries and prices to that engine. GetCdr converts and checks one call; FillCdrHandler
 * runs it over a list, and OrblyRatingPricer runs it before pricing a single call. The pricer, the
 * place lookup and HasUnknownCountries reach the engine through CRatingService::Get(), which
 * answers the installed service or, with none installed, g_realRating. The methods of
 * CTarvexShRating convert between Qt and standard types around the shared CTarvexSh::GetSh()
 * object.
 */
#include <orbly/rating.h>
#include <pomelor/cdr.h>
#include <pomelor/service.h>

#include <atomic>

namespace {

QStringList ToQt(const std::vector<std::string>& list) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& s : list) out.append(QString::fromStdString(s));
    return out;
}

}  // namespace

// Answers 0 when `cdr` is filled and valid, otherwise the code of the first check that failed. The
// date is checked before the duration, so a call with neither reports CdrErrIllegalDate. After a
// failure in SetInfo or IsValid the record may have been touched, so use it only on 0.
int GetCdr(const CTarvexCallDetail& call, CTarvexCdr& cdr) {
    const QDateTime time = call.GetTime();
    if (!time.isValid()) return CdrErrIllegalDate;
    // A call that never connected (an unanswered dial) has nothing to rate.
    if (call.GetDurationSec() == 0) return CdrErrIllegalDuration;
    const QDate d = time.date();
    const QTime t = time.time();
    // The clock fields go over one by one, with no time zone conversion here, and milliseconds are
    // dropped. A start that comes out as 0 is refused below like an invalid date.
    const CTime start(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    if (start.GetTime() == 0) return CdrErrIllegalDate;
    int domestic = 0;
    std::string to;
    const QString tnTo = call.GetTnTo();
    if (call.GetCallType() == CallLongDistance) {
        domestic = 1;
        to = tnTo.toStdString();
    } else if (call.GetCallType() == CallInternational) {
        // The country, and the dialled number when there is one (011 form).
        to = call.GetCountry().toStdString();
        // For country France and number 011331234 the destination becomes "France=011331234"; a
        // number without the 011 prefix leaves just "France".
        if (tnTo.startsWith(QLatin1String("011"))) to += "=" + tnTo.toStdString();
    } else {
        return CdrErrIllegalCallType;
    }
    const int result =
        cdr.SetInfo(call.GetDurationSec(), call.GetBusResInd(), call.GetUserPlan().toStdString(),
                    start, call.GetTnFrom().toStdString(), to, domestic);
    if (result != 0) return result;
    return cdr.IsValid() ? 0 : CdrErrUninitialized;
}

// Answers the number of records added. With five calls of which two are refused it answers 3, sets
// `skipped` to 2 and appends two codes in call order. `records` and `codes` are added to, not
// cleared first, and a code does not tell which call it belongs to.
int FillCdrHandler(const CTarvexCallDetailHandler& calls, CTarvexCdrHandler& records, int* skipped,
                   QList<int>* codes, const CallProgress& progress) {
    int added = 0;
    int left = 0;
    const qint64 total = calls.GetSize();
    for (const CTarvexCallDetail& call : calls.Calls()) {
        // Counts the calls already handled, refused ones included, so the first report is 0 and
        // comes before any work.
        if (progress && (added + left) % kCallProgressStep == 0) progress(added + left, total);
        CTarvexCdr cdr;
        const int code = GetCdr(call, cdr);
        if (code == 0) {
            records.Add(cdr);
            ++added;
        } else {
            ++left;  // one bad call never fails the whole list
            if (codes) codes->append(code);
        }
    }
    if (skipped) *skipped = left;
    return added;
}

// The generator takes 0 alone as priced, so every other answer leaves the call marked unpriced.
// `dollars` is written only on success.
CallPricer OrblyRatingPricer() {
    return [](const CTarvexCallDetail& call, double& dollars) {
        // A call that never connected costs nothing under any plan.
        if (call.GetDurationSec() == 0 && call.GetTime().isValid()) {
            // Must come before GetCdr, which refuses a zero duration and would turn a free call
            // into an unpriced one. A call without a valid time still goes on to GetCdr and gets
            // its date error.
            dollars = 0.0;
            return 0;
        }
        CTarvexCdr cdr;
        const int made = GetCdr(call, cdr);
        if (made != 0) return made;
        double cost = 0.0;
        const int rated = CRatingService::Get().RateCall(cdr, &cost);
        // Only a negative result is an error; a positive one is answered as 0 below, since the
        // generator would read it as a failure.
        if (rated < 0) return rated;
        dollars = cost;
        return 0;
    };
}

void CTarvexShRating::GetCountryList(QStringList& countries) {
    std::vector<std::string> list;
    CTarvexSh::GetSh().GetCountryList(list);
    countries = ToQt(list);
}

void CTarvexShRating::GetPlanList(QStringList& plans, int business) {
    std::vector<std::string> list;
    // Any nonzero `business` reaches the engine as 1.
    CTarvexSh::GetSh().GetPlanList(list, business ? 1 : 0);
    plans = ToQt(list);
}

unsigned CTarvexShRating::GetEngineVersion() {
    return static_cast<unsigned>(CTarvexSh::GetSh().GetEngineVersion());
}

unsigned CTarvexShRating::GetTorvikVersion() {
    return static_cast<unsigned>(CTarvexSh::GetSh().GetTorvikVersion());
}

void CTarvexShRating::GetVectorsYears(QList<unsigned>& years) {
    std::vector<unsigned> list;
    CTarvexSh::GetSh().GetVectorsYears(list);
    years = QList<unsigned>(list.begin(), list.end());
}

int CTarvexShRating::GetCountryCode(const QString& country) {
    return CTarvexSh::GetSh().GetCountryCode(country.toStdString());
}

int CTarvexShRating::GetPlace(const QString& number, QString& place, int role) {
    std::string text;
    const int rc = CTarvexSh::GetSh().GetPlace(number.toStdString(), text, role);
    // Set whatever `rc` is, so an earlier text in `place` does not survive a failed lookup; judge
    // by the returned code.
    place = QString::fromStdString(text);
    return rc;
}

QString CTarvexShRating::Remove10XXX(const QString& number) {
    return QString::fromStdString(CTarvexSh::GetSh().Remove10XXX(number.toStdString()));
}

int CTarvexShRating::IsInternational(const QString& number) {
    return CTarvexSh::GetSh().IsInternational(number.toStdString());
}

QString CTarvexShRating::GetInternationalFormat(const QString& number) {
    return QString::fromStdString(CTarvexSh::GetSh().GetInternationalFormat(number.toStdString()));
}

QString CTarvexShRating::GetCountry(const QString& number) {
    return QString::fromStdString(CTarvexSh::GetSh().GetCountry(number.toStdString()));
}

QString CTarvexShRating::CicNumToDefaultPlan(const QString& number) {
    return QString::fromStdString(CTarvexSh::GetSh().CicNumToDefaultPlan(number.toStdString()));
}

int CTarvexShRating::GetHowToChange(const QString& plan, QString& phone, QString& carrier) {
    std::string p, c;
    const int rc = CTarvexSh::GetSh().GetHowToChange(plan.toStdString(), p, c);
    phone = QString::fromStdString(p);
    carrier = QString::fromStdString(c);
    return rc;
}

int CTarvexShRating::RateAllPlans(const CTarvexCdrHandler& records, CQuorRecordHandler& rows,
                                  std::vector<UnratedPlan>& leftOut) {
    // GetRate is overloaded: the argument types here and in the methods below choose which rating
    // is run, so changing a parameter's type can select another one.
    return CTarvexSh::GetSh().GetRate(records, rows, leftOut);
}

int CTarvexShRating::RateAllPlans(const std::vector<const CTarvexCdrHandler*>& lists,
                                  std::vector<ListRating>& answers, unsigned threads) {
    return CTarvexSh::GetSh().GetRate(lists, answers, threads);
}

int CTarvexShRating::RateOwnPlans(const CTarvexCdrHandler& records, CQuorRecord& sum) {
    return CTarvexSh::GetSh().GetRate(records, sum);
}

int CTarvexShRating::RateCall(const CTarvexCdr& record, double* cost) {
    return CTarvexSh::GetSh().GetRate(record, cost);
}

int CTarvexShRating::RatePreDial(const CTarvexCdr& record, CMonResult& result) {
    return CTarvexSh::GetSh().GetRate(record, result);
}

int CTarvexShRating::RateDialAround(const CTarvexCdr& record, const QString& plan, double* cost) {
    return CTarvexSh::GetSh().GetDialAroundRate(record, plan.toStdString(), cost);
}

int CTarvexShRating::RateWhatIf(const DescribedCall& call, CWhatIfResult& result) {
    return CTarvexSh::GetSh().GetRate(call.durationSec, call.customer, call.userPlan.toStdString(),
                                      call.year, call.month, call.day, call.hour, call.minute,
                                      call.pm, call.from.toStdString(), call.to.toStdString(),
                                      call.domestic, result, nullptr, 1);
}

QString CTarvexShRating::ErrorText(int code) {
    return QString::fromStdString(CTarvexSh::GetSh().GetError(code));
}

namespace {
CTarvexShRating g_realRating;
// Read by the job worker too (the generator's pricer, the rating jobs).
std::atomic<CRatingService*> g_rating{nullptr};
}  // namespace

// Looked up afresh on each call, so a service installed later is used from the next call on. The
// reference is to an object owned elsewhere, which must outlive its use.
CRatingService& CRatingService::Get() {
    CRatingService* installed = g_rating.load();
    return installed ? *installed : g_realRating;
}

// Answers the service installed before, or null if there was none, so a caller can put it back
// afterwards. Installing null returns to g_realRating. Ownership is not taken.
CRatingService* CRatingService::Install(CRatingService* service) {
    return g_rating.exchange(service);
}

PlaceLookup ServicePlaceLookup() {
    return [](const QString& sixDigits, QString& place) {
        return CRatingService::Get().GetPlace(sixDigits, place, -1);
    };
}

bool HasUnknownCountries(const CTarvexInvoice& invoice) {
    // An international total of exactly zero ends the check early, even if the invoice lists calls
    // to unknown countries.
    if (invoice.GetNumberOfCalls(-1) == 0 || invoice.GetIntlTotalCharges() == 0.0) return false;
    QStringList countries;
    const CTarvexCallDetailHandler calls = invoice.GetCallDetailHandler(-1);
    for (const CTarvexCallDetail& call : calls.Calls())
        if (call.GetCallType() == CallInternational && !call.GetCountry().isEmpty() &&
            !countries.contains(call.GetCountry()))
            countries.append(call.GetCountry());
    CRatingService& rating = CRatingService::Get();
    // Each distinct country is asked about once at most, and the first negative code settles the
    // answer: forty calls to three countries need no more than three lookups.
    for (const QString& country : countries)
        if (rating.GetCountryCode(country) < 0) return true;
    return false;
}
