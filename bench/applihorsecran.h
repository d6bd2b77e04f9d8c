// The one QApplication of a bench program, on the offscreen platform, made at first use.
#pragma once

#include <QApplication>
#include <QByteArray>

namespace bench {

// `programme` names the program (its first argument); the first call's name holds.
inline QApplication& appliHorsEcran(const char* programme)
{
    static int argc = 1;
    static QByteArray nom(programme);
    static char* argv[] = {nom.data(), nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace bench
