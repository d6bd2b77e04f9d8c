// Stored forms of every field type: text form round trips, limits and byte layouts.
#include "xql/convert.h"
#include "xql/fieldtypes.h"
#include "xql/record.h"
#include "xql/status.h"
#include "xql/xql.h"

#include <gtest/gtest.h>
#include <array>
#include <limits>

using namespace xql;

namespace {

// One conversion in each direction for a single field shape. The final text is compared exactly,
// so blanks the reading must keep are written out in it.
struct RoundTrip {
    int16_t type, size, dec;
    const char* in;
    const char* out;   // nullptr: the value cannot be stored
};

class TextForms : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TextForms, StoreAndReadBack)
{
    const RoundTrip& c = GetParam();
    // Blank space wider than any size in the table, the largest being 10 bytes; the returned
    // length tells how much of it belongs to the field.
    QByteArray stored(30, ' ');
    // The zero byte is appended as a character, so it counts in the array's size and the converter
    // receives it along with the text.
    const QByteArray text = QByteArray(c.in) + '\0';
    const int16_t n = ConvertSTRTOSQL(c.type, text, stored, c.size, c.dec);
    // A refused value shows as a stored length of 0, and nothing is read back for it.
    if (!c.out) {
        EXPECT_EQ(n, 0) << "type " << c.type << " size " << c.size << " value " << c.in;
        return;
    }
    // The length returned is the full declared size, even for a short text in a variable type:
    // "hi" in a 10-byte tLVar gives 10. It is asserted because the reading below cuts the buffer
    // at n.
    ASSERT_EQ(n, c.size) << "type " << c.type << " value " << c.in;
    QByteArray back(30, ' ');
    // Only the field's own n bytes are passed on. Left whole, the 30-byte buffer would add its
    // blank tail to what a text type reads.
    const int16_t m = ConvertSQLTOSTR(c.type, stored.left(n), back, c.size, c.dec);
    // Cutting at the returned length drops the buffer's filler but not the field's padding, which
    // is how "ab" in a 6-byte tChar can be required to come back with its four blanks.
    EXPECT_EQ(back.left(m), QByteArray(c.out)) << "type " << c.type << " size " << c.size;
}

