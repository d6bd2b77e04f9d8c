// The Printer object over QPrinter: a sheet surface whose document opens at the first stroke.
#include "printer/printer.h"

#include "winapi/fd.h"
#include "winapi/workfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <utility>

namespace prn {

// The pages of one printer: a QPrinter with a painter kept open from the first stroke to the
// end of the document; its origin is the sheet's corner (the unprintable margins are ours).
class Printer::Sheet : public Surface {
public:
    explicit Sheet(const PrinterDevice& device)
        : qprinter_(QPrinter::HighResolution), margins_(device.unprintableTwips)
    {
        qprinter_.setResolution(device.resolution);
        qprinter_.setFullPage(true);
        if (device.pdf) {
            qprinter_.setOutputFormat(QPrinter::PdfFormat);
            qprinter_.setOutputFileName(device.pdfFile);
        } else {
            qprinter_.setPrinterName(device.deviceName);
        }
        // A printer may take its own resolution when chosen: it is read once it is.
        dpi_ = qprinter_.resolution();
    }

    QPrinter& qprinter() { return qprinter_; }
    bool active() const { return painter_.isActive(); }
    // The sheet's layout goes through here, so that its size in pixels is asked for once and
    // not at every stroke (the printer answers through its engine's properties).
    void setLayout(QPageLayout layout, bool landscape)
    {
        // The layout replaces the printer's: it stays a full page (the margins are ours), which
        // spares the PDF engine a margin look-up at every stroke.
        layout.setMode(QPageLayout::FullPageMode);
        qprinter_.setPageLayout(layout);
        paper_ = qprinter_.pageLayout().fullRectPixels(dpi_).size();
        landscape_ = landscape;
    }

    QPainter& beginPaint() override
    {
        if (!painter_.isActive())
            painter_.begin(&qprinter_);
        return painter_;
    }
    void endPaint() override {}

    void newPage()
    {
        beginPaint();
        qprinter_.newPage();
    }
    void end()
    {
        if (painter_.isActive())
            painter_.end();
    }
    void abort()
    {
        if (!painter_.isActive())
            return;
        qprinter_.abort();
        painter_.end();
    }

    QSizeF paperPixels() const override { return paper_; }
    QRectF drawablePixels() const override
    {
        // A landscape sheet is the portrait one turned anticlockwise: its margins turn too.
        const QMarginsF m = landscape_ ? QMarginsF(margins_.top(), margins_.right(),
                                                   margins_.bottom(), margins_.left())
                                       : margins_;
        const double k = dpi_ / kTwipsPerInch;
        return QRectF(QPointF(0, 0), paperPixels())
            .adjusted(m.left() * k, m.top() * k, -m.right() * k, -m.bottom() * k);
    }
    double dpiX() const override { return dpi_; }
    double dpiY() const override { return dpi_; }
    QPaintDevice* measuringDevice() override { return &qprinter_; }
    bool rasterOps() const override { return false; }

private:
    QPrinter qprinter_;
    QPainter painter_;
    QMarginsF margins_;
    bool landscape_ = false;
    int dpi_ = 0;
    QSizeF paper_;
};

namespace {

QPrinter::PaperSource paperSourceOf(int16_t bin)
{
    if (bin >= 1 && bin <= 11)
        return static_cast<QPrinter::PaperSource>(bin - 1);
    if (bin == 14)
        return QPrinter::Cassette;
    if (bin == 15)
        return QPrinter::FormSource;
    return QPrinter::CustomSource;
}

bool offersPaper(const Capabilities& caps, int16_t code)
{
    if (code == kPaperUser)
        return caps.customSizes;
    return std::any_of(caps.papers.begin(), caps.papers.end(),
                       [code](const PaperFormat& p) { return p.code == code; });
}

// The portrait size in inches of a paper code (code 256 takes the given custom size).
QSizeF portraitInches(const Capabilities& caps, int16_t code, QSizeF custom)
{
    if (code == kPaperUser)
        return custom;
    for (const PaperFormat& p : caps.papers)
        if (p.code == code)
            return QSizeF(p.tenthsOfMm.width() / 254.0, p.tenthsOfMm.height() / 254.0);
    if (const auto known = knownPaper(code))
        return QSizeF(known->tenthsOfMm.width() / 254.0, known->tenthsOfMm.height() / 254.0);
    return custom;
}

} // namespace

Printer::Printer(const PrinterDevice& device)
    : Canvas(nullptr), device_(device), sheet_(std::make_unique<Sheet>(device))
{
    setSurface(sheet_.get());
    if (offersPaper(device_.caps, device_.defaultPaper))
        paperSize_ = device_.defaultPaper;
    else if (!device_.caps.papers.isEmpty())
        paperSize_ = device_.caps.papers.first().code;
    const bool binOffered = std::any_of(device_.caps.bins.begin(), device_.caps.bins.end(),
                                        [&](const PaperBinInfo& b) {
                                            return b.number == device_.defaultBin;
                                        });
    paperBin_ = binOffered || device_.caps.bins.isEmpty() ? device_.defaultBin
                                                          : device_.caps.bins.first().number;
    applyLayout();
}

Printer::~Printer()
{
    EndDoc();
    setSurface(nullptr);
}

void Printer::applyLayout()
{
    const QSizeF inches = portraitInches(device_.caps, paperSize_, customInches_);
    const QPageSize size = paperSize_ == kPaperUser || QPageSize::id(paperSize_) == QPageSize::Custom
                               ? QPageSize(inches, QPageSize::Inch, QString(),
                                           QPageSize::ExactMatch)
                               : QPageSize(QPageSize::id(paperSize_));
    const auto orientation = orientation_ == vbPRORLandscape ? QPageLayout::Landscape
                                                            : QPageLayout::Portrait;
    sheet_->setLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)),
                      orientation_ == vbPRORLandscape);
    if (!sheet_->active())
        applyJobSettings();
}

