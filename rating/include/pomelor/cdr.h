// CTarvexCdr: the rating service's description of one telephone call, and
// CTarvexCdrHandler, a list of them.
#pragma once

#include <string>
#include <vector>

#include "pomelor/datetime.h"
#include "pomelor/export.h"

class CTarvexCdrImpl;

// Status codes of a call detail record.
enum CdrError {
    CdrErrIllegalDate = -255,
    CdrErrIllegalYear = -256,
    CdrErrIllegalMonth = -257,
    CdrErrIllegalDay = -258,
    CdrErrIllegalHour = -259,
    CdrErrIllegalMinutes = -260,
    CdrErrGetInfo = -261,
    CdrErrGetGuiPlan = -262,
    CdrErrIllegalResBusInd = -263,
    CdrErrUninitialized = -264,
    CdrErrIllegalDuration = -266,
    CdrErrIllegalCallType = -267
};

class POMELOR_API CTarvexCdr {
public:
    CTarvexCdr();
    CTarvexCdr(const CTarvexCdr& other);
    CTarvexCdr& operator=(const CTarvexCdr& other);
    // A move hands over the state without copying it; the record moved from is left empty,
    // as a new one (a move assignment drops the target's own call first).
    CTarvexCdr(CTarvexCdr&& other) noexcept;
    CTarvexCdr& operator=(CTarvexCdr&& other) noexcept;
    virtual ~CTarvexCdr();

    // A call described by its kind only: call type 1 interstate, 2 intrastate,
    // 3 international to the named country. Hour 1..12 with a PM flag.
    virtual int SetInfo(unsigned long duration, char customer, const std::string& plan,
                        unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                        int pm, const std::string& ownNumber, int callType,
                        const std::string& country);
    virtual int SetInfo(unsigned long duration, char customer, const std::string& plan,
                        const CTime& start, const std::string& ownNumber, int callType,
                        const std::string& country);
    // A call from one number to another. For an international call (domestic 0) the to
    // text is a country name, optionally followed by "=" and the dialled number.
    virtual int SetInfo(unsigned long duration, char customer, const std::string& plan,
                        const CTime& start, const std::string& from, const std::string& to,
                        int domestic);
    virtual int SetInfo(unsigned long duration, char customer, const std::string& plan,
                        unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                        int pm, const std::string& from, const std::string& to, int domestic);
    virtual int SetDate(const CTime& time, unsigned hour, unsigned minute);
    virtual int SetDate(const CTime& time);
    virtual int SetDuration(unsigned long seconds);
    virtual void SetPlanName(const std::string& name);
    // Writes the engine's ten numbers as text; out must hold 128 bytes.
    virtual int GetBuffer(char* out);
    virtual std::string GetOcpFormat();
    virtual int IsValid() const;
    virtual int IsInternational();
    virtual void Copy(const CTarvexCdr& other);
    virtual int GetUserPlanNum() const;
    virtual int GetUserPlan(std::string& plan) const;
    virtual std::string GetError(int code);
    virtual CTime GetDate();

    CTarvexCdrImpl* GetImpl() const { return impl_ != nullptr ? impl_ : Revive(); }

private:
    void Init();
    // The state of a record moved from is made again when it is next used.
    CTarvexCdrImpl* Revive() const;
    CTarvexCdrImpl& Impl() const { return *GetImpl(); }

    mutable CTarvexCdrImpl* impl_ = nullptr;
};

class CTarvexCdrHandlerImpl;

class POMELOR_API CTarvexCdrHandler {
public:
    CTarvexCdrHandler();
    CTarvexCdrHandler(const CTarvexCdrHandler& other);
    CTarvexCdrHandler& operator=(const CTarvexCdrHandler& other);
    // A move hands over the records; the list moved from is left empty (a move assignment
    // drops the target's own records first).
    CTarvexCdrHandler(CTarvexCdrHandler&& other) noexcept;
    CTarvexCdrHandler& operator=(CTarvexCdrHandler&& other) noexcept;
    virtual ~CTarvexCdrHandler();

    virtual int GetSize() const;
    // Appends a new record; the pointer stays usable until the list next changes size.
    virtual CTarvexCdr* CreateNew();
    virtual int Add(const CTarvexCdr& cdr);
    virtual int Add(const CTarvexCdr* cdr);
    // An index outside the list is ignored.
    virtual void RemoveAt(int index);
    virtual void RemoveAll();
    // Replaces the list's records by copies of the other's.
    virtual void Copy(const CTarvexCdrHandler& other);
    // Element access. An index outside the list gives a new record (for the reference
    // forms, a spare record of the list that belongs to no position).
    virtual CTarvexCdr operator[](int index) const;
    virtual CTarvexCdr& operator[](int index);
    virtual int Append(const CTarvexCdrHandler& other);
    virtual CTarvexCdr GetAt(int index) const;
    virtual CTarvexCdr& ElementAt(int index);
    // Grows the list with new records or cuts it; a negative size empties it. A size above
    // kMaxSize, or one there is no memory for, leaves the list as it is.
    virtual void SetSize(int size);
    virtual CTarvexCdrHandlerImpl* GetImpl() const;

    // The most records SetSize makes: as many calls as the largest invoice holds.
    static constexpr int kMaxSize = 1000000;

private:
    CTarvexCdrHandlerImpl& Impl() const;

    mutable CTarvexCdrHandlerImpl* impl_ = nullptr;
};
