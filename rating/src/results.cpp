/*
 * Holds the result objects that a rating question fills in: a plan's costs, a what-if answer, a
 * dial-around answer and a call with its rate. Setters that return int check their value and
 * answer 0 or a negative code, leaving the old value in place on a refusal; the class's GetError
 * turns such a code into text. The single-value getters of CMonResult and CGmResult answer with a
 * code instead of data until the whole object is filled. Apart from CGmResult, each class keeps
 * its data in a heap object of its own, so copies are deep.
 */
#include "pomelor/results.h"

#include "text.h"

using pomelor::Format;

namespace {

bool NotNegative(double value) {
    return value >= 0.0;
}  // false for NaN too

}  // namespace

// CQuorRecord

class CQuorRecordImpl {
public:
    std::string plan;
    double total = 0.0;
    double ld = 0.0;
    double intl = 0.0;
};

CQuorRecord::CQuorRecord() {
    Init();
}
// Init has to come before Copy, which assigns into the object behind impl_ and does not allocate
// one.
CQuorRecord::CQuorRecord(const CQuorRecord& other) {
    Init();
    Copy(other);
}
CQuorRecord& CQuorRecord::operator=(const CQuorRecord& other) {
    Copy(other);
    return *this;
}
CQuorRecord::~CQuorRecord() {
    delete impl_;
}
void CQuorRecord::Init() {
    impl_ = new CQuorRecordImpl();
}

int CQuorRecord::SetPlan(const std::string& plan) {
    if (plan.empty()) return -245;
    impl_->plan = plan;
    return 0;
}
int CQuorRecord::SetTotal(double total) {
    if (!NotNegative(total)) return -246;
    impl_->total = total;
    return 0;
}
int CQuorRecord::SetLd(double amount) {
    if (!NotNegative(amount)) return -247;
    impl_->ld = amount;
    return 0;
}
int CQuorRecord::SetIntl(double amount) {
    if (!NotNegative(amount)) return -248;
    impl_->intl = amount;
    return 0;
}
void CQuorRecord::Empty() {
    *impl_ = CQuorRecordImpl();
}
std::string CQuorRecord::GetPlan() const {
    return impl_->plan;
}
double CQuorRecord::GetTotal() const {
    return impl_->total;
}
double CQuorRecord::GetLd() const {
    return impl_->ld;
}
double CQuorRecord::GetIntl() const {
    return impl_->intl;
}
std::string CQuorRecord::GetError(int code) {
    switch (code) {
        case -249:
            return "CQuorRecord:Trying to use uninitialized info";
        case -248:
            return "CQuorRecord:Illegal Intl cost (less then zero)";
        case -247:
            return "CQuorRecord:Illegal Ld cost (less then zero)";
        case -246:
            return "CQuorRecord:Illegal total cost (less then zero)";
        case -245:
            return "CQuorRecord: Illegal plan";
        default:
            return "CQuorRecord: Unknown error";
    }
}
// Copies the values, not the pointer, so both records keep an object of their own. Copying a
// record onto itself is passed over.
void CQuorRecord::Copy(const CQuorRecord& other) {
    if (other.impl_ != nullptr && other.impl_ != impl_) *impl_ = *other.impl_;
}

// CWhatIfResult

class CWhatIfResultImpl {
public:
    // -1.0 means no answer for this part; the what-if rating writes the same value back when a
    // part fails.
    double userRate = -1.0;
    double bestOcpRate = -1.0;
    double best10xxxRate = -1.0;
    std::string bestOcpPlan;
    std::string best10xxxPlan;
    std::string howToCall;
    std::string howToChange;
};

CWhatIfResult::CWhatIfResult() : impl_(new CWhatIfResultImpl()) {}
CWhatIfResult::CWhatIfResult(const CWhatIfResult& other)
    : impl_(new CWhatIfResultImpl(*other.impl_)) {}
CWhatIfResult& CWhatIfResult::operator=(const CWhatIfResult& other) {
    *impl_ = *other.impl_;
    return *this;
}
CWhatIfResult::~CWhatIfResult() {
    delete impl_;
}

// Takes any value unchecked, as -1.0 has to be storable as the mark of a missing rate.
void CWhatIfResult::SetUserRate(double rate) {
    impl_->userRate = rate;
}
void CWhatIfResult::SetBestOcpRate(double rate) {
    impl_->bestOcpRate = rate;
}
void CWhatIfResult::SetBest10xxxRate(double rate) {
    impl_->best10xxxRate = rate;
}

namespace {

// Stores a text unless it is empty; then the field keeps its old text and the caller's code is
// returned. Plans use -236 here and the how-to texts -237.
int StoreText(std::string& field, const std::string& text, int emptyCode) {
    if (text.empty()) return emptyCode;
    field = text;
    return 0;
}

}  // namespace

