// The pointer vector that holds every list of objects in the program.
//
// A list never owns its items: whoever fills an owning list deletes the items with
// delete_all(list), which empties the list at the end.  Lists of observers are only emptied.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

class _ptrvector {
public:
    _ptrvector() = default;
    virtual ~_ptrvector() = default;
    _ptrvector(const _ptrvector&) = delete;
    _ptrvector& operator=(const _ptrvector&) = delete;

    int size() const { return static_cast<int>(slots_.size()); }
    bool empty() const { return slots_.empty(); }
    void*& at(int i)
    {
        assert(i >= 0 && i < size());
        return slots_[static_cast<std::size_t>(i)];
    }
    void* at(int i) const
    {
        assert(i >= 0 && i < size());
        return slots_[static_cast<std::size_t>(i)];
    }
    void* front() const { return slots_.front(); }
    void* back() const { return slots_.back(); }
    void push_back(void* item) { slots_.push_back(item); }
    void insert(int i, void* item)
    {
        assert(i >= 0 && i <= size());
        slots_.insert(slots_.begin() + i, item);
    }
    void insert_all(int i, const _ptrvector& other)
    {
        assert(i >= 0 && i <= size());
        // A copy first, so that inserting a list into itself is well defined.
        std::vector<void*> items(other.slots_);
        slots_.insert(slots_.begin() + i, items.begin(), items.end());
    }
    void pop_back()
    {
        if (!slots_.empty())
            slots_.pop_back();
    }
    void resize(int n) { slots_.resize(n > 0 ? static_cast<std::size_t>(n) : 0u, nullptr); }
    // Erases every slot holding the item; returns how many were erased.
    int remove(const void* item)
    {
        std::size_t before = slots_.size();
        std::size_t out = 0;
        for (std::size_t i = 0; i < before; ++i)
            if (slots_[i] != item)
                slots_[out++] = slots_[i];
        slots_.resize(out);
        return static_cast<int>(before - out);
    }
    void erase_range(int first, int end)
    {
        assert(first >= 0 && first <= end && end <= size());
        slots_.erase(slots_.begin() + first, slots_.begin() + end);
    }
    int index_of(const void* item) const
    {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i] == item)
                return static_cast<int>(i);
        return -1;
    }
    void swap(_ptrvector& other) { slots_.swap(other.slots_); }

private:
    std::vector<void*> slots_;
};

template <class T>
class ptrvector : public _ptrvector {
public:
    ptrvector() = default;
    ~ptrvector() override = default;

    T*& at(int i) { return reinterpret_cast<T*&>(_ptrvector::at(i)); }
    T* at(int i) const { return static_cast<T*>(_ptrvector::at(i)); }
    T* operator[](int i) const { return at(i); }
    T* front() const { return static_cast<T*>(_ptrvector::front()); }
    T* back() const { return static_cast<T*>(_ptrvector::back()); }
    void push_back(T* item) { _ptrvector::push_back(const_cast<void*>(static_cast<const void*>(item))); }
    void insert(int i, T* item) { _ptrvector::insert(i, const_cast<void*>(static_cast<const void*>(item))); }
    void insert_all(int i, const ptrvector<T>& other) { _ptrvector::insert_all(i, other); }
    int remove(const T* item) { return _ptrvector::remove(item); }
    int index_of(const T* item) const { return _ptrvector::index_of(item); }
    void swap(ptrvector<T>& other) { _ptrvector::swap(other); }
    // Defined only for the lists that own their items through it (specialised beside the item
    // type: ptrvector<paint::Path>).
    void clear();
};

// The deletion idiom of owning lists: deletes every non-null item (through its virtual
// destructor where it has one) and leaves the list empty.
template <class T>
void delete_all(ptrvector<T>& list)
{
    for (int i = 0; i < list.size(); ++i) {
        T* item = list.at(i);
        list.at(i) = nullptr;
        delete item;
    }
    list.resize(0);
}