// Limits are tried from both sides where the type has one. A 4-byte tDecimal holds 4 * 2 - 1 = 7
// digits beside its sign, so with 2 decimals 99999.99 fits and 100000.00 does not. A 10-byte
// tLString spends one byte on its length and refuses 10 characters; a 5-byte tZString needs one
// for its closing zero and takes 4. With 0 decimals a tFloat prints the digits it has (1.5), with
// 2 it prints exactly two (3.00).
INSTANTIATE_TEST_SUITE_P(EveryType, TextForms, ::testing::Values(
    RoundTrip{tChar, 6, 0, "ab", "ab    "},          // padded, trailing blanks kept
    RoundTrip{tChar, 3, 0, "abcd", nullptr},          // overflow
    RoundTrip{tChar, 4, 0, "\xe9t\xe9", "\xe9t\xe9 "},  // code page 1252 bytes
    RoundTrip{tInteger, 1, 0, "-128", "-128"},
    RoundTrip{tInteger, 1, 0, "128", nullptr},
    RoundTrip{tInteger, 2, 0, "-32768", "-32768"},
    RoundTrip{tInteger, 2, 0, "32768", nullptr},
    RoundTrip{tInteger, 4, 0, "2147483647", "2147483647"},
    RoundTrip{tInteger, 4, 0, "2147483648", nullptr},
    RoundTrip{tInteger, 8, 0, "-9223372036854775807", "-9223372036854775807"},
    RoundTrip{tInteger, 2, 0, "12x", nullptr},
    RoundTrip{tFloat, 4, 0, "1.5", "1.5"},
    RoundTrip{tFloat, 8, 0, "-1234.5678", "-1234.5678"},
    RoundTrip{tFloat, 8, 2, "3", "3.00"},
    RoundTrip{tDate, 4, 0, "20240229", "20240229"},
    RoundTrip{tDate, 4, 0, "20230229", nullptr},
    RoundTrip{tDate, 4, 0, "00000000", "00000000"},     // empty date
    RoundTrip{tDate, 4, 0, "99991231", "99991231"},
    RoundTrip{tTime, 4, 0, "08300000", "08300000"},
    RoundTrip{tTime, 4, 0, "00000000", "00000000"},     // empty time
    RoundTrip{tTime, 4, 0, "25000000", nullptr},
    RoundTrip{tDecimal, 4, 2, "-12.34", "-12.34"},      // negative decimal
    RoundTrip{tDecimal, 4, 2, "99999.99", "99999.99"},
    RoundTrip{tDecimal, 4, 2, "100000.00", nullptr},    // one digit too many
    RoundTrip{tDecimal, 6, 0, "0", "0"},
    RoundTrip{tDecimal, 10, 4, "-123456789012345.6789", "-123456789012345.6789"},
    RoundTrip{tMoney, 8, 2, "-0.01", "-0.01"},
    RoundTrip{tLogical, 1, 0, "-1", "-1"},
    RoundTrip{tLogical, 2, 0, "0", "0"},
    RoundTrip{tNumeric, 6, 2, "-12.34", "-12.34"},
    RoundTrip{tNumeric, 3, 0, "1000", nullptr},
    RoundTrip{tBFloat, 4, 0, "0.5", "0.5"},
    RoundTrip{tBFloat, 8, 0, "-3.25", "-3.25"},
    RoundTrip{tLString, 10, 0, "abc", "abc"},
    RoundTrip{tLString, 10, 0, "0123456789", nullptr},
    RoundTrip{tZString, 5, 0, "abcd", "abcd"},
    RoundTrip{tZString, 5, 0, "abcde", nullptr},
    RoundTrip{tNote, 10, 0, "hello", "hello"},
    RoundTrip{tLVar, 10, 0, "hi", "hi"},
    RoundTrip{tUnsigned, 2, 0, "65535", "65535"},
    RoundTrip{tUnsigned, 2, 0, "-1", nullptr},
    RoundTrip{tAutoInc, 4, 0, "7", "7"},
    RoundTrip{tBit, 1, 0, "1", "1"},
    RoundTrip{tNumericSTS, 5, 1, "-12.5", "-12.5"},
    RoundTrip{tNumericSA, 4, 0, "-123", "-123"}));

// One value and the exact bytes it must occupy. These bytes are what files hold, so a changed
// expectation here means data already stored would read differently.
struct Layout {
    int16_t type, size, dec;
    Value value;
    // Given with an explicit length wherever a zero byte occurs, since the constructor would
    // otherwise stop at the first one. Some literals are split, as in "\x03" "abc", because a hex
    // escape swallows every hex digit after it and a, b and c are hex digits.
    QByteArray bytes;
};

