// Conversions of loosely typed values and the optional-parameter check.
#include "core/conversions.h"
#include "support/core/environnement.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

#include <QDate>

using namespace vora;

namespace {
// Checks the conversions of loosely typed values to text, truth values and numbers, then the check
// of optional parameters. Numeric text uses a point whatever the region, and true counts as -1.
// The conversions need no environment and report failure by raising a runtime error, while the
// parameter check shows a message box and ends the program, which is why its tests run on the
// library fixture.
QVariant entier(int16_t v) { return QVariant::fromValue<int16_t>(v); }
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

TEST(LIB_CStr, InvariantWhateverTheRegion)
{
    struct Case { QVariant v; const char* attendu; };
    // The zero before the point is dropped. A 64-bit integer is taken as a currency amount scaled
    // by 10000, so 15000 gives 1.5. An empty variant gives "0", but Null, tested after the loop,
    // raises an error.
    const Case cases[] = {
        {0.5, ".5"}, {-0.25, "-.25"}, {true, "True"}, {false, "False"}, {s("Vrai"), "Vrai"},
        {12, "12"}, {entier(-3), "-3"}, {QVariant(0.1f), ".1"}, {1e16, "1E+16"},
        {QVariant::fromValue<qint64>(15000), "1.5"}, {QVariant(), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIB_CStr(c.v), s(c.attendu)) << c.attendu;
    EXPECT_THROW(LIB_CStr(winapi::vbNull()), winapi::RuntimeError);
}

TEST(LIB_CBool, TextsAndNumbers)
{
    struct Case { QVariant v; bool attendu; };
    // Case and accents are ignored in the French words, and numeric text is true when its value is
    // not zero.
    const Case cases[] = {
        {s("vrai"), true}, {s("Vrai"), true}, {s("vraï"), true}, {s("-1"), true}, {s("FAUX"), false},
        {s("faux"), false}, {s(""), false}, {s("0"), false}, {s("2.5"), true}, {s("True"), true},
        {s("false"), false}, {0, false}, {-1, true}, {true, true}, {QVariant(), false},
        {s("RAI"), false},   // a piece of "VRAI*FAUX*" that is not VRAI
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIB_CBool(c.v), c.attendu) << c.v.toString().toStdString();
    // Text that is neither a known word nor a number raises an error instead of counting as false.
    EXPECT_THROW(LIB_CBool(s("peut-être")), winapi::RuntimeError);
}

TEST(LIB_CIntCLng, TextsByValueHalvesToEven)
{
    struct Case { QVariant v; int32_t attendu; };
    // Halves go to the even neighbour: 12.5 gives 12 but 13.5 gives 14. Text is read up to the
    // first character that cannot belong to a number, so " 7abc" gives 7 and an empty text 0.
    const Case cases[] = {
        {s("12.5"), 12}, {s("13.5"), 14}, {s(" 7abc"), 7}, {s(""), 0}, {s("-2.5"), -2},
        {2.5, 2}, {3.5, 4}, {true, -1}, {s("&HFF"), 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LIB_CInt(c.v), c.attendu) << c.v.toString().toStdString();
        EXPECT_EQ(LIB_CLng(c.v), c.attendu) << c.v.toString().toStdString();
    }
    EXPECT_EQ(LIB_CLng(QVariant(QByteArray("abc"))), 0);
    EXPECT_EQ(LIB_CLng(s("100000")), 100000);
    // Each value falls outside the 16-bit range of -32768 to 32767; the last does so only once
    // rounded, to -32769.
    for (const QVariant& v : {QVariant(s("32768")), QVariant(40000.0), QVariant(-32768.6)}) {
        try {
            LIB_CInt(v);
            // Reached only if no error was raised, which would otherwise pass unnoticed.
            ADD_FAILURE() << v.toString().toStdString();
        } catch (const winapi::RuntimeError& e) {
            EXPECT_EQ(e.number(), winapi::vbErrOverflow);
        }
    }
    EXPECT_THROW(LIB_CLng(s("3000000000")), winapi::RuntimeError);
}

TEST(LIB_CDbl, TextsThroughValSinglesThroughText)
{
    // Reading stops at the comma, so the result is 1 and not 1.5.
    EXPECT_EQ(LIB_CDbl(s("1,5")), 1.0);
    EXPECT_EQ(LIB_CDbl(s("1.5e2")), 150.0);
    EXPECT_EQ(LIB_CDbl(QVariant(0.1f)), 0.1);   // not 0.100000001490116
    EXPECT_EQ(LIB_CDbl(true), -1.0);
    EXPECT_EQ(LIB_CSng(s("0.1")), 0.1f);
}

TEST(TypeDonnee, NamesOfBothFamilies)
{
    EXPECT_EQ(TypeDonnee(1), s("Boolean"));
    EXPECT_EQ(TypeDonnee(12), s("Memo"));
    EXPECT_EQ(TypeDonnee(13), s("Invalid"));
    // The second argument picks the family of type numbers; false selects the one in which 3 is a
    // long integer.
    EXPECT_EQ(TypeDonnee(3, false), s("Long integer"));
    EXPECT_EQ(TypeDonnee(8192, false), s("Array"));
    EXPECT_EQ(TypeDonnee(8194, false), s("Invalid"));
    EXPECT_EQ(TypeDonnee(0, true), s("Invalid"));
}

using ValiderParametre = EnvironnementLibrairie;

TEST_F(ValiderParametre, MissingTakesDefaultAndRightTypesPass)
{
    QVariant p = winapi::vbMissing();
    // The default is written into the caller's variable in place of the missing value.
    xLIB_ValiderParametre(p, winapi::vbBoolean, true, QVariant(false), s("R"));
    EXPECT_EQ(p, QVariant(false));
    QVariant entierPourLong = entier(5);
    // An Integer is accepted where a Long is expected; the reverse is refused in the next test.
    xLIB_ValiderParametre(entierPourLong, winapi::vbLong, false, QVariant(0), s("R"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(ValiderParametre, WrongTypeShowsMessageAndEnds)
{
    struct Case { QVariant v; int16_t attendu; const char* texte; };
    const Case cases[] = {
        {QVariant(s("x")), winapi::vbBoolean, "String au lieu de Boolean"},
        {QVariant(5), winapi::vbInteger, "Long integer au lieu de Integer"},
        {QVariant(1.0), winapi::vbSingle, "Double-precision au lieu de Single-precision"},
    };
    for (const Case& c : cases) {
        // Each case ends the program, so that state is reset and the recorded boxes are emptied
        // before the next one.
        xLIB_ReinitialiserFin();
        boites.clear();
        QVariant p = c.v;
        EXPECT_THROW(xLIB_ValiderParametre(p, c.attendu, false, QVariant(), s("LIB_Test")), rt::ProgramEnded);
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, s(c.texte));
        EXPECT_EQ(boites.calls()[0].title, s("LIB_Test : Paramètre non valide"));
        EXPECT_EQ(boites.calls()[0].buttons, 16);
    }
}
