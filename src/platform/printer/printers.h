// The printers collection and what each printer can do: the devices the Printer object can be
// set to, with the capabilities that the print dialog asked of the spooler (highest number of
// copies, paper formats with their codes, names and sizes, paper bins, two-sided printing).
//
// The collection holds this machine's print queues (from QPrinterInfo, their paper bins from
// the input slots of their CUPS PPD, one automatic bin where it lists none) and always one PDF
// printer, named kPdfPrinterName, that writes its documents to a PDF file; it stands in for
// the optional PDF printer driver. A host or a test may replace the whole collection.
// Paper codes are the Windows paper numbers (1 letter, 5 legal, 9 A4 ...; 256 a size of its
// own); bin numbers are the Windows bin numbers (7 automatic ...).
#pragma once

#include <QList>
#include <QMarginsF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

namespace prn {

inline const QString kPdfPrinterName = QStringLiteral("Win2PDF");
constexpr int16_t kPaperUser = 256;

struct PaperFormat {
    int16_t code = 0;
    QString name;
    QSize tenthsOfMm; // width and height, portrait
};

struct PaperBinInfo {
    int16_t number = 0;
    QString name;
};

struct Capabilities {
    int32_t maxCopies = 1;
    QList<PaperFormat> papers;
    QList<PaperBinInfo> bins;
    bool duplex = false;       // prints on both sides
    bool customSizes = false;  // accepts paper code 256 with a size of its own
};

struct PrinterDevice {
    QString deviceName;
    QString port;
    QString driverName;
    Capabilities caps;
    QMarginsF unprintableTwips; // left, top, right, bottom of a portrait sheet
    int resolution = 600;       // dots per inch
    int16_t defaultPaper = 1;
    int16_t defaultBin = 7;
    // True: documents go to the PDF file pdfFile; false: to the print queue deviceName.
    // With no pdfFile, each document goes to a new file of pdfFolder, named for the time it
    // starts ("VORA-yyyyMMdd-hhmmss.pdf", "-2", "-3" ... added when that name is taken), so
    // that no document replaces another.
    bool pdf = true;
    QString pdfFile;
    QString pdfFolder;
};

// The collection, in order; Count is its size.
const QList<PrinterDevice>& Printers();
// Replaces the collection (a host's own list, or the fake printers of a test); the Printer
// object moves to the first device when its own is not in the new list.
void setPrinters(const QList<PrinterDevice>& devices);
// The collection of this machine: its print queues, then the PDF printer.
QList<PrinterDevice> systemPrinters();
// The PDF printer as the collection holds it by default: a new file for each document, in
// defaultPdfFolder().
PrinterDevice pdfPrinter();
// "VORA/Impressions" of the user's documents folder (winapi::documentsDirectory).
QString defaultPdfFolder();
// Index of the device of that name in the collection, or -1.
int findPrinter(const QString& deviceName);
// Index of the system's default printer in the collection (the PDF printer when none).
int defaultPrinterIndex();

// The spooler's capability numbers, and what the first call without output answers: a count
// (copies: the highest number; duplex: 1 or 0), or -1 when no such printer or capability.
enum DeviceCapability : int16_t {
    DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_BINS = 6, DC_DUPLEX = 7, DC_BINNAMES = 12,
    DC_PAPERNAMES = 16, DC_COPIES = 18,
};
int32_t DeviceCapabilities(const QString& deviceName, int16_t capability);
// The capabilities of a named printer.
std::optional<Capabilities> deviceCapabilities(const QString& deviceName);

// The paper format of a code in the table of known sizes (name and size), if known.
std::optional<PaperFormat> knownPaper(int16_t code);

} // namespace prn