TEST(StoredBytes, LayoutOfEachKind)
{
    // Numbers lie low byte first: 258 is 0x0102, stored 02 01. The date 20240229 is day 1d, month
    // 02, then year 07e8 as e8 07. The time 8301512 runs from hundredths up to hours: 0c, 0f, 1e,
    // 08. A decimal packs two digits a byte and ends in a sign half-byte, d for negative and f for
    // positive, so -12.34 in 4 bytes is 00 01 23 4d. The tNumeric and tNumericSA rows fold the
    // minus into the last digit (K and r for 2), while tNumericSTS adds a separate sign character.
    const Layout cases[] = {
        {tInteger, 2, 0, Value::ofInt(258), QByteArray("\x02\x01", 2)},
        {tInteger, 4, 0, Value::ofInt(-2), QByteArray("\xfe\xff\xff\xff", 4)},
        {tDate, 4, 0, Value::ofInt(20240229), QByteArray("\x1d\x02\xe8\x07", 4)},
        {tTime, 4, 0, Value::ofInt(8301512), QByteArray("\x0c\x0f\x1e\x08", 4)},
        {tDecimal, 4, 2, Value::ofReal(-12.34), QByteArray("\x00\x01\x23\x4d", 4)},
        {tDecimal, 2, 0, Value::ofReal(12), QByteArray("\x01\x2f", 2)},
        {tLogical, 2, 0, Value::ofInt(1), QByteArray("\x01\x00", 2)},
        {tChar, 4, 0, Value::ofText("ab"), QByteArray("ab  ")},
        {tLString, 5, 0, Value::ofText("abc"), QByteArray("\x03" "abc\x00", 5)},
        {tZString, 5, 0, Value::ofText("ab"), QByteArray("ab\x00\x00\x00", 5)},
        {tLVar, 6, 0, Value::ofText("ab"), QByteArray("\x02\x00" "ab\x00\x00", 6)},
        {tNumeric, 4, 0, Value::ofReal(-12), QByteArray("001K")},
        {tNumericSTS, 4, 0, Value::ofReal(-12), QByteArray("012-")},
        {tNumericSA, 3, 0, Value::ofReal(-12), QByteArray("01r")},
        {tBFloat, 4, 0, Value::ofReal(1.0), QByteArray("\x00\x00\x00\x81", 4)},
        {tFloat, 4, 0, Value::ofReal(1.0), QByteArray("\x00\x00\x80\x3f", 4)},
    };
    for (const Layout& c : cases) {
        Field f;
        f.type = c.type;
        f.size = c.size;
        f.dec = c.dec;
        // Starts empty: packField has to extend the record itself, and exactly to the end of the
        // field, as the whole record is compared.
        QByteArray rec;
        ASSERT_TRUE(packField(f, c.value, rec)) << "type " << c.type;
        EXPECT_EQ(rec.toHex(), c.bytes.toHex()) << "type " << c.type;
        const Value back = unpackField(f, rec.constData(), static_cast<int>(rec.size()));
        // Only the value read back is trimmed: a tChar returns with its padding, "ab  ", while the
        // original is "ab". Comparing text forms also lets the two values differ in kind.
        EXPECT_EQ(textForm(c.type, back, c.dec).trimmed(), textForm(c.type, c.value, c.dec)) << "type " << c.type;
    }
}

// The usual texts are read without the general reading, to the same values; every other
// text is left to it.
TEST(PlainTexts, ReadAsTheGeneralReadingReads)
{
    // A row marked plain must also have a value, because the checks below dereference the general
    // result whenever the plain reading succeeds.
    struct Cas {
        int16_t type;
        const char* texte;
        bool plain;           // read by plainTextForm
        const char* valeur;   // what fromTextForm gives (its text form), nullptr: unreadable
    };
    // Dates, times and integers become numbers and lose leading zeros, so 08301500 gives 8301500;
    // a decimal keeps its spelling, so "12." and "1e3" come back unchanged. The plain reading
    // declines a leading plus sign, a bare point at either end and an exponent. It also declines
    // the 19-digit integer, though that one fits in 64 bits, which spares it an overflow check.
    const Cas cas[] = {
        {tDate, "20261214", true, "20261214"},      {tDate, "00000000", true, "0"},
        {tDate, "-2026121", false, nullptr},        {tDate, "2026121", false, nullptr},
        {tDate, "2026121x", false, nullptr},        {tTime, "08301500", true, "8301500"},
        {tInteger, "0042", true, "42"},             {tInteger, "-7", true, "-7"},
        {tInteger, "+7", false, "7"},               {tInteger, "-", false, nullptr},
        {tInteger, "999999999999999999", true, "999999999999999999"},
        {tInteger, "1234567890123456789", false, "1234567890123456789"},
        {tInteger, "1.5", false, nullptr},          {tUnsigned, "65535", true, "65535"},
        {tDecimal, "12.50", true, "12.50"},         {tDecimal, "-0.5", true, "-0.5"},
        {tDecimal, "12.", false, "12."},            {tDecimal, ".5", false, ".5"},
        {tDecimal, "1e3", false, "1e3"},            {tDecimal, "abc", false, nullptr},
        {tMoney, "3", true, "3"},                   {tLogical, "1", false, "1"},
        {tFloat, "1.5", false, "1.5"},              {tChar, "12", false, "12"},
    };
    for (const Cas& c : cas) {
        const QString texte = QString::fromLatin1(c.texte);
        const std::optional<Value> general = fromTextForm(c.type, texte, 2);
        // Asserted before the result is used; the first row that disagrees ends the test and the
        // later rows are not tried.
        ASSERT_EQ(general.has_value(), c.valeur != nullptr) << c.type << " " << c.texte;
        if (general) {
            EXPECT_EQ(general->toText(), QString::fromLatin1(c.valeur)) << c.type << " " << c.texte;
        }
        const std::optional<Value> plain = plainTextForm(c.type, texte);
        ASSERT_EQ(plain.has_value(), c.plain) << c.type << " " << c.texte;
        if (plain) {
            // The kind is checked as well as the text, since values of different kinds can print
            // alike.
            EXPECT_EQ(plain->kind, general->kind) << c.type << " " << c.texte;
            EXPECT_EQ(plain->toText(), general->toText()) << c.type << " " << c.texte;
        }
    }
}

