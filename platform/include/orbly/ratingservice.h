#pragma once
// The one road from the programs to the rating service: the document, the background
// jobs, the screens, the input masks' place lookup and the dialer ask
// CRatingService::Get() when they need an answer, never the service object itself and
// never a copy kept for later. Without an installed one it is the real service
// (OrblyRating's CTarvexShRating over CTarvexSh); tests install a fake (OrblyRatingFakes).
//
// The interface names only Qt and rating-record types; Get and Install live in OrblyRating.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct ListRating;
struct UnratedPlan;
class CMonResult;
class CQuorRecord;
class CQuorRecordHandler;
class CTarvexCdr;
class CTarvexCdrHandler;
class CWhatIfResult;

// A call described by its fields, as the what-if screen asks about it.
struct DescribedCall {
    unsigned long durationSec = 0;
    char customer = 'R';  // 'R' residential, 'B' business
    QString userPlan;
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int pm = 0;
    QString from;      // ten digits
    QString to;        // ten digits, or a country
    int domestic = 1;  // 1 long distance, 0 international
};

class CRatingService {
public:
    virtual ~CRatingService() = default;

    // Lists and versions, asked once per run by the document.
    virtual void GetCountryList(QStringList& countries) = 0;
    virtual void GetPlanList(QStringList& plans, int business) = 0;
    virtual unsigned GetEngineVersion() = 0;
    virtual unsigned GetTorvikVersion() = 0;
    virtual void GetVectorsYears(QList<unsigned>& years) = 0;
    virtual int GetCountryCode(const QString& country) = 0;  // negative: unknown

    // Places and numbers. role -1: no check, 0: the number is a destination, other
    // values an origin; 0 and the place, or a code.
    virtual int GetPlace(const QString& number, QString& place, int role) = 0;
    virtual int GetHowToChange(const QString& plan, QString& phone, QString& carrier) = 0;
    // Dialled numbers: without a dial-around prefix; 1 when international (0 not, -208
    // shorter than 6); the international form the service rates; the country dialled;
    // the default-rates plan of the carrier whose dial-around code starts it (or empty).
    virtual QString Remove10XXX(const QString& number) = 0;
    virtual int IsInternational(const QString& number) = 0;
    virtual QString GetInternationalFormat(const QString& number) = 0;
    virtual QString GetCountry(const QString& number) = 0;
    virtual QString CicNumToDefaultPlan(const QString& number) = 0;

    // All-plans form: the row of the user's plan, or a negative code; leftOut gets the
    // plans left out of the ranking because they cannot rate every call.
    virtual int RateAllPlans(const CTarvexCdrHandler& records, CQuorRecordHandler& rows,
                             std::vector<UnratedPlan>& leftOut) = 0;
    // All-plans form over several independent lists (every line of every invoice, say):
    // each list answered as the form above answers it alone, in the order of the lists, on
    // up to `threads` threads at once (0: one per core); 0, or a negative code when there
    // was no room for the answers.
    virtual int RateAllPlans(const std::vector<const CTarvexCdrHandler*>& lists,
                             std::vector<ListRating>& answers, unsigned threads) = 0;
    // Own-plan form: the sums of every call under its own plan; 0 or a negative code.
    virtual int RateOwnPlans(const CTarvexCdrHandler& records, CQuorRecord& sum) = 0;
    // Single-call form: the call under its own plan (cost may be null); 0 (or positive)
    // or a negative code.
    virtual int RateCall(const CTarvexCdr& record, double* cost) = 0;
    // Pre-dial form: the user's cost, the cheapest dial-around plan and the number to dial.
    virtual int RatePreDial(const CTarvexCdr& record, CMonResult& result) = 0;
    // Dial-around form: the call under plan, a carrier's default rates, for a user of the
    // record's own plan (the carrier's surcharge for a user of another carrier included).
    virtual int RateDialAround(const CTarvexCdr& record, const QString& plan, double* cost) = 0;
    // Described-call form with the best plan of any carrier: 0 or a code.
    virtual int RateWhatIf(const DescribedCall& call, CWhatIfResult& result) = 0;
    // The user's text of a code.
    virtual QString ErrorText(int code) = 0;

    // The installed service; without one, the real rating service. Ask it each time an
    // answer is needed: a test installs its fake for the whole program.
    static CRatingService& Get();
    // Not owned; null: the real one. Answers the service installed before (null: none).
    static CRatingService* Install(CRatingService* service);
};

// Installs a service for the life of this object, then puts back the one before (tests).
class ScopedRatingService {
public:
    explicit ScopedRatingService(CRatingService& service)
        : m_previous(CRatingService::Install(&service)) {}
    ~ScopedRatingService() { CRatingService::Install(m_previous); }
    ScopedRatingService(const ScopedRatingService&) = delete;
    ScopedRatingService& operator=(const ScopedRatingService&) = delete;

private:
    CRatingService* m_previous;
};
