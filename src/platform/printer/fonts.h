// Font names as the documents give them ("Arial", "Courier New") resolved to the families of
// this machine: a family that is installed, or its metric-compatible stand-in.
#pragma once

#include <QString>
#include <optional>

namespace prn {

// The installed family that draws a font name, or nothing when neither the name nor a known
// stand-in for it is installed.
std::optional<QString> resolveFontFamily(const QString& name);

} // namespace prn
