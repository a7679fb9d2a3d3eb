#pragma once

#include <orbly/datafolder.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QList>
#include <QString>
#include <QStringList>

// The main program's one document: it owns the user's invoices and phone lines
// (loaded when the document is made, saved when it is destroyed: invoices
// first, then phone lines; nothing at all while the phone-line file could not
// be read and was not kept aside, see CTarvexPhoneHandler), the lists asked
// of the rating service once per run, and the texts the screens hand to each
// other.
class CTarvexDoc {
public:
    // OnNewDocument asks CRatingService::Get() for the lists and versions.
    CTarvexDoc();
    virtual ~CTarvexDoc();
    CTarvexDoc(const CTarvexDoc&) = delete;
    CTarvexDoc& operator=(const CTarvexDoc&) = delete;

    // Takes the data folder for this document (OrblyDataFolderLock), fills the
    // lists from the rating service and loads invoices and phone lines. False,
    // loading and later writing nothing, when another document (of this or another
    // process) holds the folder: IsDataFolderInUse() then answers true.
    bool OnNewDocument();
    bool IsDataFolderInUse() const { return m_folderInUse; }

    // The end of the run's save, taken in hand by the program: writes invoices,
    // then phone lines, as the destructor would, and answers what could not be
    // written (empty: everything was). Only files whose contents changed are
    // written, so a user who only looked writes nothing. It may be called again to
    // try once more; once it was called the destructor writes nothing.
    QList<OrblyFileFailure> SaveForExit();
    // Tries again every file of the data folder whose last save failed (invoices,
    // then phone lines that differ from their file); every save of the
    // user-interface thread calls it after its own. Appends what still failed.
    void SaveUnsaved(QList<OrblyFileFailure>* failures);

    CTarvexInvoiceHandler& GetInvoiceHandler() { return m_invoices; }
    CTarvexPhoneHandler& GetPhoneHandler() { return m_phones; }
    const QList<unsigned>& GetYears() const { return m_years; }

    // i counts from 1: 0 and the name, or -1 with the name untouched.
    int GetCountryName(int i, QString& name) const;
    int GetPlanName(int i, bool residential, QString& name) const;
    int GetCountryCount() const { return static_cast<int>(m_countries.size()); }
    // Engine version + place-data version x 0.0001.
    double GetDataVersion() const;

    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }
    void SetScale(double x, double y) {
        m_scaleX = x;
        m_scaleY = y;
    }

    // The invoice the invoice manager hands to the next entry screen (an element
    // of the invoice handler, not owned).
    CTarvexInvoice* GetCurrentInvoice() const { return m_currentInvoice; }
    void SetCurrentInvoice(CTarvexInvoice* invoice) { m_currentInvoice = invoice; }
    CTarvexInvoice* TakeCurrentInvoice();

    // Numbers of the invoice files that could not be read at start; the frame
    // offers to remove them (CTarvexInvoiceHandler::RemoveAt).
    QList<unsigned>& GetFailedInvoiceFiles() { return m_failedFiles; }
    // Names of invoices with countries the rating service does not know.
    QStringList& GetInvoicesWithInvalidCountries() { return m_invalidCountries; }

    // Name of the invoice last chosen on the analysis or reports screen.
    QString GetSelectedInvoice() const { return m_selectedInvoice; }
    void SetSelectedInvoice(const QString& name) { m_selectedInvoice = name; }
    QString TakeSelectedInvoice();
    // Analysis request of an entry screen: invoice name, "\n", phone name.
    QString GetAnalysisRequest() const { return m_analysisRequest; }
    void SetAnalysisRequest(const QString& invoiceName, const QString& phoneName);
    QString TakeAnalysisRequest();

private:
    CTarvexInvoice* m_currentInvoice = nullptr;
    QList<unsigned> m_failedFiles;
    QStringList m_invalidCountries;
    QString m_selectedInvoice;
    QString m_analysisRequest;
    QList<unsigned> m_years;
    CTarvexInvoiceHandler m_invoices;
    CTarvexPhoneHandler m_phones;
    unsigned m_placeDataVersion = 0;
    unsigned m_engineVersion = 0;
    QStringList m_countries;
    QStringList m_businessPlans;
    QStringList m_residentialPlans;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    bool m_loaded = false;
    bool m_savedForExit = false;
    bool m_folderInUse = false;
    OrblyDataFolderLock m_folderLock;
};
