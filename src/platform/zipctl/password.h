// Archive passwords as bytes: the original system wrote them in its ANSI code page
// (Windows-1252), so that is what opens its archives.
#pragma once

#include <QByteArray>
#include <QString>

namespace zipctl {

QByteArray passwordBytes(const QString& password);

} // namespace zipctl
