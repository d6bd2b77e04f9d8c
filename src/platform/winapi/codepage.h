// Code pages of our own: Windows-1252 both ways (byte-exact, the five unassigned bytes map
// to the control characters of the same number, as Windows does), the DOS code pages 850
// and 863 both ways, and the accent pairs that convert Windows-1252 texts to and from them.
// Left out: every other code page.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace winapi {

// Bytes to text as Windows-1252.
QString fromWindows1252(const QByteArray& bytes);
QString fromWindows1252(const char* data, qsizetype size);
// The same into `out`, whose storage is reused when it is its own and large enough (records
// read row after row).
void fromWindows1252(const char* data, qsizetype size, QString& out);

// Plain ASCII, most texts of records, widened as it is to UTF-16 (`d` has room for `size`),
// sixteen bytes a step where the processor can; false at the first byte of 0x80 or above (what
// was written then is to be written again). Inline: it runs for every text of a record read.
Q_ALWAYS_INLINE bool widenAscii(const char* data, qsizetype size, char16_t* d)
{
#if defined(__SSE2__)
    // Sixteen bytes a step, or eight: the last step ends at the last byte, over bytes of the one
    // before written again the same, so that no byte is left to a step of its own.
    const __m128i zero = _mm_setzero_si128();
    const auto sixteen = [&](qsizetype i) {
        const __m128i octets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        if (_mm_movemask_epi8(octets) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(octets, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(octets, zero));
        return true;
    };
    const auto eight = [&](qsizetype i) {
        const __m128i octets = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + i));
        if (_mm_movemask_epi8(octets) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(octets, zero));
        return true;
    };
    if (size >= 16) {
        for (qsizetype i = 0; i + 16 < size; i += 16) {
            if (!sixteen(i))
                return false;
        }
        return sixteen(size - 16);
    }
    if (size >= 8)
        return eight(0) && eight(size - 8);
#endif
    for (qsizetype i = 0; i < size; ++i) {
        const auto code = static_cast<unsigned char>(data[i]);
        if (code >= 0x80)
            return false;
        d[i] = code;
    }
    return true;
}

// Text to Windows-1252 bytes; a character the code page lacks becomes '?', as the ANSI calls do.
QByteArray toWindows1252(const QString& text);

// The Windows-1252 code of one character, or -1 when the code page lacks it.
int windows1252Code(QChar c);

// The character that Windows-1252 byte `code` stands for (0 to 255).
QChar windows1252Char(int code);

// A settings or list file: UTF-8 when the bytes are valid UTF-8 (a BOM is dropped),
// else Windows-1252.
QString decodeText(const QByteArray& bytes);

// The code page a text file is kept in, so that a rewrite keeps it: UTF-8 when the bytes
// start with a BOM or are valid UTF-8 holding a character outside ASCII; else Windows-1252
// (a file of ASCII alone, or no file yet, is a Windows file).
enum class TextEncoding { Windows1252, Utf8 };
TextEncoding textEncoding(const QByteArray& bytes);

// Text to bytes of that code page (no BOM; '?' for what Windows-1252 lacks).
QByteArray encodeText(const QString& text, TextEncoding encoding);

// Bytes of DOS code page 850 or 863 to text, and back (a character the code page lacks
// becomes '?'). Any other code page is read as its ASCII half, other bytes as '?'.
QString fromDosCodePage(const QByteArray& bytes, int codePage);
QByteArray toDosCodePage(const QString& text, int codePage);

// One accent pair: the same letter's code in Windows-1252 and in a DOS code page.
struct CodePagePair {
    int windows;
    int dos;
};

// The pairs for a DOS code page, in table order: the 21 shared pairs, then 17 of code page
// 850 or 863; any other code page has the shared pairs alone.
QList<CodePagePair> codePagePairs(int codePage);

} // namespace winapi
