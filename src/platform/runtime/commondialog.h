// CommonDialog: the common dialog control's file open and save boxes. It has no window of
// its own; ShowOpen and ShowSave show a file dialog modally and leave the choice in FileName.
//
// Filters are written as VB writes them, "Text|*.txt|All|*.*": description and pattern in
// turns, patterns separated by ";". "*.*" means every file, as it does on Windows.
// Flags are VB's cdlOFN values; the ones that change anything here are OverwritePrompt,
// PathMustExist and FileMustExist (the others are kept for the code that reads them back).
// With CancelError a cancelled box raises the run time's error 32755 (cdlCancel) as
// winapi::RuntimeError; without it a cancel leaves FileName as it was.
//
// Every box goes through one replaceable handler: the Qt file dialog (never the desktop's
// native one, so that a test can drive it), or a scripted handler in tests
// (ScriptedCommonDialog) that records each box and gives queued answers.
// Left out: the colour, font, printer and help boxes, multiple selection, hooks.
#pragma once

#include "runtime/control.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;

namespace rt {

enum CommonDialogFlags : int32_t {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNShareAware = 0x4000,
};

// The run-time error number of a cancelled box with CancelError.
constexpr int32_t cdlCancel = 32755;

// One box as the handler sees it.
struct CommonDialogCall {
    bool save = false;
    QString title;
    QString fileName;
    QString initDir;
    QString filter;
    int16_t filterIndex = 1;
    int32_t flags = 0;
};

// The handler's answer: the chosen path, or nothing for a cancel.
using CommonDialogHandler = std::function<std::optional<QString>(const CommonDialogCall&)>;

class CommonDialog : public Control {
    Q_OBJECT

public:
    CommonDialog(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("CommonDialog"); }
    bool hasTabIndex() const override { return false; }

    QString dialogTitle() const { return dialogTitle_; }
    void setDialogTitle(const QString& title) { dialogTitle_ = title; }
    // The full path of the chosen file (also the name proposed when the box opens).
    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    // The name part of FileName.
    QString fileTitle() const;
    QString filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; }
    // The filter chosen when the box opens, 1 for the first.
    int16_t filterIndex() const { return filterIndex_; }
    void setFilterIndex(int16_t index) { filterIndex_ = index; }
    int32_t flags() const { return flags_; }
    void setFlags(int32_t flags) { flags_ = flags; }
    QString initDir() const { return initDir_; }
    void setInitDir(const QString& dir) { initDir_ = dir; }
    bool cancelError() const { return cancelError_; }
    void setCancelError(bool on) { cancelError_ = on; }

    // Show the box and wait for it. True when a file was chosen; false on a cancel without
    // CancelError. Throws winapi::RuntimeError(cdlCancel) on a cancel with CancelError.
    bool showOpen() { return showBox(false); }
    bool showSave() { return showBox(true); }

protected:
    bool takesFocus() const override { return false; }
    void copyFrom(const Control& other) override;

private:
    bool showBox(bool save);

    QString dialogTitle_;
    QString fileName_;
    QString filter_;
    int16_t filterIndex_ = 1;
    int32_t flags_ = 0;
    QString initDir_;
    bool cancelError_ = false;
};

// VB's filter text as Qt name filters: "Text|*.txt|All|*.*" gives "Text (*.txt)" and
// "All (*)".
QStringList nameFiltersFromVb(const QString& filter);

// Installs a handler (an empty one restores the Qt dialog); returns the previous one.
CommonDialogHandler setCommonDialogHandler(CommonDialogHandler handler);

// The Qt dialog the run time shows for a box, set up but not shown (for tests that drive
// the real dialog, and for the default handler).
void setUpFileDialog(QFileDialog& dialog, const CommonDialogCall& call);

// For tests: records every box while alive; answers from the queue (a path, or nothing for
// a cancel); an empty queue cancels.
class ScriptedCommonDialog {
public:
    ScriptedCommonDialog();
    ~ScriptedCommonDialog();
    ScriptedCommonDialog(const ScriptedCommonDialog&) = delete;
    ScriptedCommonDialog& operator=(const ScriptedCommonDialog&) = delete;

    void queue(std::optional<QString> answer) { answers_.append(std::move(answer)); }
    const QList<CommonDialogCall>& calls() const { return calls_; }

private:
    QList<CommonDialogCall> calls_;
    QList<std::optional<QString>> answers_;
    CommonDialogHandler previous_;
};

} // namespace rt
