#pragma once

// The link between Orbly and the rating service (target OrblyRating, which
// links Pomelor): call details become rating records, the generator prices
// its calls, and the document asks the service for its lists.

#include <orbly/document.h>
#include <orbly/generator.h>

// Prices a call under its own user plan through CTarvexSh::GetSh().
CallPricer OrblyRatingPricer();

// The document's questions, answered by CTarvexSh::GetSh().
class CTarvexShDocRating : public CTarvexDocRating {
public:
    void GetCountryList(QStringList& countries) override;
    void GetPlanList(QStringList& plans, int business) override;
    unsigned GetEngineVersion() override;
    unsigned GetTorvikVersion() override;
    void GetVectorsYears(QList<unsigned>& years) override;
    int GetCountryCode(const QString& country) override;
};

// HasUnknownCountries asked of the rating service itself.
bool HasUnknownCountries(const CTarvexInvoice& invoice);
