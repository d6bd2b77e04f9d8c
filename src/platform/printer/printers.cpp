// The printers collection: this machine's queues and the PDF printer, replaceable as a whole.
#include "printer/printers.h"

#include "printer/cupsslots.h"
#include "winapi/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QPageSize>
#include <QPrinterInfo>
#include <cmath>

namespace prn {

namespace detail {
void collectionChanged(); // printer.cpp keeps the Printer object in step with the collection
}

namespace {

// The first call, from whichever function makes it, asks the system for its queues; later calls
// return the same list, which changes only when setPrinters assigns to it. systemPrinters must
// therefore not call back into this function while the list is being made.
QList<PrinterDevice>& collection()
{
    static QList<PrinterDevice> devices = systemPrinters();
    return devices;
}

constexpr double kQuarterInchTwips = 360.0;
constexpr int16_t kAutomaticBin = 7;   // DMBIN_AUTO

// The automatic bin's name is Qt's, given in the program's language when it is read: the
// collection is made once, perhaps before the program chose its language.
PaperBinInfo automaticBin()
{
    return PaperBinInfo{kAutomaticBin, QStringLiteral("Automatic")};
}

// Works on its own copy, so the stored list keeps the untranslated name and a later change of
// language still takes effect. Both number and name must match: a slot numbered 7 that the PPD
// calls something else keeps the PPD's text.
Capabilities inProgramLanguage(Capabilities caps)
{
    for (PaperBinInfo& bin : caps.bins)
        if (bin.number == kAutomaticBin && bin.name == automaticBin().name)
            bin.name = QCoreApplication::translate("QPrintDialog", "Automatic");
    return caps;
}

QSize tenthsOfMm(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QSize(static_cast<int>(std::lround(mm.width() * 10)),
                 static_cast<int>(std::lround(mm.height() * 10)));
}

PaperFormat formatOf(const QPageSize& size, int16_t code)
{
    return PaperFormat{code, size.name(), tenthsOfMm(size)};
}

} // namespace

// Only codes below kPaperUser can name a standard size; those Qt has no page size for come back as
// Custom and give nothing.
std::optional<PaperFormat> knownPaper(int16_t code)
{
    if (code <= 0 || code >= kPaperUser)
        return std::nullopt;
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (id == QPageSize::Custom)
        return std::nullopt;
    return formatOf(QPageSize(id), code);
}

PrinterDevice pdfPrinter()
{
    PrinterDevice device;
    device.deviceName = kPdfPrinterName;
    device.port = QStringLiteral("FILE:");
    device.driverName = QStringLiteral("PDF");
    device.caps.maxCopies = 1;
    // The result is dereferenced untested, so a code added here must be one that knownPaper
    // resolves.
    for (const int16_t code : {int16_t(1), int16_t(5), int16_t(7), int16_t(3), int16_t(9),
                               int16_t(8), int16_t(11)})
        device.caps.papers.append(*knownPaper(code));
    device.caps.bins = {automaticBin()};
    device.caps.duplex = false;
    // Lets Printer accept kPaperUser as a paper size, and any positive width or height.
    device.caps.customSizes = true;
    device.unprintableTwips = QMarginsF(kQuarterInchTwips, kQuarterInchTwips,
                                        kQuarterInchTwips, kQuarterInchTwips);
    device.pdf = true;
    device.pdfFolder = defaultPdfFolder();
    return device;
}

QString defaultPdfFolder()
{
    return winapi::documentsDirectory() + QStringLiteral("/VORA/Impressions");
}

QList<PrinterDevice> systemPrinters()
{
    QList<PrinterDevice> devices;
    const QList<QPrinterInfo> queues = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo& info : queues) {
        PrinterDevice device;
        device.deviceName = info.printerName();
        device.port = info.location();
        device.driverName = info.makeAndModel();
        device.caps.maxCopies = 999;
        // Sizes without a Windows number are numbered per queue. The counter is raised before use,
        // so the first gets 257 and kPaperUser itself stays free for the custom size.
        int16_t ownCode = kPaperUser;
        const QList<QPageSize> sizes = info.supportedPageSizes();
        for (const QPageSize& size : sizes) {
            const int windowsId = size.windowsId();
            const auto code = static_cast<int16_t>(windowsId > 0 && windowsId < kPaperUser
                                                       ? windowsId : ++ownCode);
            device.caps.papers.append(formatOf(size, code));
        }
        device.caps.bins = inputSlots(device.deviceName);
        // A queue without input slots still gets one bin, which also makes the first() below
        // valid.
        if (device.caps.bins.isEmpty())
            device.caps.bins = {automaticBin()};
        device.defaultBin = device.caps.bins.first().number;
        const QList<QPrinter::DuplexMode> duplex = info.supportedDuplexModes();
        device.caps.duplex = duplex.contains(QPrinter::DuplexLongSide)
                             || duplex.contains(QPrinter::DuplexShortSide);
        device.caps.customSizes = info.supportsCustomPageSizes();
        // A default size without a Windows number falls back to code 1, as its own number from the
        // loop above is not looked up. Printer's constructor takes the first paper offered if the
        // queue lacks that code.
        const int defaultId = info.defaultPageSize().windowsId();
        device.defaultPaper = static_cast<int16_t>(defaultId > 0 && defaultId < kPaperUser
                                                       ? defaultId : 1);
        device.unprintableTwips = QMarginsF(kQuarterInchTwips, kQuarterInchTwips,
                                            kQuarterInchTwips, kQuarterInchTwips);
        device.pdf = false;
        devices.append(device);
    }
    // Added after the queues, so the list made here has at least this entry even on a machine
    // without printers.
    devices.append(pdfPrinter());
    return devices;
}

