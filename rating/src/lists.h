// The growable array behind both record lists.
#pragma once

#include <new>
#include <vector>

#include "pomelor/cdr.h"
#include "pomelor/results.h"

namespace pomelor {

template <typename T>
class RecordArray {
public:
    int Size() const { return static_cast<int>(items_.size()); }
    bool InRange(int index) const { return index >= 0 && index < Size(); }
    T* CreateNew() {
        items_.emplace_back();
        return &items_.back();
    }
    int Add(const T& item) {
        items_.push_back(item);
        return Size() - 1;
    }
    bool RemoveAt(int index) {
        if (!InRange(index)) return false;
        items_.erase(items_.begin() + index);
        return true;
    }
    int InsertAt(int index, const T& item) {
        if (index > Size()) index = Size();
        if (index < 0) index = 0;
        items_.insert(items_.begin() + index, item);
        return index;
    }
    void RemoveAll() { items_.clear(); }
    void Append(const RecordArray& other) {
        items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    }
    T Get(int index) const {
        return InRange(index) ? items_[static_cast<std::size_t>(index)] : T();
    }
    // A reference to the element, or to a fresh spare that belongs to no position.
    T& Element(int index) {
        if (InRange(index)) return items_[static_cast<std::size_t>(index)];
        spare_ = T();
        return spare_;
    }
    // A negative size empties the list. Without memory for the new size the list stays as
    // it was (the resize either happens whole or not at all) and nothing is thrown.
    void Resize(int size) {
        try {
            items_.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
        }
    }
    const std::vector<T>& Items() const { return items_; }

private:
    std::vector<T> items_;
    T spare_;
};

}  // namespace pomelor

class CTarvexCdrHandlerImpl : public pomelor::RecordArray<CTarvexCdr> {};
class CQuorRecordHandlerImpl : public pomelor::RecordArray<CQuorRecord> {};