// The final true argument makes the field take the room its text needs instead of its declared 100
// bytes. The four bytes already in the record stand for earlier fields and must stay ahead of it.
TEST(StoredBytes, VariableLastFieldTakesOnlyItsLength)
{
    Field f;
    f.type = tLVar;
    f.offset = 4;
    f.size = 100;
    QByteArray rec(4, 'x');
    ASSERT_TRUE(packField(f, Value::ofText("hello"), rec, true));
    // Four bytes before the field, a two-byte length and five characters: 11 bytes, where the full
    // size would give 104.
    EXPECT_EQ(rec.size(), 4 + 2 + 5);
    EXPECT_EQ(unpackField(f, rec.constData(), static_cast<int>(rec.size()), true).s, "hello");
    Field note = f;
    note.type = tNote;
    QByteArray rec2(4, 'x');
    ASSERT_TRUE(packField(note, Value::ofText("hello"), rec2, true));
    // A tNote has no length in front, only one byte beyond its text, hence 10 bytes.
    EXPECT_EQ(rec2.size(), 4 + 5 + 1);
}

// The field claims bytes 2 to 11 but the record ends after byte 4, so the text is the three bytes
// present, without padding up to 10.
TEST(StoredBytes, ShortRecordReadsWhatIsThere)
{
    Field f;
    f.type = tChar;
    f.offset = 2;
    f.size = 10;
    const QByteArray rec("xxabc");
    EXPECT_EQ(unpackField(f, rec.constData(), static_cast<int>(rec.size())).s, "abc");
    // Here the record ends before the field begins. The room left would be 1 - 2 = -1, which has
    // to read as an empty text and not be used as a length.
    EXPECT_EQ(unpackField(f, rec.constData(), 1).s, "");
}

