// The print file's command table: each command's code is its number on two digits.
#include "print/commandes.h"

namespace vora {

namespace {

// Every command, so that a code that names none is refused.
constexpr Commande kCommandes[] = {
    Commande::Entete, Commande::ScaleWidth, Commande::ScaleHeight, Commande::Copies,
    Commande::CurrentX, Commande::CurrentY, Commande::DrawMode, Commande::DrawStyle,
    Commande::DrawWidth, Commande::FillStyle, Commande::Width, Commande::Height,
    Commande::Orientation, Commande::PaperSize, Commande::Duplex, Commande::FillColor,
    Commande::ForeColor, Commande::EndDoc, Commande::ImprimeTexte, Commande::NewPage,
    Commande::FontSize, Commande::FontBold, Commande::FontItalic, Commande::FontUnderline,
    Commande::FontStrikethru, Commande::InitFontName, Commande::FontTransparent,
    Commande::Cercle, Commande::Ligne, Commande::ImprimerImage, Commande::ImprimerTexteRTF,
    Commande::ChargerImage, Commande::RectangleArrondi, Commande::ImprimeTexteVertical,
    Commande::Cercle2,
};

// Cercle2 carries the highest number (38), so the table has 39 slots. A command added with a
// larger number must become the bound here.
constexpr int kNbNumeros = static_cast<int>(Commande::Cercle2) + 1;

// Each code has a third character that stays zero and ends the string. Numbers without a command
// keep an empty code and existe false.
struct Codes {
    char code[kNbNumeros][3] = {};
    bool existe[kNbNumeros] = {};
};

// Evaluated while compiling: 7 gives '0' and '7', 31 gives '3' and '1'. A command absent from
// kCommandes gets no code, and the replay then refuses its records.
constexpr Codes construireCodes()
{
    Codes c;
    for (const Commande commande : kCommandes) {
        const int n = static_cast<int>(commande);
        c.code[n][0] = static_cast<char>('0' + n / 10);
        c.code[n][1] = static_cast<char>('0' + n % 10);
        c.existe[n] = true;
    }
    return c;
}

constexpr Codes kCodes = construireCodes();

} // namespace

const char* codeCommande(Commande commande)
{
    return kCodes.code[static_cast<int>(commande)];
}

std::optional<Commande> commandeDuCode(QStringView code)
{
    // Plain ASCII digits only, which keeps the arithmetic below between 0 and 99.
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (code.size() != 2 || !chiffre(code[0]) || !chiffre(code[1]))
        return std::nullopt;
    const int n = (code[0].unicode() - u'0') * 10 + (code[1].unicode() - u'0');
    // The bound is tested before the index: "39" stops there, while "05" is inside the table but
    // has no command.
    if (n >= kNbNumeros || !kCodes.existe[n])
        return std::nullopt;
    return static_cast<Commande>(n);
}

} // namespace vora
