// The commands of the print file: one table for the writer and the replay. A record begins
// with its command's two-digit code ("00" to "38"); 01, 02, 05 and 13 were never used.
#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

namespace vora {

enum class Commande : uint8_t {
    Entete = 0,
    ScaleWidth = 3,
    ScaleHeight = 4,
    Copies = 6,
    CurrentX = 7,
    CurrentY = 8,
    DrawMode = 9,
    DrawStyle = 10,
    DrawWidth = 11,
    FillStyle = 12,
    Width = 14,
    Height = 15,
    Orientation = 16,
    PaperSize = 17,
    Duplex = 18,
    FillColor = 19,
    ForeColor = 20,
    EndDoc = 21,
    ImprimeTexte = 22,
    NewPage = 23,
    FontSize = 24,
    FontBold = 25,
    FontItalic = 26,
    FontUnderline = 27,
    FontStrikethru = 28,
    InitFontName = 29,
    FontTransparent = 30,
    Cercle = 31,
    Ligne = 32,
    ImprimerImage = 33,
    ImprimerTexteRTF = 34,
    ChargerImage = 35,
    RectangleArrondi = 36,
    ImprimeTexteVertical = 37,
    Cercle2 = 38,
};

// The code a record of the command begins with ("07").
const char* codeCommande(Commande commande);
// The command a record's code names; none for a code outside the table (two digits only).
std::optional<Commande> commandeDuCode(QStringView code);

} // namespace vora
