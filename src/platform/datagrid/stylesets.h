// Style sets of the data grid: named looks (back and fore colour as VB colour numbers, bold,
// italic, underline) that the grid, a column, a cell, the header or the active row take by
// name. A colour or font flag never set leaves what lies below it (the grid's own look).
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace rt {

class StyleSet {
public:
    explicit StyleSet(const QString& name) : name_(name) {}

    const QString& name() const { return name_; }

    // VB colour numbers (system colours follow the palette); an invalid number is refused.
    std::optional<int32_t> backColor() const { return back_; }
    std::optional<int32_t> foreColor() const { return fore_; }
    bool setBackColor(int32_t vbColor);
    bool setForeColor(int32_t vbColor);

    // Font.Bold, Font.Italic, Font.Underline of the style set.
    bool bold() const { return bold_.value_or(false); }
    bool italic() const { return italic_.value_or(false); }
    bool underline() const { return underline_.value_or(false); }
    void setBold(bool on) { bold_ = on; }
    void setItalic(bool on) { italic_ = on; }
    void setUnderline(bool on) { underline_ = on; }

    // The font `base` with the flags this set gives.
    QFont apply(const QFont& base) const;

private:
    QString name_;
    std::optional<int32_t> back_, fore_;
    std::optional<bool> bold_, italic_, underline_;
};

// The grid's StyleSets collection. Names are compared without regard to case.
class StyleSets {
public:
    // VB's error when Add meets a name already there.
    static constexpr int32_t ErrDuplicateName = 30005;

    // Adds a style set; nullptr when the name is empty or already used, with the run-time
    // error's number and description in `error` (the control raises it in VB).
    StyleSet* add(const QString& name, QString* error = nullptr);
    StyleSet* item(const QString& name) const;
    bool remove(const QString& name);
    void removeAll() { sets_.clear(); }
    int count() const { return int(sets_.size()); }

private:
    std::vector<std::unique_ptr<StyleSet>> sets_;
};

} // namespace rt
