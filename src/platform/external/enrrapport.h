// The report record that the report library's ImprimerRapport receives, and its fixed image:
// 204 bytes, little-endian, texts in Windows-1252. A text field holds its text, one NUL,
// then blanks to the field's width; a text that reaches the width fills it with no NUL (a
// longer one is cut). The two padding areas (199 and 202-203) are zero.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace ext {

struct EnrRapport {
    int32_t HandleFenetre = 0;
    int16_t NoSession = 0;
    QString RepImages;
    QString Usager;
    QString Logiciel;
    int16_t TypeRapport = 0;
    int16_t NoSeqRapp = 0;
    QString Organisme;
    int16_t CodeLangue = 0;
};

// Offsets and widths of the image.
namespace image {
constexpr int kTaille = 204;
constexpr int kHandleFenetre = 0;
constexpr int kNoSession = 4;
constexpr int kRepImages = 6, kLargeurRepImages = 129;
constexpr int kUsager = 135, kLargeurUsager = 5;
constexpr int kLogiciel = 140, kLargeurLogiciel = 4;
constexpr int kTypeRapport = 144;
constexpr int kNoSeqRapp = 146;
constexpr int kOrganisme = 148, kLargeurOrganisme = 51;
constexpr int kCodeLangue = 200;
} // namespace image

// The record as its 204-byte image.
QByteArray versImage(const EnrRapport& enr);

// The record read back from an image (a text ends at its NUL, else at the field's end,
// with its padding blanks kept as they are). An image shorter than 204 bytes is read as if
// zero-filled.
EnrRapport depuisImage(const QByteArray& image);

} // namespace ext
