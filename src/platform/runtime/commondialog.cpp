// The common dialog's file boxes over QFileDialog, behind a replaceable handler.
#include "runtime/commondialog.h"

#include "runtime/filelisting.h"
#include "runtime/form.h"
#include "winapi/vberror.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace rt {

namespace {

// An empty handler means that showBox uses the Qt dialog. The static is made on first use, so it
// is ready whenever a caller asks.
CommonDialogHandler& handlerSlot()
{
    static CommonDialogHandler handler;
    return handler;
}

std::optional<QString> showFileDialog(const CommonDialogCall& call)
{
    QFileDialog dialog(QApplication::activeWindow());
    setUpFileDialog(dialog, call);
    // exec runs its own event loop until the dialog closes, so other events are handled meanwhile.
    // A cancelled box and an accepted one without a file both give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

CommonDialog::CommonDialog(Form& form, Control* container) : Control(form, container) {}

QString CommonDialog::fileTitle() const
{
    return QFileInfo(fileName_).fileName();
}

void CommonDialog::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const CommonDialog&>(other);
    dialogTitle_ = o.dialogTitle_;
    fileName_ = o.fileName_;
    filter_ = o.filter_;
    filterIndex_ = o.filterIndex_;
    flags_ = o.flags_;
    initDir_ = o.initDir_;
    cancelError_ = o.cancelError_;
}

bool CommonDialog::showBox(bool save)
{
    CommonDialogCall call;
    call.save = save;
    call.title = dialogTitle_;
    call.fileName = fileName_;
    call.initDir = initDir_;
    call.filter = filter_;
    call.filterIndex = filterIndex_;
    call.flags = flags_;
    const CommonDialogHandler& handler = handlerSlot();
    const std::optional<QString> chosen = handler ? handler(call) : showFileDialog(call);
    // On cancel fileName_ keeps its earlier value, whether the caller learns of it by the error or
    // by false.
    if (!chosen) {
        if (cancelError_)
            throw winapi::RuntimeError(cdlCancel);
        return false;
    }
    fileName_ = *chosen;
    return true;
}

// Turns VB's description and pattern pairs into Qt name filters: "Text|*.txt;*.log|All|*.*"
// becomes "Text (*.txt *.log)" and "All (*)". A last description without a pattern is dropped, so
// an empty filter gives an empty list.
QStringList nameFiltersFromVb(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // To Qt "*.*" asks for a dot in the name, which would hide files without an extension.
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        out.append(parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return out;
}

void setUpFileDialog(QFileDialog& dialog, const CommonDialogCall& call)
{
    // The proxy model below works only in Qt's own dialog, not in the desktop's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Qt's own dialog texts are translated; its file model's types, sizes and dates are not.
    dialog.setProxyModel(new FileListingModel(&dialog));
    dialog.setWindowTitle(call.title.isEmpty() ? QCoreApplication::translate("QFileDialog", call.save ? "Save As" : "Open")
                                               : call.title);
    dialog.setAcceptMode(call.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open box can insist on an existing file; a save box must accept new names whatever
    // the flag says.
    dialog.setFileMode(!call.save && (call.flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile
                                                                         : QFileDialog::AnyFile);
    // The Qt option is the negative of the VB flag: without the prompt flag, overwriting is not
    // confirmed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(call.flags & cdlOFNOverwritePrompt));
    const QStringList filters = nameFiltersFromVb(call.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1. Of three filters, 2 picks the second, 0 the first and 7 the
        // last. The clamp needs at least one filter, which the test above ensures.
        const int index = std::clamp<int>(call.filterIndex, 1, int(filters.size())) - 1;
        dialog.selectNameFilter(filters.at(index));
    }
    const QFileInfo proposed(call.fileName);
    // initDir wins over the folder of an absolute file name. With no initDir, "/data/a.txt" opens
    // "/data" and proposes "a.txt".
    if (!call.initDir.isEmpty())
        dialog.setDirectory(call.initDir);
    else if (proposed.isAbsolute())
        dialog.setDirectory(proposed.absolutePath());
    if (!call.fileName.isEmpty())
        dialog.selectFile(proposed.isAbsolute() && call.initDir.isEmpty() ? proposed.fileName() : call.fileName);
}

// An empty handler brings the Qt dialog back. The caller keeps the returned one if it means to
// restore it.
CommonDialogHandler setCommonDialogHandler(CommonDialogHandler handler)
{
    CommonDialogHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

ScriptedCommonDialog::ScriptedCommonDialog()
{
    // The handler holds this object's address, so the destructor must take it out of the slot;
    // nested instances have to end in reverse order. Each call is recorded even when the answers
    // have run out, which counts as a cancel.
    previous_ = setCommonDialogHandler([this](const CommonDialogCall& call) -> std::optional<QString> {
        calls_.append(call);
        if (answers_.isEmpty())
            return std::nullopt;
        return answers_.takeFirst();
    });
}

ScriptedCommonDialog::~ScriptedCommonDialog()
{
    setCommonDialogHandler(std::move(previous_));
}

} // namespace rt