int CWhatIfResult::SetBestOcpPlan(const std::string& plan) {
    return StoreText(impl_->bestOcpPlan, plan, -236);
}
int CWhatIfResult::SetBest10xxxPlan(const std::string& plan) {
    return StoreText(impl_->best10xxxPlan, plan, -236);
}
int CWhatIfResult::SetHowToCall(const std::string& text) {
    return StoreText(impl_->howToCall, text, -237);
}
int CWhatIfResult::SetHowToChange(const std::string& text) {
    return StoreText(impl_->howToChange, text, -237);
}
double CWhatIfResult::GetUserRate() const {
    return impl_->userRate;
}
double CWhatIfResult::GetBestOcpRate() const {
    return impl_->bestOcpRate;
}
double CWhatIfResult::GetBest10xxxRate() const {
    return impl_->best10xxxRate;
}
std::string CWhatIfResult::GetBestOcpPlan() const {
    return impl_->bestOcpPlan;
}
std::string CWhatIfResult::GetBest10xxxPlan() const {
    return impl_->best10xxxPlan;
}
std::string CWhatIfResult::GetHowToCall() const {
    return impl_->howToCall;
}
std::string CWhatIfResult::GetHowToChange() const {
    return impl_->howToChange;
}
std::string CWhatIfResult::GetError(int code) {
    switch (code) {
        case -238:
            return "CWhatIfResult:Trying to use uninitialized info";
        case -237:
            return "CWhatIfResult:Illegal phone number";
        case -236:
            return "CWhatIfResult:Illegal plan";
        case -235:
            return "CWhatIfResult:Illegal rate";
        default:
            return "CWhatIfResult:Unknown error";
    }
}

// CMonResult

class CMonResultImpl {
public:
    // Negative start values keep IsValid at 0 until both rates have been set, as the setters
    // accept no negative rate.
    double userRate = -1.0;
    double bestRate = -1.0;
    std::string plan;
    std::string number;
};

CMonResult::CMonResult() : impl_(new CMonResultImpl()) {}
CMonResult::CMonResult(const CMonResult& other) : impl_(new CMonResultImpl(*other.impl_)) {}
CMonResult& CMonResult::operator=(const CMonResult& other) {
    *impl_ = *other.impl_;
    return *this;
}
CMonResult::~CMonResult() {
    delete impl_;
}

int CMonResult::SetUserRate(double rate) {
    if (!NotNegative(rate)) return -229;
    impl_->userRate = rate;
    return 0;
}
int CMonResult::SetBest10xxxRate(double rate) {
    if (!NotNegative(rate)) return -229;
    impl_->bestRate = rate;
    return 0;
}
int CMonResult::SetBest10xxxPlan(const std::string& plan) {
    if (plan.empty()) return -228;
    impl_->plan = plan;
    return 0;
}
// Keeps the digits of the text. With lenient 0 the first other character gives -226 and the old
// number stays, because the digits are gathered in a local string first. With any other value such
// characters are dropped, so "(212) 555-0100" is stored as 2125550100. A lenient text without a
// digit stores an empty number and returns 0; IsValid then reports the object as incomplete.
int CMonResult::SetReal10xxxNum(const std::string& text, int lenient) {
    if (text.empty()) return -225;
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (lenient == 0) {
            return -226;
        }
    }
    impl_->number = digits;
    return 0;
}
// -227.0 is the code for uninitialized data given as a rate, so a caller must test for a negative
// answer. It comes back when any part is missing, even if this rate was set.
double CMonResult::GetUserRate() const {
    return IsValid() ? impl_->userRate : -227.0;
}
double CMonResult::GetBest10xxxRate() const {
    return IsValid() ? impl_->bestRate : -227.0;
}
int CMonResult::GetBest10xxxPlan(std::string& plan) const {
    if (!IsValid()) return -227;
    plan = impl_->plan;
    return 0;
}
int CMonResult::IsValid() const {
    return impl_->userRate >= 0.0 && impl_->bestRate >= 0.0 && !impl_->plan.empty() &&
                   !impl_->number.empty()
               ? 1
               : 0;
}
// Writes the text even when the result is incomplete and tells so by -227: a fresh object gives
// -1.00, -1.00 and two empty fields, parted by tabs.
int CMonResult::GetString(std::string& text) const {
    text = Format("%.2f\t%.2f\t%s\t%s", impl_->userRate, impl_->bestRate, impl_->plan.c_str(),
                  impl_->number.c_str());
    return IsValid() ? 0 : -227;
}
int CMonResult::GetReal10xxxNum(std::string& number) const {
    if (!IsValid()) return -227;
    number = impl_->number;
    return 0;
}
std::string CMonResult::GetError(int code) {
    switch (code) {
        case -229:
            return "CMonResult:The Rate is illegal ( Rate =< 0)";
        case -228:
            return "CMonResult:The plan length is zero";
        case -227:
            return "CMonResult:Trying to use uninitialized data";
        case -226:
            return "CMonResult:Illegal char in the phone number info";
        case -225:
            return "CMonResult:The phone number length is zero !";
        default:
            return "CMonResult:Unknown error !!!";
    }
}

// CGmResult

int CGmResult::SetRate(double rate) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // rates. IsValid relies on this: a rate above zero is its sign that one was set.
    if (!(rate > 0.0)) return -220;
    rate_ = rate;
    return 0;
}
int CGmResult::SetCdr(const CTarvexCdr& cdr) {
    if (cdr.IsValid() == 0) return -221;
    cdr_ = cdr;
    return 0;
}
double CGmResult::GetRate() const {
    return IsValid() ? rate_ : -222.0;
}
int CGmResult::GetCdr(CTarvexCdr& cdr) const {
    if (!IsValid()) return -222;
    cdr = cdr_;
    return 0;
}
// The record is tested again here because an object whose SetCdr was never called holds a default
// record.
int CGmResult::IsValid() const {
    return rate_ > 0.0 && cdr_.IsValid() != 0 ? 1 : 0;
}
std::string CGmResult::GetError(int code) const {
    switch (code) {
        case -222:
            return "CGmResult:Trying to use uninitialized info";
        case -221:
            return "CGmResult:Illegal cdr object";
        case -220:
            return "CGmResult:Illegal rate";
        default:
            return "CGmResult:Unknown error";
    }
}
