#include <orbly/billingperiod.h>
#include <orbly/document.h>
#include <orbly/rating.h>

CTarvexDoc::CTarvexDoc() = default;

CTarvexDoc::~CTarvexDoc() {
    if (!m_savedForExit) SaveForExit();
}

QList<OrblyFileFailure> CTarvexDoc::SaveForExit() {
    m_savedForExit = true;
    QList<OrblyFileFailure> failures;
    // Never loaded, or the phone-line file could not be read and the user did
    // not agree to keep it aside: writing now would replace the user's files.
    if (!m_loaded || m_phones.GetLoadError() != 0) return failures;
    m_invoices.SaveChanged(&failures);
    m_phones.SaveChanged(&failures);
    return failures;
}

void CTarvexDoc::SaveUnsaved(QList<OrblyFileFailure>* failures) {
    if (!m_loaded || m_phones.GetLoadError() != 0) return;
    m_invoices.SaveUnsaved(failures);
    m_phones.SaveChanged(failures);
}

bool CTarvexDoc::OnNewDocument() {
    // One writer a data folder. A folder that cannot even hold the lock file is of
    // no use to another copy either: the loads below say what is wrong with it.
    m_folderInUse = m_folderLock.Acquire() == OrblyDataFolderLock::InUse;
    if (m_folderInUse) return false;
    m_countries.clear();
    m_businessPlans.clear();
    m_residentialPlans.clear();
    m_years.clear();
    CRatingService& rating = CRatingService::Get();
    rating.GetCountryList(m_countries);
    rating.GetPlanList(m_businessPlans, 1);
    rating.GetPlanList(m_residentialPlans, 0);
    m_engineVersion = rating.GetEngineVersion();
    m_placeDataVersion = rating.GetTorvikVersion();
    rating.GetVectorsYears(m_years);
    for (unsigned& y : m_years)
        y = static_cast<unsigned>(BillingExpandYear(static_cast<int>(y % 100)));
    m_invoices.Load(m_failedFiles);
    for (int i = 0; i < m_invoices.GetSize(); ++i) {
        const CTarvexInvoice invoice = m_invoices[i];
        if (HasUnknownCountries(invoice)) m_invalidCountries.append(invoice.GetName());
    }
    m_phones.Load();
    m_loaded = true;
    return true;
}

namespace {
int NameAt(const QStringList& names, int i, QString& name) {
    if (i < 1 || i > names.size()) return -1;
    name = names.at(i - 1);
    return 0;
}
}  // namespace

int CTarvexDoc::GetCountryName(int i, QString& name) const {
    return NameAt(m_countries, i, name);
}

int CTarvexDoc::GetPlanName(int i, bool residential, QString& name) const {
    return NameAt(residential ? m_residentialPlans : m_businessPlans, i, name);
}

double CTarvexDoc::GetDataVersion() const {
    return static_cast<double>(m_engineVersion) + static_cast<double>(m_placeDataVersion) * 0.0001;
}

CTarvexInvoice* CTarvexDoc::TakeCurrentInvoice() {
    CTarvexInvoice* invoice = m_currentInvoice;
    m_currentInvoice = nullptr;
    return invoice;
}

QString CTarvexDoc::TakeSelectedInvoice() {
    QString name = m_selectedInvoice;
    m_selectedInvoice.clear();
    return name;
}

void CTarvexDoc::SetAnalysisRequest(const QString& invoiceName, const QString& phoneName) {
    m_analysisRequest = invoiceName + QLatin1Char('\n') + phoneName;
}

QString CTarvexDoc::TakeAnalysisRequest() {
    QString request = m_analysisRequest;
    m_analysisRequest.clear();
    return request;
}
