// A table whose station entries form a ring: dropping the oldest entry
// moves the ring's start instead of every entry.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace kv {

// Entries 1..span (the stations, oldest first) are stored in a ring, so
// that "entry 1 is dropped and entries 2..span move down one place" is a
// step of the ring's start. Entry 0 (the own station) and any entries past
// span keep their places. Indexes are the table's own (0 = own station,
// 1 = the oldest station); where an entry is stored is this class's
// business alone.
template <class T>
class RingTable {
 public:
  template <bool Const>
  class Iter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const T&, T&>;
    using pointer = std::conditional_t<Const, const T*, T*>;
    using Table = std::conditional_t<Const, const RingTable, RingTable>;

    Iter() = default;
    Iter(Table* t, size_t i) : t_(t), i_(static_cast<difference_type>(i)) {}
    operator Iter<true>() const { return Iter<true>(t_, static_cast<size_t>(i_)); }

    reference operator*() const { return (*t_)[static_cast<size_t>(i_)]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    Iter& operator++() { ++i_; return *this; }
    Iter& operator--() { --i_; return *this; }
    Iter operator++(int) { Iter o = *this; ++i_; return o; }
    Iter operator--(int) { Iter o = *this; --i_; return o; }
    Iter& operator+=(difference_type n) { i_ += n; return *this; }
    Iter& operator-=(difference_type n) { i_ -= n; return *this; }
    friend Iter operator+(Iter a, difference_type n) { return a += n; }
    friend Iter operator+(difference_type n, Iter a) { return a += n; }
    friend Iter operator-(Iter a, difference_type n) { return a -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) { return a.i_ - b.i_; }
    friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const Iter& a, const Iter& b) { return a.i_ <=> b.i_; }

   private:
    Table* t_ = nullptr;
    difference_type i_ = 0;
  };
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  RingTable() = default;
  RingTable(size_t n, const T& v) { assign(n, v); }

  // n entries of v; entries 1..span form the ring (all but entry 0 when
  // span is not given).
  void assign(size_t n, const T& v) { assign(n, v, n > 0 ? n - 1 : 0); }
  void assign(size_t n, const T& v, size_t span) {
    data_.assign(n, v);
    span_ = n > 0 ? std::min(span, n - 1) : 0;
    start_ = 0;
  }

  size_t size() const { return data_.size(); }
  bool empty() const { return data_.empty(); }
  size_t span() const { return span_; }
  T& operator[](size_t i) { return data_[Slot(i)]; }
  const T& operator[](size_t i) const { return data_[Slot(i)]; }
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }
  bool operator==(const RingTable& o) const { return size() == o.size() && std::equal(begin(), end(), o.begin()); }

  // Entries middle..last-1 move to first, first..middle-1 go to the end
  // (std::rotate). Dropping entry 1 of the whole ring (1, 2, span + 1)
  // costs one step of the start; any other range moves its entries.
  void Rotate(size_t first, size_t middle, size_t last) {
    if (first == 1 && middle == 2 && last == span_ + 1 && span_ > 0) {
      StepStart();
      return;
    }
    std::rotate(begin() + static_cast<std::ptrdiff_t>(first), begin() + static_cast<std::ptrdiff_t>(middle),
                begin() + static_cast<std::ptrdiff_t>(last));
  }

  // Entries first+1..last are copied down to first..last-1; entry last
  // keeps its value (the classic copy loop, as for the number arrays
  // beside a table). Constant time for first 1 and last span.
  void CopyDown(size_t first, size_t last) {
    if (first == 1 && last == span_ && span_ > 1) {
      StepStart();
      (*this)[last] = (*this)[last - 1];
      return;
    }
    for (size_t r = first; r < last; ++r) (*this)[r] = (*this)[r + 1];
  }

  // Where entry i is stored, and the entry stored at slot s: the two maps
  // of the ring, for an index that files entries by their storage.
  size_t Slot(size_t i) const {
    if (i - 1 >= span_) return i;  // entry 0 (wraps to the largest size_t) and entries past the ring
    size_t j = i - 1 + start_;
    if (j >= span_) j -= span_;
    return j + 1;
  }
  size_t EntryAt(size_t s) const {
    if (s - 1 >= span_) return s;
    size_t j = s - 1 + span_ - start_;
    if (j >= span_) j -= span_;
    return j + 1;
  }
  // The element stored at slot s.
  const T& AtSlot(size_t s) const { return data_[s]; }
  T& AtSlot(size_t s) { return data_[s]; }

 private:
  void StepStart() { start_ = start_ + 1 == span_ ? 0 : start_ + 1; }

  std::vector<T> data_;
  size_t span_ = 0;   // entries 1..span_ are the ring
  size_t start_ = 0;  // the slot (less one) of entry 1
};

}  // namespace kv