// This is the live list, not a copy: references to its elements do not outlast a call to
// setPrinters.
const QList<PrinterDevice>& Printers() { return collection(); }

void setPrinters(const QList<PrinterDevice>& devices)
{
    // The list must be replaced first, because collectionChanged looks the current printer up in
    // it by name. If the name is gone, a Printer on the default device takes over; if it is still
    // there, the current Printer stays, with the device data it was built from.
    collection() = devices;
    detail::collectionChanged();
}

// The match is exact, case included, and the first of several equal names wins.
int findPrinter(const QString& deviceName)
{
    const QList<PrinterDevice>& devices = collection();
    for (qsizetype i = 0; i < devices.size(); ++i)
        if (devices[i].deviceName == deviceName)
            return static_cast<int>(i);
    return -1;
}

// Tries the system's default, then the PDF printer, then the first entry; -1 is left for an empty
// collection, in which case printer.cpp builds its Printer from pdfPrinter() directly.
int defaultPrinterIndex()
{
    const int system = findPrinter(QPrinterInfo::defaultPrinterName());
    if (system >= 0)
        return system;
    const int pdf = findPrinter(kPdfPrinterName);
    return pdf >= 0 ? pdf : (collection().isEmpty() ? -1 : 0);
}

std::optional<Capabilities> deviceCapabilities(const QString& deviceName)
{
    const int index = findPrinter(deviceName);
    if (index < 0)
        return std::nullopt;
    return inProgramLanguage(collection()[index].caps);
}

// Gives numbers only: the paper and bin queries all answer with a count, and the entries
// themselves come from deviceCapabilities. An unknown device and an unhandled capability both give
// -1, whereas 0 is a real answer, such as no two-sided printing.
int32_t DeviceCapabilities(const QString& deviceName, int16_t capability)
{
    const auto caps = deviceCapabilities(deviceName);
    if (!caps)
        return -1;
    switch (capability) {
    case DC_COPIES: return caps->maxCopies;
    case DC_DUPLEX: return caps->duplex ? 1 : 0;
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES: return static_cast<int32_t>(caps->papers.size());
    case DC_BINS:
    case DC_BINNAMES: return static_cast<int32_t>(caps->bins.size());
    default: return -1;
    }
}

} // namespace prn
