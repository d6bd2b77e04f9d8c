// The events shared by the two zip controls.
#include "zipctl/control.h"

#include "runtime/msgbox.h"

namespace zipctl {

int32_t percentOf(int64_t done, int64_t total)
{
    // An empty total counts as finished, which also keeps the division below from dividing by
    // zero.
    if (total <= 0)
        return 100;
    // Rounds down and caps: 1 of 3 gives 33, and 5 of 4 gives 125, reported as 100.
    return int32_t(std::min<int64_t>(100, done * 100 / total));
}

bool Control::status(const StatusEvent& event, bool on, const QString& text, int64_t done, int64_t total)
{
    if (!on || !event)
        return false;
    // The handler gets these by reference, so it works on copies; of what it sets, only cancel is
    // read back.
    QString t = text;
    int32_t p = percentOf(done, total);
    bool cancel = false;
    event(t, p, cancel);
    return cancel;
}

bool Control::major(const QString& text, int64_t done, int64_t total)
{
    return status(MajorStatus, majorStatus_, text, done, total);
}

bool Control::minor(const QString& text, int64_t done, int64_t total)
{
    return status(MinorStatus, minorStatus_, text, done, total);
}

int32_t Control::message(int32_t msgId, int32_t mbType, int32_t p1, int32_t p2, const QString& text,
                         const QString& title, int32_t quietAnswer)
{
    if (quiet_)
        return quietAnswer;
    QString sz1 = text, sz2 = title;
    int32_t rc = kShowBox;
    // With the event switched off or no handler set, rc stays at kShowBox and the box still shows;
    // only quiet_ suppresses it.
    if (messages_ && Message)
        Message(msgId, mbType, p1, p2, sz1, sz2, rc);
    if (rc != kShowBox)
        return rc;
    // A handler that changed the text, title or mbType but left rc alone changes the box shown
    // here.
    return rt::MsgBox(sz1, mbType, sz2);
}

} // namespace zipctl
