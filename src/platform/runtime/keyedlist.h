// The collections of the common controls (ListImages, Buttons, ButtonMenus): members
// numbered from 1, each with an optional Key that is unique in the collection (compared
// exactly). The collection owns its members; a pointer stays valid until the member is removed.
#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace rt {

template <class T>
class KeyedList {
public:
    int count() const { return int(items_.size()); }
    // nullptr outside 1..count.
    T* item(int index) const { return index >= 1 && index <= count() ? items_[size_t(index - 1)].get() : nullptr; }
    // nullptr for an empty or unknown key.
    T* item(const QString& key) const
    {
        if (key.isEmpty())
            return nullptr;
        for (const auto& member : items_)
            if (member->key() == key)
                return member.get();
        return nullptr;
    }
    // 1-based; 0 when not a member.
    int indexOf(const T* member) const
    {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == member)
                return int(i) + 1;
        return 0;
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    // Inserts before `index` (0 or count + 1: at the end); nullptr for an index out of range
    // or a key already in use.
    T* insert(int index, std::unique_ptr<T> member)
    {
        if (index == 0)
            index = count() + 1;
        if (index < 1 || index > count() + 1 || item(member->key()))
            return nullptr;
        T* added = member.get();
        items_.insert(items_.begin() + (index - 1), std::move(member));
        return added;
    }
    std::unique_ptr<T> take(int index)
    {
        if (!item(index))
            return nullptr;
        auto member = std::move(items_[size_t(index - 1)]);
        items_.erase(items_.begin() + (index - 1));
        return member;
    }
    void clearAll() { items_.clear(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

} // namespace rt