// Copies, sides and bin belong to the whole document: they are handed over when one starts.
void Printer::applyJobSettings()
{
    QPrinter& q = sheet_->qprinter();
    q.setCopyCount(copies_);
    q.setDuplex(duplex_ == vbPRDPHorizontal ? QPrinter::DuplexLongSide
                : duplex_ == vbPRDPVertical ? QPrinter::DuplexShortSide
                                            : QPrinter::DuplexNone);
    q.setPaperSource(paperSourceOf(paperBin_));
}

bool Printer::setOrientation(int16_t orientation)
{
    if (orientation != vbPRORPortrait && orientation != vbPRORLandscape)
        return false;
    orientation_ = orientation;
    applyLayout();
    return true;
}

bool Printer::setPaperSize(int16_t code)
{
    if (!offersPaper(device_.caps, code))
        return false;
    paperSize_ = code;
    applyLayout();
    return true;
}

bool Printer::setPaperBin(int16_t bin)
{
    const bool offered = std::any_of(device_.caps.bins.begin(), device_.caps.bins.end(),
                                     [bin](const PaperBinInfo& b) { return b.number == bin; });
    if (!offered)
        return false;
    paperBin_ = bin;
    applyLayout();
    return true;
}

bool Printer::setDuplex(int16_t mode)
{
    if (mode != vbPRDPSimplex && !(device_.caps.duplex && (mode == vbPRDPHorizontal
                                                           || mode == vbPRDPVertical)))
        return false;
    duplex_ = mode;
    applyLayout();
    return true;
}

void Printer::setCopies(int16_t copies)
{
    const int highest = std::max<int32_t>(1, device_.caps.maxCopies);
    copies_ = static_cast<int16_t>(std::clamp<int>(copies, 1, std::min(highest, 32767)));
    applyLayout();
}

bool Printer::setWidth(double twips)
{
    if (!device_.caps.customSizes || !(twips > 0.0))
        return false;
    QSizeF inches = portraitInches(device_.caps, paperSize_, customInches_);
    (orientation_ == vbPRORLandscape ? inches.rheight() : inches.rwidth()) = twips / kTwipsPerInch;
    customInches_ = inches;
    paperSize_ = kPaperUser;
    applyLayout();
    return true;
}

bool Printer::setHeight(double twips)
{
    if (!device_.caps.customSizes || !(twips > 0.0))
        return false;
    QSizeF inches = portraitInches(device_.caps, paperSize_, customInches_);
    (orientation_ == vbPRORLandscape ? inches.rwidth() : inches.rheight()) = twips / kTwipsPerInch;
    customInches_ = inches;
    paperSize_ = kPaperUser;
    applyLayout();
    return true;
}

bool Printer::printing() const { return sheet_->active(); }

void Printer::aboutToDraw()
{
    const bool turns = !sheet_->active() || pendingPages_ > 0;
    if (!sheet_->active()) {
        applyJobSettings();
        openDocumentFile();
        sheet_->beginPaint();
    }
    for (; pendingPages_ > 0; --pendingPages_)
        sheet_->newPage();
    // The PDF engine writes its file as it begins and turns a sheet, and only then.
    if (turns && work_)
        work_->noteWritten();
}

// The sheet is turned only when something is drawn on the next one, so that EndDoc right
// after NewPage sends no blank sheet; two NewPage in a row still leave a blank one.
void Printer::NewPage()
{
    aboutToDraw();
    ++pendingPages_;
    ++page_;
    setCurrentX(ScaleLeft());
    setCurrentY(ScaleTop());
}

void Printer::EndDoc()
{
    const bool wasPrinting = sheet_->active();
    pendingPages_ = 0;
    sheet_->end();
    page_ = 1;
    if (const QString named = closeDocumentFile(wasPrinting); !named.isEmpty())
        writtenFile_ = named;
}

