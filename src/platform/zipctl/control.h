// What the zip control and the unzip control share: the archive, the quiet and event
// switches, ErrorCode, and the three events.
//
// Events are plain call-backs run on the caller's thread while an action runs:
// - MajorStatus(text, percentage, cancel&): the whole action's progress; the text is the
//   archive's file name.
// - MinorStatus(text, percentage, cancel&): the current item's progress; the zip control
//   gives the entry's name ("Deleting: " and the name in a delete), the unzip control
//   "Extracting: " and the entry's name.
//   Setting cancel in either stops the action at once.
// - Message(MsgID, mbType, p1, p2, sz1, sz2, rc): a message the control is about to show:
//   sz1 its text, sz2 its title, mbType the message box's buttons and icon. rc comes in as
//   kShowBox; a handler that leaves it so lets the control show the box (through the run
//   time's message box) and take its answer; any other value is taken as the answer and no
//   box shows (0: none needed). MsgID 11 is an error, p1 its code (errors.h); MsgID 8 is
//   the unzip control's overwrite question.
// With QuietFlag set no Message is raised and nothing shows: questions take their default.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace zipctl {

using StatusEvent = std::function<void(QString& text, int32_t& percentage, bool& cancel)>;
using MessageEvent = std::function<void(int32_t& MsgID, int32_t& mbType, int32_t& p1, int32_t& p2, QString& sz1,
                                        QString& sz2, int32_t& rc)>;

enum MessageId : int32_t { msgQuestion = 8, msgError = 11 };
constexpr int32_t kShowBox = -1;

class Control {
public:
    Control() = default;
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& ZIPFile() const { return zipFile_; }
    void setZIPFile(const QString& path) { zipFile_ = path; }
    bool QuietFlag() const { return quiet_; }
    void setQuietFlag(bool on) { quiet_ = on; }
    bool RecurseFlag() const { return recurse_; }
    void setRecurseFlag(bool on) { recurse_ = on; }
    bool NoDirectoryNamesFlag() const { return noDirectoryNames_; }
    void setNoDirectoryNamesFlag(bool on) { noDirectoryNames_ = on; }
    bool MajorStatusFlag() const { return majorStatus_; }
    void setMajorStatusFlag(bool on) { majorStatus_ = on; }
    bool MinorStatusFlag() const { return minorStatus_; }
    void setMinorStatusFlag(bool on) { minorStatus_ = on; }
    bool MessageCallbackFlag() const { return messages_; }
    void setMessageCallbackFlag(bool on) { messages_ = on; }

    // 0 when the last action succeeded.
    int16_t ErrorCode() const { return errorCode_; }
    void setErrorCode(int16_t code) { errorCode_ = code; }

    StatusEvent MajorStatus;
    StatusEvent MinorStatus;
    MessageEvent Message;

protected:
    // Raise the status events (when switched on); true when the handler asked to cancel.
    bool major(const QString& text, int64_t done, int64_t total);
    bool minor(const QString& text, int64_t done, int64_t total);
    // Raises Message (unless quiet or switched off) and shows the box when the handler left
    // rc at kShowBox; the answer, or `quietAnswer` when nothing was asked.
    int32_t message(int32_t msgId, int32_t mbType, int32_t p1, int32_t p2, const QString& text,
                    const QString& title, int32_t quietAnswer);

private:
    bool status(const StatusEvent& event, bool on, const QString& text, int64_t done, int64_t total);

    QString zipFile_;
    bool quiet_ = false;
    bool recurse_ = false;
    bool noDirectoryNames_ = false;
    bool majorStatus_ = false;
    bool minorStatus_ = false;
    bool messages_ = false;
    int16_t errorCode_ = 0;
};

// Whole percentage of done over total (100 for an empty total).
int32_t percentOf(int64_t done, int64_t total);

} // namespace zipctl
