// The texts the zip dialog gives the controls' messages, its overwrite question, and the
// unzip message texts offered to callers.
#include "network/frmCompression.h"

#include "core/catalogue.h"
#include "core/conversions.h"
#include "core/message.h"
#include "core/textes.h"

#include <map>

namespace vora {
namespace {

// MsgID 0 of both controls: a disk or volume, by p1 and p2.
QString texteDisque(int32_t p1, int32_t p2, int32_t numero)
{
    // The -1 in p1 is tested first and wins when both values are -1; numero counts only when
    // neither is.
    if (p1 == -1)
        return EntLib(826);
    if (p2 == -1)
        return EntLib(827);
    return EntLib(828) + u' ' + LIB_CStr(numero);
}

// Library text of a number found in a table; sz1 unchanged otherwise.
void depuisTable(const std::map<int32_t, int32_t>& table, int32_t cle, QString& sz1)
{
    // A number missing from the table leaves the control's own message in sz1.
    if (const auto it = table.find(cle); it != table.end())
        sz1 = EntLib(it->second);
}

// The overwrite question of the unzip control, asked of the user; the control's answer.
int32_t xQuestionEcraser(const QString& sz1, int32_t p1)
{
    // Only the part before the first space is quoted in the question: "a.txt xyz" gives "a.txt".
    // Without a space the quoted part is empty.
    const qsizetype blanc = sz1.indexOf(u' ');
    const QString mot = blanc < 0 ? QString() : sz1.left(blanc);
    QString texte = EntLib(1020) + u' ' + mot + u' ' + EntLib(255);
    if (p1 == 1)
        texte += u' ' + EntLib(2098);
    texte += u'.' + LIB_SautLigne(2) + EntLib(2099);
    switch (LIB_Message(texte, 14, EntLib(59), 51)) {
    // Answer 6 leads to a second question, where 6 returns 5 and anything else returns 6. A first
    // answer of 7 is returned as it is, and all others become 2.
    case 6: return LIB_Message(EntLib(2137), 14, EntLib(59), 52) == 6 ? 5 : 6;
    case 7: return 7;
    default: return 2;
    }
}

} // namespace

// Rewrites the message in place through its reference arguments. sz2 is replaced for every
// message, whereas sz1 and rc keep the caller's values unless the case at hand sets them.
void frmCompression::xMessageZIP(int32_t MsgID, int32_t p1, int32_t p2, QString& sz1, QString& sz2, int32_t& rc) const
{
    static const std::map<int32_t, int32_t> simples{{2, 2067}, {3, 2084}, {4, 2087}, {5, 2095}, {10, 2096}};
    static const int32_t erreurs[] = {2073, 2058, 2059, 2060, 2079, 2080, 2081, 2082, 2069, 2083, 2084,
                                      2085, 2086, 2087, 2088, 2089, 2090, 2091, 2092, 2093, 2094};
    sz2 = EntLib(2102) + u' ' + cheminArchive_;
    switch (MsgID) {
    case 0: sz1 = texteDisque(p1, p2, p1); break;
    case 6: sz1 = EntLib(2063) + EntLib(2064); break;
    case 7:
        if (p1 == 0 || p1 == 1)
            sz1 = EntLib(p1 == 0 ? 2100 : 2101);
        break;
    case 11:
        // The table is indexed from p1 - 1 and holds 21 entries, so p1 = 4 reads erreurs[3],
        // number 2060. Outside 1 to 21 nothing is read and sz1 stays as received.
        if (p1 >= 1 && p1 <= 21)
            sz1 = EntLib(erreurs[p1 - 1]);
        break;
    case 13:
        if (p1 == 603 || p1 == 604)
            sz1 = EntLib(2104);
        else if (p1 == 605)
            sz1 = EntLib(2103) + QStringLiteral(" %c:...");
        rc = 0;
        break;
    default: depuisTable(simples, MsgID, sz1); break;
    }
}

// Same contract as xMessageZIP, but sz2 names partieNom_ and rc can also carry the user's answer.
// The error numbers here have gaps, hence a map instead of an array.
void frmCompression::xMessageUnZIP(int32_t MsgID, int32_t p1, int32_t p2, QString& sz1, QString& sz2,
                                   int32_t& rc) const
{
    static const std::map<int32_t, int32_t> simples{{2, 2067}, {3, 2084}, {4, 2087}, {5, 2095}, {9, 2072}, {10, 2096}};
    static const std::map<int32_t, int32_t> erreurs{
        {2, 2058},  {3, 2059},  {4, 2060},  {5, 2060},  {9, 2061},  {11, 2062}, {25, 2065}, {28, 2066},
        {29, 2067}, {39, 2068}, {40, 2069}, {41, 2070}, {42, 2071}, {44, 2072}, {45, 2073}, {46, 2074},
        {47, 2075}, {48, 2076}, {49, 2077}, {50, 2078}};
    sz2 = EntLib(2097) + u' ' + partieNom_;
    switch (MsgID) {
    case 0: sz1 = texteDisque(p1, p2, p1); break;
    case 1:
        sz1 = EntLib(828) + u' ' + LIB_CStr(p1) + u' ' + EntLib(235) + u' ' + LIB_CStr(p2);
        break;
    case 6: sz1 = EntLib(2063) + EntLib(2064); break;
    // sz1 is only read here; the choice goes back to the control through rc.
    case 8: rc = xQuestionEcraser(sz1, p1); break;
    case 11:
        // This text joins two library entries, which the one-number-per-key table cannot express.
        if (p1 == 12)
            sz1 = EntLib(2063) + EntLib(2064);
        else
            depuisTable(erreurs, p1, sz1);
        break;
    case 13:
        if (p1 == 71)
            sz1 = QStringLiteral("%d ") + EntLib(2138) + QStringLiteral(" %d");
        rc = 0;
        break;
    default: depuisTable(simples, MsgID, sz1); break;
    }
}

// Replaces both texts for two messages only and leaves every other one as received.
void frmCompression::UnZIPMessageCallBack(int32_t& MsgID, int32_t&, int32_t& p1, int32_t& p2, QString& sz1,
                                          QString& sz2, int32_t&)
{
    if (MsgID == 0) {
        sz2 = EntLib(825);
        // The number shown is one above p1, so p1 = 0 reads as 1, but the -1 tests still see the
        // raw p1 and p2.
        sz1 = texteDisque(p1, p2, p1 + 1);
    } else if (MsgID == 11 && p1 == 48) {
        sz1 = EntLib(829);
        sz2 = EntLib(58);
    }
}

} // namespace vora
