// The paper bins of a CUPS queue: each PPD input slot keyword as its Windows bin number, and
// the collection of a machine without print queues.
#include "printer/cupsslots.h"
#include "printer/printers.h"

#include <gtest/gtest.h>

TEST(CupsSlots, KeywordsTakeTheBinNumberOfTheirKindAndOwnSlotsNumbersFrom257)
{
    struct Cas {
        const char* mot;
        int rang;
        int16_t numero;
    };
    const Cas cas[] = {
        {"Auto", 0, 7},        {"AutoSelect", 0, 7},   {"Default", 0, 7},      {"Manual", 0, 4},
        {"ManualFeed", 0, 4},  {"Upper", 0, 1},        {"Tray1", 0, 1},        {"Lower", 0, 2},
        {"Tray2", 0, 2},       {"Middle", 0, 3},       {"Envelope", 0, 5},     {"LargeCapacity", 0, 11},
        {"Cassette", 0, 14},   {"Tray3", 0, 257},      {"PhotoTray", 1, 258},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(prn::binNumberOf(QString::fromLatin1(c.mot), c.rang), c.numero) << c.mot;
}

TEST(CupsSlots, AQueueThatDoesNotExistHasNoSlots)
{
    EXPECT_TRUE(prn::inputSlots(QStringLiteral("vora-no-such-queue")).isEmpty());
}

TEST(CupsSlots, EveryQueueHasABinAndThePdfPrinterIsAlwaysThere)
{
    const QList<prn::PrinterDevice> devices = prn::systemPrinters();
    ASSERT_FALSE(devices.isEmpty());
    EXPECT_EQ(devices.last().deviceName, prn::kPdfPrinterName);
    for (const prn::PrinterDevice& d : devices)
        EXPECT_FALSE(d.caps.bins.isEmpty()) << d.deviceName.toStdString();
}