// Date literals are month/day/year and become yyyymmdd as a number; times become hhmmsscc, so
// 08:30:15 is 8301500 and omitted seconds count as zero.
TEST(Literals, CoercedToTheColumnType)
{
    EXPECT_EQ(coerceTo(tDate, Value::ofText("02/29/2024")).i, 20240229);
    EXPECT_EQ(coerceTo(tDate, Value::ofText("00/00/0000")).i, 0);
    EXPECT_EQ(coerceTo(tTime, Value::ofText("08:30:15")).i, 8301500);
    EXPECT_EQ(coerceTo(tTime, Value::ofText("08:30")).i, 8300000);
    EXPECT_EQ(coerceTo(tInteger, Value::ofText("42")).i, 42);
    EXPECT_DOUBLE_EQ(coerceTo(tDecimal, Value::ofText(" -1.5 ")).r, -1.5);
    EXPECT_EQ(coerceTo(tLogical, Value::ofText("True")).i, 1);
    EXPECT_EQ(coerceTo(tLogical, Value::ofText("FALSE")).i, 0);
    // Any nonzero logical is meant to compare as 1, so -1 is normalised here, whereas the stored
    // form keeps -1 as it is.
    EXPECT_EQ(coerceTo(tLogical, Value::ofInt(-1)).i, 1);
    EXPECT_EQ(coerceTo(tChar, Value::ofInt(7)).s, "7");
    EXPECT_EQ(coerceTo(tInteger, Value::ofText("abc")).kind, Value::Kind::Text);   // left for the comparison to fail
}

// The first argument picks the direction: 1 from text to stored bytes, 0 from stored bytes to
// text. The fifth is the text's length in the first case and the display width in the second.
TEST(XQLConvert, BothDirections)
{
    QByteArray stored(4, ' ');
    ASSERT_EQ(XQLConvert(1, tDecimal, 4, 2, 6, QByteArray("-12.34"), stored, QString(), -1), kOk);
    EXPECT_EQ(stored.toHex(), QByteArray("0001234d"));
    QByteArray text(30, ' ');
    ASSERT_EQ(XQLConvert(0, tDecimal, 4, 2, 30, stored, text, QString(), 0), kOk);
    EXPECT_EQ(text.trimmed(), QByteArray("-12.34"));
    // The output keeps the full display width; callers must trim it themselves.
    EXPECT_EQ(text.size(), 30);

    QByteArray money(8, ' ');
    ASSERT_EQ(XQLConvert(1, tMoney, 8, 2, 4, QByteArray("1.5"), money, QString(), 2), kOk);
    QByteArray shown(10, ' ');
    ASSERT_EQ(XQLConvert(0, tMoney, 8, 2, 10, money, shown, QString(), 0), kOk);
    EXPECT_EQ(shown, QByteArray("1.50      "));   // untrimmed, display size wide

    // Three refusals: 99999 exceeds the 32767 a 2-byte integer can hold, 99 is no known type and 5
    // is no direction. Only failure is required, not a particular status, and the buffer's content
    // is not examined.
    QByteArray bad(2, ' ');
    EXPECT_NE(XQLConvert(1, tInteger, 2, 0, 5, QByteArray("99999"), bad, QString(), 2), kOk);
    EXPECT_NE(XQLConvert(1, 99, 2, 0, 1, QByteArray("1"), bad, QString(), 2), kOk);
    EXPECT_NE(XQLConvert(5, tInteger, 2, 0, 1, QByteArray("1"), bad, QString(), 2), kOk);
}

TEST(XQLConvert, EveryTypeReadsBackWhatItStored)
{
    const std::pair<int16_t, const char*> values[] = {
        {tChar, "abc"}, {tInteger, "-5"}, {tFloat, "2.5"}, {tDate, "19991231"}, {tTime, "23595999"},
        {tDecimal, "-1.25"}, {tMoney, "10.50"}, {tLogical, "-1"}, {tNumeric, "-7.25"}, {tBFloat, "-0.75"},
        {tLString, "xy"}, {tZString, "xy"}, {tNote, "note"}, {tLVar, "lvar"}, {tUnsigned, "9"},
        {tAutoInc, "3"}, {tBit, "1"}, {tNumericSTS, "-4.5"}, {tNumericSA, "-45"}};
    for (const auto& [type, text] : values) {
        // Fixed-width types get a size they accept; the remaining ones, text and digit-character
        // types, get 10 bytes, enough for every value above.
        const int size = type == tDecimal || type == tMoney ? 8 : type == tLogical || type == tBit ? 1
                       : type == tUnsigned || type == tAutoInc || type == tInteger || type == tFloat || type == tBFloat ? 4
                       : type == tDate || type == tTime ? 4 : 10;
        // Texts with a point are converted with two decimals, so 2.5 may come back as 2.50. That
        // is why the next comparison is between numbers.
        const int dec = QByteArray(text).contains('.') ? 2 : 0;
        QByteArray stored(size, ' ');
        ASSERT_EQ(XQLConvert(1, type, size, dec, static_cast<int32_t>(qstrlen(text)), QByteArray(text), stored, QString(), 0), kOk)
            << "type " << type;
        QByteArray shown(40, ' ');
        ASSERT_EQ(XQLConvert(0, type, size, dec, 40, stored.left(size), shown, QString(), 0), kOk);
        EXPECT_DOUBLE_EQ(shown.trimmed().toDouble(), QByteArray(text).toDouble()) << "type " << type << " " << shown.constData();
        if (type == tChar || type == tLString || type == tZString || type == tNote || type == tLVar) {
            EXPECT_EQ(shown.trimmed(), QByteArray(text)) << "type " << type;
        }
    }
}

} // namespace

