#pragma once
// Values as the data files keep them, and their two outside forms: the bytes of a binary
// record laid out by X$Field, and the library's text form (digits, yyyymmdd, hhmmsscc, -1/0).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace xql {

struct Value {
    enum class Kind { Null, Int, Real, Text };
    Kind kind = Kind::Null;
    qint64 i = 0;
    double r = 0;
    QString s;

    static Value ofInt(qint64 v) { Value x; x.kind = Kind::Int; x.i = v; return x; }
    static Value ofReal(double v) { Value x; x.kind = Kind::Real; x.r = v; return x; }
    static Value ofText(const QString& v) { Value x; x.kind = Kind::Text; x.s = v; return x; }
    bool isNull() const { return kind == Kind::Null; }
    double toReal() const;
    qint64 toInt() const;
    QString toText() const;
};

// One field of a record: engine type, first byte (from 0), size in bytes, decimal places.
struct Field {
    QString name;
    int16_t type = 0;
    int32_t offset = 0;
    int32_t size = 0;
    int16_t dec = 0;
};

// Writes the value's stored bytes at the field's offset of the record (grown as needed).
// A NOTE or LVAR field marked `variable` (the record's last field) takes only the bytes the
// value needs. Answers false, writing nothing, when the value does not fit the field.
bool packField(const Field& f, const Value& v, QByteArray& record, bool variable = false);

// A field prepared for packing many records (a cursor's output columns): its checks and
// decimal scale are worked out once. Each call writes the field into `record` (at least the
// field's end long, zero where the field goes) the way packField does, a value that does not
// fit leaving the field zero and a text too long cut to the field. It answers false, writing
// nothing, for a value it leaves to packField (a type or text form it has no short way for).
class FieldPacker {
public:
    explicit FieldPacker(const Field& f);
    const Field& field() const { return f_; }
    bool packInt(qint64 v, char* record) const;
    bool packReal(double v, char* record) const;
    // UTF-8 text; short only when it is plain ASCII, which Windows-1252 keeps as it is.
    bool packText(const char* utf8, int length, char* record) const;

private:
    Field f_;
    bool valid_ = false;
    double scale_ = 1;   // 10^dec
    double cap_ = 0;     // decimals: the first scaled value that no longer fits
};

// Reads the field from the record's bytes; a field cut short by the record reads what is there.
Value unpackField(const Field& f, const char* record, int recordLength, bool variable = false);

// What a data file keeps for a field of a record (normalise of unpackField, a CHAR without its
// trailing blanks) read straight from the bytes, for the kinds that need no value on the way:
// plain ASCII CHAR texts (a view into the record), decimals and the types stored as integers.
// kind None: take the general way.
struct PlainStored {
    enum class Kind { None, Text, Real, Int } kind = Kind::None;
    const char* text = nullptr;
    int length = 0;
    double real = 0;
    qint64 integer = 0;
};
PlainStored plainStored(const Field& f, const char* record, int recordLength);

// The text form (textForm) of the field's value in the record, without the steps through a
// value where the stored bytes give it directly.
QString storedText(const Field& f, const char* record, int recordLength);

// storedText of a number, date or time kept in the `size` bytes at `stored`, written into `out`
// (whose storage serves again when no other string shares it): integers, dates and times, and
// decimals of up to 9 bytes. False, `out` untouched, for any other type or size.
bool storedTextInto(int type, int size, int dec, const char* stored, QString& out);

// The value a column keeps for a value given in SQL or substituted: dates 'mm/dd/yyyy',
// times 'hh:mm:ss', quoted numbers, TRUE/FALSE. Answers the value unchanged when it cannot read it.
Value coerceTo(int type, const Value& v);

// The library's text form of a stored value, and back (nullopt when the text is unreadable).
QString textForm(int type, const Value& v, int dec);
std::optional<Value> fromTextForm(int type, const QString& text, int dec);

// fromTextForm of the usual texts, trimmed already, read without the general reading: plain
// ASCII digits (at most 18, eight for a date or time) with a minus before them or not, for a
// decimal one point among them. nullopt for any other text or type (fromTextForm reads it).
std::optional<Value> plainTextForm(int type, const QString& text);

// The value in the form it is kept in its data file (text for CHAR, integer for a date ...).
Value normalise(int type, const Value& v);

} // namespace xql
