// Shared helpers of the run-time tests: an event log that handlers write to, and showing a
// form until the window system has made it active (focus events need an active window).
#pragma once

#include "runtime/form.h"
#include "runtime/system.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <ostream>

// Readable QStrings in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace rttest {

struct EventLog {
    QStringList events;
    void operator()(const QString& event) { events.append(event); }
    QString joined() const { return events.join(QLatin1Char(' ')); }
    void clear() { events.clear(); }
};

// Shows the form modeless and lets events run until its window is the active one.
inline bool showActive(rt::Form& form)
{
    form.show();
    const bool active = QTest::qWaitForWindowActive(form.window());
    rt::DoEvents();
    return active;
}

} // namespace rttest
