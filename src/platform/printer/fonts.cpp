// Font name resolution: installed families first, then metric-compatible stand-ins.
#include "printer/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>
#include <utility>

namespace prn {

namespace {

// Fonts of the documents and the installed families with the same metrics (or the nearest).
constexpr std::array<std::pair<const char*, const char*>, 12> kStandIns{{
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
}};

// Case is ignored in the match, but the answer is the font database's own spelling: a request for
// "arial" returns "Arial" where that family is installed.
std::optional<QString> installed(const QString& name)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    return std::nullopt;
}

} // namespace

std::optional<QString> resolveFontFamily(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (auto family = installed(trimmed))
        return family;
    for (const auto& [alias, standIn] : kStandIns)
        if (trimmed.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
            return installed(QLatin1String(standIn));
    return std::nullopt;
}

} // namespace prn
