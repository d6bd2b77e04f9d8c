// Finding and setting the fields of a request.
#include "database/champs.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/moteur.h"
#include "database/valeurs.h"
#include "database/valeurspervasive.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

#include <optional>

namespace vora {
namespace {

// Title shared by the two fatal reports of xLIB_NoChamp; the number report appends the request's
// number to it.
const QString kTitre = QStringLiteral("Erreur / xLIB_NoChamp()");

// Reads a field argument as a number, or gives nothing when it has to be looked up as a name. Text
// is trimmed first, so " 3 " counts as 3; an empty text doesn't convert and is treated as a name.
std::optional<double> nombre(const QVariant& champ)
{
    if (champ.typeId() == QMetaType::QString) {
        bool ok = false;
        const double n = champ.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(n) : std::nullopt;
    }
    bool ok = false;
    const double n = champ.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

// Shows the message, asks for the end of the program, then hands back REQNULL because control can
// still return here while the program is ending. Callers must therefore cope with a negative field
// number.
int16_t finProgramme(const QString& texte, const QString& titre)
{
    LIB_Message(texte, 14, titre);
    LIB_Fin();
    return REQNULL;
}

// The field of the current database's request, -1 when none.
int16_t chercherSansMemoire(int16_t noRequete, const QVariant& champ)
{
    const Requete& req = xLIB_Req(noRequete);
    // The number test comes before the names, so a text such as "12" is always a position and is
    // never compared with the field names.
    if (const std::optional<double> n = nombre(champ)) {
        // A fractional number designates no field: 2.5 becomes 2 once cast, differs from the
        // original and gives REQNULL. With NbChamp = 5, 4 is the last position accepted and 5 is
        // refused.
        const bool entier = *n == static_cast<double>(static_cast<int32_t>(*n));
        return (entier && *n >= 0 && *n <= req.NbChamp - 1) ? static_cast<int16_t>(*n) : REQNULL;
    }
    // Only the argument is put in upper case; the descriptor names are compared as stored, so the
    // match relies on their being in upper case already.
    const QString nom = champ.toString().toUpper();
    for (int16_t i = 0; i < req.NbChamp; ++i) {
        if (xLIB_DescChamp(noRequete, i).Nom == nom)
            return i;
    }
    // A name with or without its table prefix finds the field described the other way.
    const auto sansTable = [](const QString& n) {
        // "CLIENT.NOM" becomes "NOM", and a name without a dot stays whole since lastIndexOf gives
        // -1. A name with a parenthesis or a quote is left alone, because its dot may belong to an
        // expression: "SUM(T.PRIX)" would otherwise shrink to "PRIX)".
        return n.contains(u'(') || n.contains(u'\'') ? n : n.mid(n.lastIndexOf(u'.') + 1);
    };
    const QString court = sansTable(nom);
    // This pass runs only after the exact names have failed, so a full name keeps priority. When
    // several tables share a short name the first in field order wins: "ID" finds T1.ID before
    // T2.ID.
    for (int16_t i = 0; i < req.NbChamp; ++i) {
        if (sansTable(xLIB_DescChamp(noRequete, i).Nom) == court)
            return i;
    }
    return REQNULL;
}

// The same, without a search for a field given by an integer or by a text already found:
// fields are read by the million, by the same few names.
int16_t chercher(int16_t noRequete, const QVariant& champ)
{
    Requete& req = xLIB_Req(noRequete);
    // The range is checked on 64 bits before narrowing; 70000 cast straight to 16 bits would turn
    // into 4464 and could pass for a real position.
    const auto numero = [&req](qint64 n) { return n >= 0 && n <= req.NbChamp - 1 ? static_cast<int16_t>(n) : REQNULL; };
    switch (champ.typeId()) {
    case QMetaType::Short: return numero(champ.value<short>());
    case QMetaType::Int: return numero(champ.value<int>());
    case QMetaType::LongLong: return numero(champ.value<qint64>());
    case QMetaType::QString: {
        // Reads the text in place, without a copy or conversion. The cast is valid only because
        // the case has established that the variant holds a QString.
        const QString& texte = *static_cast<const QString*>(champ.constData());
        const ChampTrouve* connu = req.NumerosChamps.trouver(texte);
        // A remembered number is trusted only while it is still in range and the field at that
        // position still bears the name noted with it. If the request's fields have changed, the
        // test fails and the search below is done again.
        if (connu && connu->no < req.NbChamp && memeTexte(xLIB_DescChamp(noRequete, connu->no).Nom, connu->nom))
            return connu->no;
        const int16_t no = chercherSansMemoire(noRequete, champ);
        // Only successes are remembered, under the text exactly as given; a name that isn't found
        // is searched in full at each call.
        if (no != REQNULL)
            req.NumerosChamps.retenir(texte, no, xLIB_DescChamp(noRequete, no).Nom);
        return no;
    }
    default:
        return chercherSansMemoire(noRequete, champ);
    }
}

// The logical rule of development mode: a text found in the list, a 16-bit 0 or -1, or a
// value of any other kind.
bool logiqueValide(const QVariant& valeur)
{
    switch (winapi::varType(valeur)) {
    case winapi::vbString:
        // The star added to the text marks the end of a word: "vrai" is sought as "VRAI*", and an
        // empty text as "*", which is accepted. "2*" isn't in the list and is refused.
        return QStringLiteral("FALSE*TRUE*VRAI*FAUX*0*-1*").contains(valeur.toString().toUpper() + u'*');
    case winapi::vbInteger: {
        const int16_t n = valeur.value<int16_t>();
        return n == 0 || n == -1;
    }
    default:
        return true;
    }
}

// Body common to the two refusals of LIB_InitChamp that concern the request rather than the value.
QString texteRequete(const QVariant& champ, const Requete& req)
{
    return QStringLiteral("Champ = ") + champ.toString() + LIB_SautLigne(2) + QStringLiteral("Requête = ") + req.TexteSQL;
}

// A character value holding a NUL (unless accepted) ends the program: no engine keeps it.
bool nulRefuse(const Requete& req, const QVariant& champ, const QString& valeur, bool accepterNul)
{
    if (accepterNul || !valeur.contains(QChar(u'\0')))
        return false;
    // The NULs are replaced in a copy made for display, and the message explains the "@" sign; the
    // caller's value is untouched.
    QString visible = valeur;
    visible.replace(QChar(u'\0'), u'@');
    LIB_Message(QStringLiteral("Champ = ") + champ.toString() + LIB_SautLigne(2) + QStringLiteral("Valeur = ") + visible
                    + LIB_SautLigne(2) + QStringLiteral("@ = Chr(0)") + LIB_SautLigne(2) + QStringLiteral("Requête = ")
                    + req.TexteSQL,
                14, QStringLiteral("Erreur / LIB_InitChamp() : Chr(0)"));
    LIB_Fin();
    return true;
}

// Development mode: a time that is not "hhmm", "hhmmss" or eight digits, or whose hours pass
// 24 or minutes or seconds 60, is warned of; it is stored all the same.
void avertirHeure(const DescripteurChamp& c, const Requete& req, const QString& heure)
{
    if (!ctx().ModeDeveloppement)
        return;
    // Starts with a line break so that it can follow the length line; the other warning has
    // nothing before it and drops those two characters with mid(2).
    const QString fin = QStringLiteral("\r\nChamp [") + c.Nom + u']' + LIB_SautLigne(2) + QStringLiteral("TypeChamp=TIME")
                        + LIB_SautLigne(2) + QStringLiteral("Valeur [") + heure + u']' + LIB_SautLigne(2)
                        + QStringLiteral("Requête=") + req.TexteSQL;
    const qsizetype n = heure.size();
    if (n != 4 && n != 6 && n != 8)
        LIB_Message(QStringLiteral("LongueurValeur=") + QString::number(n) + fin, 14, QStringLiteral("Erreur : LIB_InitChamp"));
    else if (heure.left(2) > QStringLiteral("24") || heure.mid(2, 2) > QStringLiteral("60")
             || (n > 4 && heure.mid(4, 2) > QStringLiteral("60")))
        LIB_Message(fin.mid(2), 14, QStringLiteral("Erreur : LIB_InitChamp"));
}

// The field rules both engines share; false when the value is not to be stored.
bool valeurAdmise(const Requete& req, const DescripteurChamp& c, const QVariant& champ, const QVariant& valeur,
                  bool accepterNul)
{
    // A false here stops LIB_InitChamp before the engine is called. Length and time problems only
    // warn and still give true; a refused NUL or logical value gives false.
    switch (c.Type) {
    case TypeCaractere: {
        const QString texte = xLIB_TexteValeur(valeur);
        if (nulRefuse(req, champ, texte, accepterNul))
            return false;
        xLIB_AvertirLongueurChamp(c, req, texte);
        return true;
    }
    case TypeLogique:
        return xLIB_LogiqueAcceptee(c, req, valeur);
    case TypeHeure:
        avertirHeure(c, req, valeur.toString());
        return true;
    default:
        return true;
    }
}

} // namespace

void xLIB_AvertirLongueurChamp(const DescripteurChamp& c, const Requete& req, const QString& valeur)
{
    if (ctx().ModeDeveloppement && valeur.size() > c.Longueur)
        LIB_Message(QStringLiteral("LongueurChamp=") + QString::number(c.Longueur) + QStringLiteral("\r\nChamp [")
                        + c.Nom + u']' + LIB_SautLigne(2) + QStringLiteral("LongueurValeur=")
                        + QString::number(valeur.size()) + QStringLiteral("\r\nValeur [") + valeur + u']'
                        + LIB_SautLigne(2) + QStringLiteral("Requête=") + req.TexteSQL,
                    14, QStringLiteral("Erreur : LIB_InitChamp"));
}

bool xLIB_LogiqueAcceptee(const DescripteurChamp& c, const Requete& req, const QVariant& valeur)
{
    // Outside development mode the value goes through untested, and the engine's status in
    // LIB_InitChamp decides whether it can be stored.
    if (!ctx().ModeDeveloppement || logiqueValide(valeur))
        return true;
    LIB_Message(QStringLiteral("Valeur invalide pour un champ de type LOGICAL") + LIB_SautLigne(2)
                    + QStringLiteral("Nom du champ = ") + c.Nom + LIB_SautLigne(2) + QStringLiteral("Valeur = ")
                    + xLIB_TexteValeur(valeur) + LIB_SautLigne(2) + QStringLiteral("Requête = ") + req.TexteSQL,
                14, QStringLiteral("Erreur / LIB_InitChamp()"));
    return false;
}

int16_t xLIB_NoChamp(int16_t positionBD, int16_t noRequete, const QVariant& champ, bool fatal)
{
    int16_t trouve = REQNULL;
    if (positionBD == -1) {
        trouve = chercher(noRequete, champ);   // fields are read by the million on the current database
    } else {
        // The search takes no database position and works on the current one, so the position is
        // given to this object, which must live until the search is over. It is released before
        // any message below.
        const BDTemporaire bd(positionBD);
        trouve = chercher(noRequete, champ);
    }
    if (trouve != REQNULL)
        return trouve;
    // A number out of range ends the program even when `fatal` is false; that flag only governs
    // names. A caller probing for an optional field must therefore probe by name.
    if (nombre(champ))
        return finProgramme(QStringLiteral("Champ > NbChamp"), kTitre + QStringLiteral(" Requête ") + QString::number(noRequete));
    if (fatal)
        return finProgramme(u'\'' + champ.toString().toUpper() + QStringLiteral("' inexistant"), kTitre);
    return REQNULL;
}

int16_t LIB_NoChampReq(int16_t noRequete, const QVariant& champ)
{
    return xLIB_NoChamp(-1, noRequete, champ, true);
}

void LIB_InitChamp(int16_t noRequete, const QVariant& champ, const QVariant& valeur, bool accepterNul)
{
    const int16_t no = xLIB_NoChamp(-1, noRequete, champ, true);
    // Reached with a negative number only once the program is ending; going on would ask for the
    // descriptor of a field that doesn't exist.
    if (no < 0)
        return;
    Requete& req = xLIB_Req(noRequete);
    const DescripteurChamp& c = xLIB_DescChamp(noRequete, no);
    req.EnrModifie = true;
    // Both conditions are needed: a request opened for reading still accepts values when its
    // database isn't read-only by default.
    if (xLIB_BD().LectureSeulParDefaut && req.ModeOuverture == SQL_LECTURE) {
        LIB_Message(texteRequete(champ, req), 14, QStringLiteral("Erreur / LIB_InitChamp() : Requête ouverte en LECTURE"));
        LIB_Fin();
        return;
    }
    MoteurBD& moteur = xLIB_Moteur();
    // Unlike the refusal above, this one lets the program continue. It has to precede the write,
    // which needs a current record to receive the value.
    if (moteur.sansEnregistrement(noRequete)) {
        LIB_Message(texteRequete(champ, req), 14, QStringLiteral("Erreur / LIB_InitChamp() : Aucun ENR."));
        return;
    }
    if (!valeurAdmise(req, c, champ, valeur, accepterNul))
        return;
    const int32_t erreur = moteur.ecrireValeur(noRequete, no, valeur);
    if (erreur == 0)
        return;
    // A value the engine does not take ends the program after the report.
    const QString appel = QStringLiteral("LIB_InitChamp('") + champ.toString() + QStringLiteral("',") + valeur.toString()
                          + QStringLiteral(") ");
    // A field unknown to the engine gets a short text of its own; any other status is shown with
    // its number and the engine's description. trimmed() removes the blank that ends `appel`, as "
    // inexistant" brings its own.
    const QString texte = erreur == kErreurChampInexistant
                              ? appel.trimmed() + QStringLiteral(" inexistant")
                              : appel + LIB_SautLigne(2) + QStringLiteral(" Statut = ") + QString::number(erreur)
                                    + QStringLiteral(" - ") + moteur.descriptionErreur(erreur);
    xLIB_ErreurBD(noRequete, -1, texte + LIB_SautLigne(2) + req.TexteSQL, QStringLiteral("LIB_BD110"), true, QString());
}

} // namespace vora
