/*
 * Wraps the RecordArray of each record type in a public list class that owns it through a raw
 * pointer, so copies are deep and destructors delete it. A moved-from call list has no array and
 * makes a new one when next used, so its methods reach the array through Impl(); the other list
 * uses its pointer directly. Indexes out of range do not throw: reads give a default record,
 * writable access a spare that belongs to no position.
 */
#include "lists.h"

#include <utility>

// CTarvexCdrHandler

CTarvexCdrHandler::CTarvexCdrHandler() : impl_(new CTarvexCdrHandlerImpl()) {}
CTarvexCdrHandler::CTarvexCdrHandler(const CTarvexCdrHandler& other)
    : impl_(new CTarvexCdrHandlerImpl(other.Impl())) {}
CTarvexCdrHandler& CTarvexCdrHandler::operator=(const CTarvexCdrHandler& other) {
    if (this != &other) Copy(other);
    return *this;
}
// Takes the array over and leaves the source with a null pointer, so that the two destructors do
// not free the same array.
CTarvexCdrHandler::CTarvexCdrHandler(CTarvexCdrHandler&& other) noexcept : impl_(other.impl_) {
    other.impl_ = nullptr;
}
// Without the self check a move onto itself would delete the array and then keep the pointer to
// it.
CTarvexCdrHandler& CTarvexCdrHandler::operator=(CTarvexCdrHandler&& other) noexcept {
    if (this != &other) {
        delete impl_;
        impl_ = std::exchange(other.impl_, nullptr);
    }
    return *this;
}
CTarvexCdrHandler::~CTarvexCdrHandler() {
    delete impl_;
}
// Makes an empty array when a move has taken the old one, so a moved-from list works as an empty
// list. Const calls do this too: even GetSize may write impl_.
CTarvexCdrHandlerImpl& CTarvexCdrHandler::Impl() const {
    if (impl_ == nullptr) impl_ = new CTarvexCdrHandlerImpl();
    return *impl_;
}

int CTarvexCdrHandler::GetSize() const {
    return Impl().Size();
}
CTarvexCdr* CTarvexCdrHandler::CreateNew() {
    return Impl().CreateNew();
}
int CTarvexCdrHandler::Add(const CTarvexCdr& cdr) {
    return Impl().Add(cdr);
}
int CTarvexCdrHandler::Add(const CTarvexCdr* cdr) {
    return cdr == nullptr ? -1 : Impl().Add(*cdr);
}
void CTarvexCdrHandler::RemoveAt(int index) {
    Impl().RemoveAt(index);
}
void CTarvexCdrHandler::RemoveAll() {
    Impl().RemoveAll();
}
void CTarvexCdrHandler::Copy(const CTarvexCdrHandler& other) {
    if (this == &other) return;
    Impl().RemoveAll();
    Impl().Append(other.Impl());
}
CTarvexCdr CTarvexCdrHandler::operator[](int index) const {
    return Impl().Get(index);
}
CTarvexCdr& CTarvexCdrHandler::operator[](int index) {
    return Impl().Element(index);
}
// Appending a list to itself goes through a copy, since vector::insert may not read its range from
// the vector it changes. Returns the new size: 3 calls appended to themselves give 6.
int CTarvexCdrHandler::Append(const CTarvexCdrHandler& other) {
    if (this == &other) {
        const CTarvexCdrHandlerImpl copy(other.Impl());
        Impl().Append(copy);
    } else {
        Impl().Append(other.Impl());
    }
    return Impl().Size();
}
CTarvexCdr CTarvexCdrHandler::GetAt(int index) const {
    return Impl().Get(index);
}
CTarvexCdr& CTarvexCdrHandler::ElementAt(int index) {
    return Impl().Element(index);
}
void CTarvexCdrHandler::SetSize(int size) {
    if (size > kMaxSize) return;  // no invoice holds more calls
    Impl().Resize(size);
}
CTarvexCdrHandlerImpl* CTarvexCdrHandler::GetImpl() const {
    return &Impl();
}

// CQuorRecordHandler

CQuorRecordHandler::CQuorRecordHandler() : impl_(new CQuorRecordHandlerImpl()) {}
CQuorRecordHandler::CQuorRecordHandler(const CQuorRecordHandler& other)
    : impl_(new CQuorRecordHandlerImpl(*other.impl_)) {}
CQuorRecordHandler& CQuorRecordHandler::operator=(const CQuorRecordHandler& other) {
    if (this != &other) {
        impl_->RemoveAll();
        impl_->Append(*other.impl_);
    }
    return *this;
}
CQuorRecordHandler::~CQuorRecordHandler() {
    delete impl_;
}

int CQuorRecordHandler::GetSize() const {
    return impl_->Size();
}
CQuorRecord* CQuorRecordHandler::CreateNew() {
    return impl_->CreateNew();
}
int CQuorRecordHandler::Add(const CQuorRecord& record) {
    return impl_->Add(record);
}
int CQuorRecordHandler::Add(const CQuorRecord* record) {
    return record == nullptr ? -1 : impl_->Add(*record);
}
int CQuorRecordHandler::RemoveAt(int index) {
    return impl_->RemoveAt(index) ? 0 : -1;
}
int CQuorRecordHandler::InsertAt(int index, const CQuorRecord& record) {
    const CQuorRecord copy(record);  // the record may be one of this list's own
    return impl_->InsertAt(index, copy);
}
void CQuorRecordHandler::RemoveAll() {
    impl_->RemoveAll();
}
// Adds the other list's records after those already here; unlike CTarvexCdrHandler::Copy it does
// not empty the list first. Copying a list onto itself thus doubles it: 2 records become 4.
void CQuorRecordHandler::Copy(const CQuorRecordHandler& other) {
    if (this == &other) {
        const CQuorRecordHandlerImpl copy(*other.impl_);
        impl_->Append(copy);
    } else {
        impl_->Append(*other.impl_);
    }
}
CQuorRecord CQuorRecordHandler::operator[](int index) const {
    return impl_->Get(index);
}
CQuorRecord& CQuorRecordHandler::operator[](int index) {
    return impl_->Element(index);
}
CQuorRecord CQuorRecordHandler::GetAt(int index) const {
    return impl_->Get(index);
}
CQuorRecord& CQuorRecordHandler::ElementAt(int index) {
    return impl_->Element(index);
}
