// Result holders of the rating service: per-plan costs and their list, the
// what-if answer, the dialer's pre-dial answer, and a cost with its record.
// Money is a double of dollars; a rate that was not found is -1.0.
#pragma once

#include <string>

#include "pomelor/cdr.h"
#include "pomelor/export.h"

class CQuorRecordImpl;

// The cost of one plan for a set of calls.
class POMELOR_API CQuorRecord {
public:
    CQuorRecord();
    CQuorRecord(const CQuorRecord& other);
    CQuorRecord& operator=(const CQuorRecord& other);
    virtual ~CQuorRecord();

    virtual int SetPlan(const std::string& plan);  // -245 for an empty name
    virtual int SetTotal(double total);            // -246 unless at least 0
    virtual int SetLd(double amount);              // -247 unless at least 0
    virtual int SetIntl(double amount);            // -248 unless at least 0
    virtual void Empty();
    virtual std::string GetPlan() const;
    virtual double GetTotal() const;
    virtual double GetLd() const;
    virtual double GetIntl() const;
    virtual std::string GetError(int code);
    virtual void Copy(const CQuorRecord& other);

    CQuorRecordImpl* GetImpl() const { return impl_; }

private:
    void Init();

    CQuorRecordImpl* impl_ = nullptr;
};

class CQuorRecordHandlerImpl;

class POMELOR_API CQuorRecordHandler {
public:
    CQuorRecordHandler();
    CQuorRecordHandler(const CQuorRecordHandler& other);
    CQuorRecordHandler& operator=(const CQuorRecordHandler& other);
    virtual ~CQuorRecordHandler();

    virtual int GetSize() const;
    // Appends an empty record; the pointer stays usable until the list next changes size.
    virtual CQuorRecord* CreateNew();
    virtual int Add(const CQuorRecord& record);
    virtual int Add(const CQuorRecord* record);
    virtual int RemoveAt(int index);  // -1 for an index outside the list
    // An index above the size appends, a negative one inserts at the front.
    virtual int InsertAt(int index, const CQuorRecord& record);
    virtual void RemoveAll();
    // Appends copies of the other's records after its own.
    virtual void Copy(const CQuorRecordHandler& other);
    // Element access. An index outside the list gives an empty record (for the
    // reference forms, a spare record of the list that belongs to no position).
    virtual CQuorRecord operator[](int index) const;
    virtual CQuorRecord& operator[](int index);
    virtual CQuorRecord GetAt(int index) const;
    virtual CQuorRecord& ElementAt(int index);

    CQuorRecordHandlerImpl* GetImpl() const { return impl_; }

private:
    CQuorRecordHandlerImpl* impl_ = nullptr;
};

class CWhatIfResultImpl;

// The answer to a what-if question about one call. Ocp: the best plan of any carrier
// to change to; 10xxx: the best plan to reach through a dial-around code.
class POMELOR_API CWhatIfResult {
public:
    CWhatIfResult();
    CWhatIfResult(const CWhatIfResult& other);
    CWhatIfResult& operator=(const CWhatIfResult& other);
    virtual ~CWhatIfResult();

    virtual void SetUserRate(double rate);
    virtual void SetBestOcpRate(double rate);
    virtual void SetBest10xxxRate(double rate);
    virtual int SetBestOcpPlan(const std::string& plan);    // -236 for empty
    virtual int SetBest10xxxPlan(const std::string& plan);  // -236 for empty
    virtual int SetHowToCall(const std::string& text);      // -237 for empty
    virtual int SetHowToChange(const std::string& text);    // -237 for empty
    virtual double GetUserRate() const;
    virtual double GetBestOcpRate() const;
    virtual double GetBest10xxxRate() const;
    virtual std::string GetBestOcpPlan() const;
    virtual std::string GetBest10xxxPlan() const;
    virtual std::string GetHowToCall() const;
    virtual std::string GetHowToChange() const;
    virtual std::string GetError(int code);

private:
    CWhatIfResultImpl* impl_ = nullptr;
};

class CMonResultImpl;

// The dialer's answer before it dials. Valid when both rates are at least 0 and the
// plan and the number to dial are not empty; the getters answer -227 until then.
class POMELOR_API CMonResult {
public:
    CMonResult();
    CMonResult(const CMonResult& other);
    CMonResult& operator=(const CMonResult& other);
    virtual ~CMonResult();

    virtual int SetUserRate(double rate);                   // -229 unless at least 0
    virtual int SetBest10xxxRate(double rate);              // -229 unless at least 0
    virtual int SetBest10xxxPlan(const std::string& plan);  // -228 for empty
    // Stores the digits of text; -225 for empty text; -226 for any other character
    // unless lenient is nonzero, in which case they are skipped.
    virtual int SetReal10xxxNum(const std::string& text, int lenient);
    virtual double GetUserRate() const;
    virtual double GetBest10xxxRate() const;
    virtual int GetBest10xxxPlan(std::string& plan) const;
    virtual int IsValid() const;
    // "%.2f\t%.2f\t%s\t%s": user rate, best rate, plan, number; -227 when not valid.
    virtual int GetString(std::string& text) const;
    virtual int GetReal10xxxNum(std::string& number) const;
    virtual std::string GetError(int code);

private:
    CMonResultImpl* impl_ = nullptr;
};

// A cost together with its call record.
class POMELOR_API CGmResult {
public:
    CGmResult() = default;
    CGmResult(const CGmResult& other) = default;
    CGmResult& operator=(const CGmResult& other) = default;
    virtual ~CGmResult() = default;

    int SetRate(double rate);           // -220 unless above 0
    int SetCdr(const CTarvexCdr& cdr);  // -221 for a record that is not valid
    double GetRate() const;             // -222.0 when not valid
    int GetCdr(CTarvexCdr& cdr) const;  // -222 when not valid
    int IsValid() const;
    std::string GetError(int code) const;

private:
    double rate_ = -1.0;
    CTarvexCdr cdr_;
};
