// The report record's image, byte for byte.
#include "external/enrrapport.h"

#include "winapi/codepage.h"

#include <QtEndian>

namespace ext {

namespace {

// Converts the report record to and from its fixed byte image. versImage() starts from a zeroed
// buffer and writes each field at its offset, so bytes that no field covers stay zero;
// depuisImage() reads the same offsets back. The endian helpers copy bytes, so neither the host's
// byte order nor a field's alignment matters.
void ecrire16(QByteArray& b, int position, int16_t v)
{
    qToLittleEndian<int16_t>(v, b.data() + position);
}

void ecrireTexte(QByteArray& b, int position, int largeur, const QString& texte)
{
    QByteArray octets = winapi::toWindows1252(texte).left(largeur);
    // At width 5, "AB" becomes A, B, NUL and two blanks, while "ABCDE" fills the field without a
    // NUL. The result has exactly the field's width, so replace() does not shift the fields behind
    // it.
    if (octets.size() < largeur)
        octets += '\0';
    octets = octets.leftJustified(largeur, ' ');
    b.replace(position, largeur, octets);
}

int16_t lire16(const QByteArray& b, int position)
{
    return qFromLittleEndian<int16_t>(b.constData() + position);
}

QString lireTexte(const QByteArray& b, int position, int largeur)
{
    QByteArray octets = b.mid(position, largeur);
    const qsizetype nul = octets.indexOf('\0');
    if (nul >= 0)
        octets.truncate(nul);
    return winapi::fromWindows1252(octets);
}

} // namespace

QByteArray versImage(const EnrRapport& enr)
{
    using namespace image;
    QByteArray b(kTaille, '\0');
    qToLittleEndian<int32_t>(enr.HandleFenetre, b.data() + kHandleFenetre);
    ecrire16(b, kNoSession, enr.NoSession);
    ecrireTexte(b, kRepImages, kLargeurRepImages, enr.RepImages);
    ecrireTexte(b, kUsager, kLargeurUsager, enr.Usager);
    ecrireTexte(b, kLogiciel, kLargeurLogiciel, enr.Logiciel);
    ecrire16(b, kTypeRapport, enr.TypeRapport);
    ecrire16(b, kNoSeqRapp, enr.NoSeqRapp);
    ecrireTexte(b, kOrganisme, kLargeurOrganisme, enr.Organisme);
    ecrire16(b, kCodeLangue, enr.CodeLangue);
    return b;
}

EnrRapport depuisImage(const QByteArray& image)
{
    using namespace image;
    // Cutting first keeps the count of added zeros from going negative. A 200-byte image gains 4
    // zeros, and its CodeLangue reads 0.
    QByteArray b = image.left(kTaille);
    b.append(QByteArray(kTaille - b.size(), '\0'));
    EnrRapport enr;
    enr.HandleFenetre = qFromLittleEndian<int32_t>(b.constData() + kHandleFenetre);
    enr.NoSession = lire16(b, kNoSession);
    enr.RepImages = lireTexte(b, kRepImages, kLargeurRepImages);
    enr.Usager = lireTexte(b, kUsager, kLargeurUsager);
    enr.Logiciel = lireTexte(b, kLogiciel, kLargeurLogiciel);
    enr.TypeRapport = lire16(b, kTypeRapport);
    enr.NoSeqRapp = lire16(b, kNoSeqRapp);
    enr.Organisme = lireTexte(b, kOrganisme, kLargeurOrganisme);
    enr.CodeLangue = lire16(b, kCodeLangue);
    return enr;
}

} // namespace ext
