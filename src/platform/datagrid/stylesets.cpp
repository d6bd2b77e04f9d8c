// Named looks of the data grid.
#include "datagrid/stylesets.h"

#include "runtime/colors.h"

namespace rt {

// Keeps named looks in which a colour or font flag that was never set stays distinct from one set
// to off. The collection owns its sets through unique_ptr, so a pointer from add() or item()
// survives the adding of others but dies with its own set. A refused colour leaves the one before.
bool StyleSet::setBackColor(int32_t vbColor)
{
    if (!isValidColor(vbColor))
        return false;
    back_ = vbColor;
    return true;
}

bool StyleSet::setForeColor(int32_t vbColor)
{
    if (!isValidColor(vbColor))
        return false;
    fore_ = vbColor;
    return true;
}

QFont StyleSet::apply(const QFont& base) const
{
    QFont font = base;
    // With bold_ unset a bold base stays bold; with bold_ false it turns regular.
    if (bold_)
        font.setBold(*bold_);
    if (italic_)
        font.setItalic(*italic_);
    if (underline_)
        font.setUnderline(*underline_);
    return font;
}

StyleSet* StyleSets::add(const QString& name, QString* error)
{
    // Trimming serves the emptiness test alone: the name is stored and compared with its blanks.
    if (name.trimmed().isEmpty() || item(name)) {
        if (error)
            *error = name.trimmed().isEmpty()
                         ? QStringLiteral("Invalid style set name")
                         : QStringLiteral("A style set named '%1' already exists").arg(name);
        return nullptr;
    }
    sets_.push_back(std::make_unique<StyleSet>(name));
    return sets_.back().get();
}

StyleSet* StyleSets::item(const QString& name) const
{
    for (const auto& set : sets_)
        if (set->name().compare(name, Qt::CaseInsensitive) == 0)
            return set.get();
    return nullptr;
}

bool StyleSets::remove(const QString& name)
{
    for (auto it = sets_.begin(); it != sets_.end(); ++it)
        if ((*it)->name().compare(name, Qt::CaseInsensitive) == 0) {
            sets_.erase(it);
            return true;
        }
    return false;
}

} // namespace rt
