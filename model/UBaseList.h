#pragma once

#include "support/Exceptions.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// An owning list of items: Delete and Clear free what they remove, and so does
// the destructor. Every index is checked; a bad one raises EListError and leaves
// the list as it was.
template <typename T> class TBaseList
{
public:
    // Three-way comparison: negative, zero or positive.
    using TCompare = int (*)(const T *A, const T *B);

    TBaseList() = default;
    TBaseList(const TBaseList &) = delete;
    TBaseList &operator=(const TBaseList &) = delete;
    virtual ~TBaseList() { Clear(); }

    // Appends Item, takes ownership of it and returns its index.
    virtual qint32 Add(std::unique_ptr<T> Item)
    {
        FList.push_back(std::move(Item));
        return Count() - 1;
    }

    // Frees the item at Index; the items behind it move up one place.
    virtual void Delete(qint32 Index)
    {
        CheckIndex(Index);
        FList.erase(FList.begin() + Index);
    }

    // Frees all items, the last first.
    virtual void Clear()
    {
        while (!FList.empty())
            FList.pop_back();
    }

    virtual qint32 Count() const { return static_cast<qint32>(FList.size()); }

    T *Items(qint32 Index) const
    {
        CheckIndex(Index);
        return FList[static_cast<size_t>(Index)].get();
    }

    // Sorts in place; items that compare equal keep their order.
    void Sort(TCompare Compare)
    {
        std::stable_sort(FList.begin(), FList.end(),
                         [Compare](const std::unique_ptr<T> &A, const std::unique_ptr<T> &B) {
                             return Compare(A.get(), B.get()) < 0;
                         });
    }

    // The same order as Sort with a comparison of the keys, but each item's key is
    // computed once instead of at every comparison.
    template <typename TKeyOf, typename TKeyLess> void SortByKey(TKeyOf KeyOf, TKeyLess KeyLess)
    {
        using TKey = decltype(KeyOf(static_cast<const T *>(nullptr)));
        std::vector<std::pair<TKey, std::unique_ptr<T>>> Keyed;
        Keyed.reserve(FList.size());
        for (std::unique_ptr<T> &Item : FList) {
            TKey Key = KeyOf(Item.get());
            Keyed.emplace_back(std::move(Key), std::move(Item));
        }
        std::stable_sort(Keyed.begin(), Keyed.end(), [&KeyLess](const auto &A, const auto &B) {
            return KeyLess(A.first, B.first);
        });
        for (size_t I = 0; I < Keyed.size(); ++I)
            FList[I] = std::move(Keyed[I].second);
    }

protected:
    void CheckIndex(qint32 Index) const
    {
        if (Index < 0 || Index >= Count())
            throw EListError(QStringLiteral("TBaseList : Index out of bounds"));
    }

private:
    std::vector<std::unique_ptr<T>> FList;
};
