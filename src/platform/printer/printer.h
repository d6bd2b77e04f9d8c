// The Printer object: the drawing vocabulary of Canvas on the pages of the current printer of
// the collection (printers.h), over QPrinter and QPainter. A document starts with the first
// drawing or NewPage and reaches the printer (or its PDF file) at EndDoc; KillDoc abandons it.
//
// Coordinates start at the corner of the printable area; Width and Height are the whole sheet
// in twips, ScaleWidth and ScaleHeight the printable area in the current scale.
// Property setters answer false where the original raised "invalid property value": a paper
// size, bin or two-sided mode the printer does not offer, an unknown orientation. Copies are
// held to what the printer can make (1 to its highest number). Orientation and paper size set
// during a document apply from its next page; copies, sides and bin from the next document.
// TrackDefault is only kept: the collection does not follow the system while a program runs.
// Left out: hDC (the device-level calls are Canvas members), ColorMode, PrintQuality, Zoom.
//
// A PDF document is written under a work name beside its file (winapi::WorkFile, recorded as
// this program's own) and takes its file's name only once whole, at EndDoc: a program killed in
// the middle of one leaves no cut PDF under the name, and the next start removes the work file
// (removeDeadPdfWorkFiles).
#pragma once

#include "printer/canvas.h"
#include "printer/printers.h"

#include <QStringView>

#include <memory>

namespace winapi {
class WorkFile;
}

namespace prn {

// The mark of a PDF document's work file: "<file>.printing-XXXXXX".
inline constexpr QStringView kPdfWorkMark = u".printing-";

// Removes the work files of PDF documents of `folder` that this user's killed programs left.
void removeDeadPdfWorkFiles(const QString& folder);

enum OrientationValue : int16_t { vbPRORPortrait = 1, vbPRORLandscape = 2 };
enum DuplexValue : int16_t { vbPRDPSimplex = 1, vbPRDPHorizontal = 2, vbPRDPVertical = 3 };

class Printer : public Canvas {
public:
    explicit Printer(const PrinterDevice& device);
    ~Printer() override; // a document still open is ended, as at the program's end
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    QString DeviceName() const { return device_.deviceName; }
    QString Port() const { return device_.port; }
    QString DriverName() const { return device_.driverName; }
    const PrinterDevice& device() const { return device_; }

    int16_t Orientation() const { return orientation_; }
    bool setOrientation(int16_t orientation);
    int16_t PaperSize() const { return paperSize_; }
    bool setPaperSize(int16_t code);
    int16_t PaperBin() const { return paperBin_; }
    bool setPaperBin(int16_t bin);
    int16_t Duplex() const { return duplex_; }
    bool setDuplex(int16_t mode);
    int16_t Copies() const { return copies_; }
    void setCopies(int16_t copies);
    bool TrackDefault() const { return trackDefault_; }
    void setTrackDefault(bool on) { trackDefault_ = on; }
    // A sheet of a size of its own, in twips along the current orientation (paper code 256);
    // false when the printer takes no such size.
    bool setWidth(double twips);
    bool setHeight(double twips);

    // The page being composed, from 1.
    int32_t Page() const { return page_; }
    void NewPage();
    void EndDoc();
    void KillDoc();
    // A document has been started and not yet ended.
    bool printing() const;

    // The PDF file of a PDF printer (the setting of the PDF printer driver); empty: a new file
    // of the output folder for each document (printers.h).
    QString outputFileName() const { return device_.pdfFile; }
    void setOutputFileName(const QString& path);
    QString outputFolder() const { return device_.pdfFolder; }
    void setOutputFolder(const QString& folder);
    // The new file of the last document a PDF printer ended, given once (then empty): where
    // a document went when no file was named for it.
    QString takeWrittenFile();

protected:
    void aboutToDraw() override;

private:
    class Sheet;
    void applyLayout();
    // Opens the work file of a PDF document about to start, and names the document's file
    // when the printer names none.
    void openDocumentFile();
    // Gives a `whole` document its file's name, else drops it; the file named here, or empty.
    QString closeDocumentFile(bool whole);
    void applyJobSettings();

    PrinterDevice device_;
    std::unique_ptr<Sheet> sheet_;
    int16_t orientation_ = vbPRORPortrait;
    int16_t paperSize_ = 1;
    QSizeF customInches_{8.5, 11.0}; // portrait size of code 256
    int16_t paperBin_ = 7;
    int16_t duplex_ = vbPRDPSimplex;
    int16_t copies_ = 1;
    bool trackDefault_ = true;
    int32_t page_ = 1;
    int32_t pendingPages_ = 0; // NewPage calls whose sheet is not turned yet
    std::unique_ptr<winapi::WorkFile> work_;   // the PDF document being written
    QString documentStem_;     // its file without ".pdf" when named here, else empty
    QString documentFile_;     // the file named here and written directly, without a work file
    QString writtenFile_;
};

namespace detail {
// The current printer once made; every stroke of a print job asks for it.
extern Printer* currentPrinter;
Printer& firstPrinter();
} // namespace detail

// The current printer (VB's Printer), on the default device of the collection until set.
inline Printer& printer()
{
    return detail::currentPrinter != nullptr ? *detail::currentPrinter : detail::firstPrinter();
}
// Makes device `index` of the collection the current printer (Set Printer = Printers(i)),
// with that device's defaults; false for an index outside the collection.
bool setPrinter(int index);

} // namespace prn