namespace {

// A cursor packs plain integers, reals and ASCII texts by the short way: each must give the
// bytes the general packing gives (a value that does not fit leaves the field zero, a text
// too long is cut), at an offset inside a record.
struct ShortPack {
    // The value's kind decides which of the packer's three methods is tried.
    int16_t type, size, dec;
    Value value;
};

class ShortPacking : public ::testing::TestWithParam<ShortPack> {};

TEST_P(ShortPacking, WritesWhatTheGeneralPackingWrites)
{
    const ShortPack& c = GetParam();
    Field f;
    f.type = c.type;
    f.size = c.size;
    f.dec = c.dec;
    f.offset = 3;
    // Three zero bytes precede the field, and the whole record is compared, so a write that
    // ignores the offset shows up too.
    QByteArray general(3 + c.size, '\0');
    // packField refuses a text that is too long, so the cut is made here to get the expected
    // bytes: "abcdef" in 3 bytes is packed again as "abc". A refused number is not retried and its
    // field is expected to stay zero.
    if (!packField(f, c.value, general) && storageOf(c.type) == Storage::Text)
        packField(f, Value::ofText(c.value.toText().left(c.size)), general);
    QByteArray fast(3 + c.size, '\0');
    const FieldPacker p(f);
    // Held in a variable because packText receives a bare pointer into it, which must outlive the
    // call.
    const QByteArray utf8 = c.value.s.toUtf8();
    const bool taken = c.value.kind == Value::Kind::Int    ? p.packInt(c.value.i, fast.data())
                       : c.value.kind == Value::Kind::Real ? p.packReal(c.value.r, fast.data())
                                                           : p.packText(utf8.constData(), int(utf8.size()), fast.data());
    // Declining is allowed, so such a case passes with no bytes compared.
    if (!taken)
        return;   // left to the general packing
    EXPECT_EQ(fast.toHex(' '), general.toHex(' ')) << "type " << c.type << " size " << c.size;
}

// The dates probe the calendar: 1900 is no leap year but 2000 is, November has 30 days and there
// is no month 13. Among the reals, -0.004 rounds to zero at two decimals, which raises the
// question of its sign; 1000 exceeds the 999.99 that 3 bytes with 2 decimals can hold; 1e300 is
// beyond a 4-byte float, and NaN has no digits at all.
INSTANTIATE_TEST_SUITE_P(Cases, ShortPacking, ::testing::Values(
    ShortPack{tInteger, 2, 0, Value::ofInt(-2)}, ShortPack{tInteger, 2, 0, Value::ofInt(40000)},
    ShortPack{tInteger, 4, 0, Value::ofInt(123456789)}, ShortPack{tInteger, 8, 0, Value::ofInt(-1)},
    ShortPack{tAutoInc, 4, 0, Value::ofInt(7)}, ShortPack{tUnsigned, 2, 0, Value::ofInt(-1)},
    ShortPack{tUnsigned, 2, 0, Value::ofInt(65535)},
    ShortPack{tDate, 4, 0, Value::ofInt(20240229)}, ShortPack{tDate, 4, 0, Value::ofInt(20230229)},
    ShortPack{tDate, 4, 0, Value::ofInt(19000229)}, ShortPack{tDate, 4, 0, Value::ofInt(20000229)},
    ShortPack{tDate, 4, 0, Value::ofInt(20241131)}, ShortPack{tDate, 4, 0, Value::ofInt(20241301)},
    ShortPack{tDate, 4, 0, Value::ofInt(0)}, ShortPack{tDate, 4, 0, Value::ofInt(99991231)},
    ShortPack{tDecimal, 6, 2, Value::ofReal(1234.5)}, ShortPack{tDecimal, 6, 2, Value::ofReal(-0.004)},
    ShortPack{tDecimal, 6, 2, Value::ofReal(-999.99)}, ShortPack{tDecimal, 3, 2, Value::ofReal(1000)},
    ShortPack{tDecimal, 10, 0, Value::ofReal(1e30)}, ShortPack{tMoney, 8, 2, Value::ofReal(12345678.91)},
    ShortPack{tDecimal, 6, 2, Value::ofReal(std::numeric_limits<double>::quiet_NaN())},
    ShortPack{tFloat, 4, 0, Value::ofReal(1e300)}, ShortPack{tFloat, 8, 0, Value::ofReal(-2.5)},
    ShortPack{tChar, 6, 0, Value::ofText("ab")}, ShortPack{tChar, 3, 0, Value::ofText("abcdef")},
    ShortPack{tChar, 4, 0, Value::ofText(QString::fromUtf8("é"))}, ShortPack{tChar, 4, 0, Value::ofText("")}));

// The text form read straight from the bytes is the one read through the value, whatever the
// bytes: invalid BCD digits and signs, negative and unsigned integers, fields cut by the record.
TEST(StoredText, ReadsWhatTheValueReads)
{
    const struct {
        int16_t type, size, dec;
    } fields[] = {{tInteger, 1, 0}, {tInteger, 2, 0}, {tInteger, 4, 0}, {tInteger, 8, 0}, {tAutoInc, 4, 0},
                  {tUnsigned, 2, 0}, {tUnsigned, 8, 0}, {tDate, 4, 0}, {tTime, 4, 0}, {tDecimal, 4, 2},
                  {tDecimal, 6, 0}, {tDecimal, 9, 5}, {tDecimal, 10, 2}, {tMoney, 8, 2}, {tLogical, 1, 0},
                  {tFloat, 8, 2}, {tChar, 5, 0}};
    // A fixed seed gives the same bytes on every run, so a failure can be reproduced. The unsigned
    // arithmetic wraps by definition.
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (const auto& c : fields) {
        Field f;
        f.type = c.type;
        f.size = c.size;
        f.dec = c.dec;
        f.offset = 2;
        // Every tenth round passes a length that keeps only half the field: 2 + 4 / 2 = 4 for a
        // 4-byte one. For a 1-byte field the half is 0, so the record ends right where the field
        // starts.
        for (int round = 0; round < 200; ++round) {
            QByteArray record(2 + c.size, '\0');
            // Bytes come from bits 16 to 23 of the generator, because the low bits of such a
            // sequence repeat after very few steps.
            for (char& b : record)
                b = static_cast<char>(next() >> 16);
            // Now and then the record stops inside the field.
            const int length = round % 10 == 9 ? 2 + c.size / 2 : int(record.size());
            EXPECT_EQ(storedText(f, record.constData(), length).toStdString(),
                      textForm(c.type, unpackField(f, record.constData(), length), c.dec).toStdString())
                << "type " << c.type << " size " << c.size << " bytes " << record.toHex().constData();
        }
    }
}

// The text written into a string kept from one field to the next is the text form read
// through the value, whatever the bytes (each part of a date or time and each digit of a
// decimal below 100 or not): a string another holds keeps its text, one held by no other is
// written over whatever its length was.
TEST(StoredText, IntoAStringKeptFromOneFieldToTheNext)
{
    // The decimals include the edges of what is accepted: one digit alone, and 17 digits in 9
    // bytes that all stand after the point.
    const struct {
        int16_t type, size, dec;
    } fields[] = {{tInteger, 1, 0}, {tInteger, 2, 0}, {tInteger, 4, 0}, {tInteger, 8, 0}, {tAutoInc, 2, 0},
                  {tUnsigned, 4, 0}, {tDate, 4, 0}, {tTime, 4, 0}, {tDecimal, 1, 0}, {tDecimal, 1, 1},
                  {tDecimal, 2, 3}, {tDecimal, 6, 2}, {tDecimal, 9, 17}, {tMoney, 8, 2}};
    quint32 seed = 4321;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // Declared outside both loops so that each write meets the text, and the length, left by the
    // previous field or round.
    QString reused;
    for (const auto& c : fields) {
        Field f;
        f.type = c.type;
        f.size = c.size;
        f.dec = c.dec;
        for (int round = 0; round < 300; ++round) {
            QByteArray record(c.size, '\0');
            for (char& b : record) {
                // In even rounds the byte is rebuilt from two decimal digits: 137 gives 37, stored
                // as 0x37. Odd rounds keep the raw byte, with half-bytes that may be no digit.
                const auto octet = static_cast<unsigned char>(next() >> 16);
                // Half the rounds hold parts below 100 and decimal digits, as stored values do.
                b = static_cast<char>(round % 2 ? octet : (octet % 100 / 10) << 4 | octet % 10);
            }
            // These rounds already hold valid digits; replacing the last half-byte with d, the
            // negative sign, gives well-formed negative decimals, 0x37 becoming 0x3d.
            if (round % 4 == 0 && (c.type == tDecimal || c.type == tMoney))
                record[c.size - 1] = static_cast<char>((record[c.size - 1] & 0xF0) | 0x0D);
            const QString expected = textForm(c.type, unpackField(f, record.constData(), c.size), c.dec);
            // Every third round a second QString shares the buffer through Qt's implicit sharing,
            // so the write must detach first. In the others the string has a single owner and may
            // be overwritten in place.
            const QString held = round % 3 == 0 ? reused : QString();
            // Built from the characters, not by copying the QString: a plain copy would share the
            // same buffer and change along with it, and the check below could not notice.
            const QString before(held.constData(), held.size());   // a copy of its own
            ASSERT_TRUE(storedTextInto(c.type, c.size, c.dec, record.constData(), reused));
            EXPECT_EQ(reused.toStdString(), expected.toStdString())
                << "type " << c.type << " size " << c.size << " bytes " << record.toHex().constData();
            EXPECT_EQ(held, before);
        }
    }
    // Other types and sizes are left to the general way, the string untouched.
    reused = QStringLiteral("avant");
    const char bytes[16] = {};
    // Each triple is type, size, decimals. A 10-byte decimal has 19 digits, beyond the 17 accepted
    // above; 2 bytes hold 3 digits, fewer than the 4 decimals asked for.
    for (const auto& c : {std::array<int16_t, 3>{tFloat, 8, 0}, {tChar, 4, 0}, {tLogical, 1, 0}, {tDecimal, 10, 2},
                          {tInteger, 3, 0}, {tDate, 2, 0}, {tDecimal, 2, 4}, {tInteger, 4, -1}})
        EXPECT_FALSE(storedTextInto(c[0], c[1], c[2], bytes, reused)) << c[0] << " " << c[1] << " " << c[2];
    // Checked once after all the refusals: a caller told false still has its string intact before
    // it turns to the general way.
    EXPECT_EQ(reused, QStringLiteral("avant"));
}

} // namespace