void Printer::KillDoc()
{
    const bool wasPrinting = sheet_->active();
    const bool direct = !work_;
    const QString named = documentFile_;
    pendingPages_ = 0;
    sheet_->abort();
    closeDocumentFile(false);
    // Written under its name, without a work file: what was written of it goes.
    if (wasPrinting && device_.pdf && direct)
        QFile::remove(named.isEmpty() ? device_.pdfFile : named);
    page_ = 1;
}

void Printer::setOutputFileName(const QString& path)
{
    device_.pdfFile = path;
    if (device_.pdf && !sheet_->active())
        sheet_->qprinter().setOutputFileName(path);
}

void Printer::setOutputFolder(const QString& folder)
{
    device_.pdfFolder = folder;
}

QString Printer::takeWrittenFile()
{
    return std::exchange(writtenFile_, QString());
}

namespace {

// The first of "<stem>.pdf", "<stem>-2.pdf"... that `take` takes (false, errno EEXIST, when
// another file has it); the name tried last when it failed otherwise.
QString takeFreeName(const QString& stem, const std::function<bool(const QString&)>& take)
{
    for (int n = 1;; ++n) {
        const QString path = stem + (n == 1 ? QString() : u'-' + QString::number(n)) + QStringLiteral(".pdf");
        if (take(path) || errno != EEXIST)
            return path;
    }
}

} // namespace

void removeDeadPdfWorkFiles(const QString& folder)
{
    winapi::removeDeadWorkFilesIn(folder, kPdfWorkMark);
}

void Printer::openDocumentFile()
{
    closeDocumentFile(false);
    if (!device_.pdf)
        return;
    QString stem;
    if (device_.pdfFile.isEmpty()) {
        const QDir folder(device_.pdfFolder.isEmpty() ? defaultPdfFolder() : device_.pdfFolder);
        folder.mkpath(QStringLiteral("."));
        stem = folder.filePath(QStringLiteral("VORA-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    } else {
        winapi::removeDeadWorkFiles(winapi::finalPath(device_.pdfFile), kPdfWorkMark);
    }
    const QString target = stem.isEmpty() ? winapi::finalPath(device_.pdfFile) : stem + QStringLiteral(".pdf");
    auto work = std::make_unique<winapi::WorkFile>(target, kPdfWorkMark);
    if (work->ok()) {
        documentStem_ = stem;
        work_ = std::move(work);
        sheet_->qprinter().setOutputFileName(QFile::decodeName(work_->name()));
        return;
    }
    // No work file (a file system without locks; no right or no room, which the document then
    // tells when it opens its file): the document is written under its name, taken by making
    // its file when named here, as other programs may be naming theirs in the same second.
    QString path = device_.pdfFile;
    if (!stem.isEmpty()) {
        path = takeFreeName(stem, [](const QString& p) {
            return winapi::Fd(::open(QFile::encodeName(p).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)).ok();
        });
        documentFile_ = path;
    }
    sheet_->qprinter().setOutputFileName(path);
}

QString Printer::closeDocumentFile(bool whole)
{
    const std::unique_ptr<winapi::WorkFile> work = std::move(work_);
    const QString stem = std::exchange(documentStem_, QString());
    const QString direct = std::exchange(documentFile_, QString());
    if (!work)
        return whole ? direct : QString();
    if (!whole)
        return {};   // the work file goes with its object
    if (stem.isEmpty()) {
        work->rename();
        return {};
    }
    // A name is taken only while free: another program may have ended a document of the same
    // second meanwhile.
    return takeFreeName(stem, [&work](const QString& p) { return work->renameAs(p); });
}

// --- The current printer -------------------------------------------------------------------

namespace detail {
Printer* currentPrinter = nullptr;
} // namespace detail

namespace {

std::unique_ptr<Printer>& current()
{
    static std::unique_ptr<Printer> object;
    return object;
}

// The pointer printer() reads turns to the new printer before the old one is ended.
void replaceCurrent(std::unique_ptr<Printer> object)
{
    detail::currentPrinter = object.get();
    current() = std::move(object);
}

PrinterDevice defaultDevice()
{
    const int index = defaultPrinterIndex();
    return index >= 0 ? Printers()[index] : pdfPrinter();
}

} // namespace

namespace detail {
void collectionChanged()
{
    if (current() && findPrinter(current()->DeviceName()) < 0)
        replaceCurrent(std::make_unique<Printer>(defaultDevice()));
}

Printer& firstPrinter()
{
    if (!current())
        replaceCurrent(std::make_unique<Printer>(defaultDevice()));
    return *current();
}
} // namespace detail

bool setPrinter(int index)
{
    if (index < 0 || index >= Printers().size())
        return false;
    replaceCurrent(std::make_unique<Printer>(Printers()[index]));
    return true;
}

} // namespace prn
