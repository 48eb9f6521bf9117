#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// A dictionary with text keys that compare without regard to letter case and that keeps its
// entries in the order they were first stored. Storing under a key that is present replaces the
// value and keeps both the first spelling of the key and its place.
//
// Removal only marks the entry; the gaps are closed the next time a position is asked for, so
// that removing many entries one by one stays linear.
template <class T>
class CiOrderedMap
{
public:
  qsizetype Count() const { return mLive; }
  bool IsEmpty() const { return mLive == 0; }

  // True when the key was new.
  bool Set(const QString& key, T value)
  {
    const QString folded = key.toCaseFolded();
    if (const auto found = mIndex.constFind(folded); found != mIndex.cend()) {
      mEntries[size_t(*found)].value = std::move(value);
      return false;
    }
    mIndex.insert(folded, qsizetype(mEntries.size()));
    mEntries.push_back(Entry{key, std::move(value), true});
    ++mLive;
    return true;
  }

  bool Contains(const QString& key) const { return mIndex.contains(key.toCaseFolded()); }

  T* Find(const QString& key)
  {
    const auto found = mIndex.constFind(key.toCaseFolded());
    return found == mIndex.cend() ? nullptr : &mEntries[size_t(*found)].value;
  }
  const T* Find(const QString& key) const { return const_cast<CiOrderedMap*>(this)->Find(key); }

  // The stored value, or a default one stored first under the key.
  T& GetOrCreate(const QString& key, T initial = T())
  {
    if (T* found = Find(key))
      return *found;
    Set(key, std::move(initial));
    return mEntries.back().value;
  }

  // The removed value; none when the key was not there.
  std::optional<T> Remove(const QString& key)
  {
    const auto found = mIndex.constFind(key.toCaseFolded());
    if (found == mIndex.cend())
      return std::nullopt;
    Entry& entry = mEntries[size_t(*found)];
    entry.live = false;
    --mLive;
    mIndex.erase(found);
    return std::move(entry.value);
  }

  void Clear()
  {
    mEntries.clear();
    mIndex.clear();
    mLive = 0;
  }

  // Zero-based position of the key, -1 when it is not there.
  qsizetype IndexOf(const QString& key) const
  {
    compact();
    return mIndex.value(key.toCaseFolded(), -1);
  }
  // The key and value at a zero-based position; std::out_of_range outside.
  const QString& KeyAt(qsizetype index) const { return at(index).key; }
  T& ValueAt(qsizetype index) { return const_cast<Entry&>(at(index)).value; }
  const T& ValueAt(qsizetype index) const { return at(index).value; }

  // Walks the entries in order; the function must not change the map.
  template <class F>
  void ForEach(F&& f) const
  {
    for (const Entry& entry : mEntries)
      if (entry.live)
        f(entry.key, entry.value);
  }
  template <class F>
  void ForEach(F&& f)
  {
    for (Entry& entry : mEntries)
      if (entry.live)
        f(entry.key, entry.value);
  }

private:
  struct Entry
  {
    QString key;
    T value;
    bool live = true;
  };

  const Entry& at(qsizetype index) const
  {
    compact();
    if (index < 0 || index >= qsizetype(mEntries.size()))
      throw std::out_of_range("CiOrderedMap: position out of range");
    return mEntries[size_t(index)];
  }

  void compact() const
  {
    if (mLive == qsizetype(mEntries.size()))
      return;
    std::vector<Entry> kept;
    kept.reserve(size_t(mLive));
    mIndex.clear();
    for (Entry& entry : mEntries) {
      if (!entry.live)
        continue;
      mIndex.insert(entry.key.toCaseFolded(), qsizetype(kept.size()));
      kept.push_back(std::move(entry));
    }
    mEntries = std::move(kept);
  }

  // Compaction reorders storage, not content, so it may run from const readers.
  mutable std::vector<Entry> mEntries;
  mutable QHash<QString, qsizetype> mIndex;
  qsizetype mLive = 0;
};
