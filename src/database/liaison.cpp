// Form binding, masked edit box preparation and typed-code validation.
#include "database/liaison.h"

#include "core/contexte.h"
#include "core/controles.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/champs.h"
#include "database/structure.h"
#include "database/requeteinterne.h"
#include "database/requetes.h"
#include "database/suspension.h"
#include "database/tablescodes.h"
#include "database/typeschamp.h"
#include "database/valeurs.h"
#include "runtime/form.h"
#include "runtime/maskedbox.h"
#include "winapi/vberror.h"

#include <algorithm>
#include <functional>

namespace vora {
namespace {

// Moves values between a form's controls and a request's current record, prepares masked boxes and
// checks typed codes. LIB_ChampsCtrl and LIB_CtrlChamps share pourChaqueControleLie, which chooses
// the controls and gives each one's field name to the action it receives. LIB_PreparerCtrl records
// a field's description in the box's Tag, and LIB_ValiderSel later reads the TYPE entry there to
// know that a typed value is a date.
constexpr int16_t kLongueurMax = 60;
constexpr int kLongueurListeCode = 10;   // a longer condition is SQL, a shorter one a list name

// Removes blanks only, and only at the end: leading blanks and tabs stay, which trimmed() would
// remove.
QString sansBlancsDroite(const QString& texte)
{
    qsizetype n = texte.size();
    while (n > 0 && texte[n - 1] == u' ')
        --n;
    return texte.left(n);
}

// Runs `action` with the field of every bound control (see the header); a control whose
// value cannot be moved is skipped.
void pourChaqueControleLie(const rt::Form& form, const QString& table, bool garderPrefixe,
                           const std::function<void(rt::Control*, const QString&)>& action)
{
    for (rt::Control* controle : form.controls()) {
        if (!controle->hasDataField())
            continue;
        const QString champ = controle->dataField().trimmed();
        if (champ.isEmpty())
            continue;
        // The point is part of the comparison, so table "T1" takes "T1.CODE" but not "T10.CODE".
        // Capitals and small letters must match.
        const bool pris = table.isEmpty() ? !champ.contains(u'.') : champ.startsWith(table + u'.');
        if (!pris)
            continue;
        // The catch sits inside the loop, so an error on one control does not keep the others from
        // being handled. Only winapi::RuntimeError is caught; other exceptions leave the routine.
        try {
            action(controle, garderPrefixe ? champ : xLIB_SansPrefixeTable(champ));
        } catch (const winapi::RuntimeError&) {
        }
    }
}

// Digits of a field shown as a number: an integer's from its size in bytes.
int chiffres(const DescripteurChamp& d)
{
    // For an integer, the answer is a number of digits that fits its size whatever the digits are:
    // four bytes hold every number of 9 digits but not every one of 10. Other types use their
    // display length.
    if (d.Type != 1)
        return d.LongAffiche;
    switch (d.Longueur) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 6;
    case 4: return 9;
    default: return 11;
    }
}

} // namespace

void LIB_ChampsCtrl(int16_t noRequete, const rt::Form& form, const QString& table, bool garderPrefixe)
{
    pourChaqueControleLie(form, table, garderPrefixe, [noRequete](rt::Control* controle, const QString& champ) {
        LIB_AffecterCtrl(controle, sansBlancsDroite(LIB_Champ(noRequete, champ)), true);
    });
}

bool LIB_CtrlChamps(int16_t noRequete, const rt::Form& form, const QString& table, bool garderPrefixe)
{
    bool difference = false;
    pourChaqueControleLie(form, table, garderPrefixe, [&](rt::Control* controle, const QString& champ) {
        if (xLIB_TypeControle(controle) == u"LABEL" || xLIB_ChampDansListeExclusion(controle->dataField().trimmed()) != 0)
            return;
        const QString valeur = LIB_LireCtrl(controle);
        // The comparison must come before LIB_InitChamp, which replaces the record's value. Once
        // one difference is found the comparison is skipped, but the remaining controls are still
        // written.
        if (!difference)
            difference = LIB_Champ(noRequete, champ).trimmed() != valeur.trimmed();
        LIB_InitChamp(noRequete, champ, valeur);
    });
    return difference;
}

int16_t xLIB_ChampDansListeExclusion(const QString& nom)
{
    const ContexteLibrairie& c = ctx();
    if (c.NbExclusions <= 0)
        return 0;
    // The null characters on both sides make the search match whole names: CODE is not found
    // inside CODEPOSTAL. Names in the lists must therefore be preceded by one; the one after the
    // last name is added at each search.
    const QString cle = QChar(u'\0') + LIB_MajSansAccent(xLIB_SansPrefixeTable(nom)) + QChar(u'\0');
    // The count and the list are separate fields, so the smaller size bounds the loop.
    const size_t nb = std::min(static_cast<size_t>(c.NbExclusions), c.ListeExclusions.size());
    for (size_t i = 0; i < nb; ++i) {
        const ContexteLibrairie::Exclusion& e = c.ListeExclusions[i];
        // The first entry that holds the name decides, and within an entry the first list comes
        // before the second.
        if ((e.Liste1 + QChar(u'\0')).contains(cle))
            return 1;
        if ((e.Liste2 + QChar(u'\0')).contains(cle))
            return 2;
    }
    return 0;
}

QString xLIB_SansPrefixeTable(const QString& nom)
{
    const qsizetype point = nom.indexOf(u'.');
    return point < 0 ? nom : nom.mid(point + 1);
}

void LIB_PreparerCtrl(int16_t noRequete, const QVariant& champ, rt::Control* boite, bool& accepte, int16_t codeTouche)
{
    // The cast gives null for another kind of control, and masque is used directly further down,
    // so it is tested along with the type check.
    auto* masque = qobject_cast<rt::MaskEdBox*>(boite);
    if (!xLIB_TypeOf(boite, QStringLiteral("MaskEdBox"), QStringLiteral("LIB_PreparerCtrl"), true) || !masque)
        return;
    if (!xLIB_VerifierCompilation(noRequete))
        return;
    const int16_t no = xLIB_NoChamp(-1, noRequete, champ, true);
    if (no < 0)
        return;
    const DescripteurChamp& d = xLIB_DescChamp(noRequete, no);
    const int16_t longueur = std::min(d.Longueur, kLongueurMax);
    // Each call starts from the box's Tag as it now stands, so that a new entry is added to those
    // written just before.
    const auto ecrire = [boite](const char* cle, const QString& valeur) {
        boite->setTag(LIB_EcrireTag(boite->tag(), QString::fromLatin1(cle), valeur));
    };
    ecrire("LGCHAMP", QString::number(longueur));
    ecrire("TYPEDON", QString::number(d.Type));
    DescChamp desc;
    xLIB_InitDescChamp(noRequete, no, desc);
    if (!desc.NomMasque.isEmpty())
        ecrire("MASQUE", desc.NomMasque);

    // Set even when no key is given. The returns above leave the caller's variable untouched.
    accepte = true;
    QString caracteres;   // empty: any character
    switch (d.Type) {
    case 0:
        masque->setMaxLength(longueur);
        break;
    case 1:
    // A type 1 field of 2 bytes gives "NOMBRE(4)". A type 5 field shown on 8 characters with 2
    // decimals gives "NOMBRE(8,2)" and also accepts the decimal separator as a key.
    case 5: {
        QString type = QStringLiteral("NOMBRE(") + QString::number(chiffres(d));
        caracteres = QStringLiteral("0123456789-");
        if (d.DecPos > 0) {
            type += u',' + QString::number(d.DecPos);
            caracteres += ctx().SeparateurDecimal.texte();
        }
        ecrire("TYPE", type + u')');
        break;
    }
    case 3:
        ecrire("TYPE", QStringLiteral("DATE"));
        masque->setMaxLength(8);
        caracteres = QStringLiteral("0123456789");
        break;
    case 4:
        ecrire("TYPE", QStringLiteral("HRMIN"));
        masque->setMaxLength(4);
        break;
    case 7:
        masque->setMaxLength(1);
        caracteres = QStringLiteral("OYN");
        break;
    default:
        break;
    }
    // Codes below 32 are refused for every type. Above that, an empty list accepts any character:
    // in a date field (type 3) the key 53, "5", is accepted and 45, "-", is refused.
    if (codeTouche != -1
        && (codeTouche < 32 || (!caracteres.isEmpty() && !caracteres.contains(QChar(static_cast<char16_t>(codeTouche))))))
        accepte = false;
    xLIB_InitCtrl(boite);
}

bool LIB_ValiderSel(rt::Control* boite, const QString& table, const QString& champCode, const QString& condition,
                    rt::Control* boiteDescription, const QString& champDescription)
{
    const ValeurTemporaire orderBy(donnees().VerifierOrderBy, false);
    if (!xLIB_TypeOf(boite, QStringLiteral("MaskEdBox"), QStringLiteral("LIB_ValiderSel"), true))
        return false;
    const QString saisie = LIB_LireCtrl(boite);
    const bool description = boiteDescription != nullptr && !champDescription.isEmpty();
    // Emptiness is the box's own: an empty date is valid, not the SQL date of nothing.
    if (saisie.trimmed().isEmpty()) {
        if (description)
            LIB_AffecterCtrl(boiteDescription, QString(), true);
        return true;
    }
    // The typed value is bound as a parameter: quotes in it are plain characters.
    const QString valeur = LIB_LireTag(boite->tag(), QStringLiteral("TYPE")) == u"DATE" ? LIB_DateSQL(saisie) : saisie;

    // Either the prepared code-table request (kept open) or a request of the routine's own.
    const auto montrer = [&](int16_t req, const QString& colonneCode) {
        // Returns true in every case so that it can end an && chain: the boxes are filled only
        // when the read before it gave 0.
        if (description)
            LIB_AffecterCtrl(boiteDescription, LIB_Champ(req, champDescription).trimmed(), true);
        LIB_AffecterCtrl(boite, sansBlancsDroite(LIB_Champ(req, colonneCode)), false);
        return true;
    };
    const int16_t reqTable = xLIB_NoRequeteTAB01(table);
    // Once this path is chosen its answer is final: a code missing from the list gives false
    // without trying the SQL below. An empty condition also comes this way when the table has a
    // prepared request.
    if (reqTable != REQNULL && condition.size() <= kLongueurListeCode)
        return xLIB_LireTAB01(reqTable, condition, valeur) == 0 && montrer(reqTable, QStringLiteral("VALEUR"));

    QStringList champs{champCode};
    if (!champDescription.isEmpty())
        champs << champDescription;
    // Names cannot be bound like the value, they become part of the text, so they are checked
    // before it is built.
    if (!xLIB_IdentifiantsConnus(QStringLiteral("LIB_ValiderSel"), table, champs))
        return false;
    QString sql = QStringLiteral("SELECT ") + champs.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
                  + QStringLiteral(" WHERE ") + champCode + QStringLiteral(" = @Valeur");
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    // With code CODE, description NOM and table T1 the text is "SELECT CODE, NOM FROM T1 WHERE
    // CODE = @Valeur", then the condition after AND. montrer reads the fields through this
    // request's number, so it has to run while req exists.
    RequeteInterne req(sql, {{QStringLiteral("Valeur"), valeur}});
    return req.lire() == 0 && montrer(req.numero(), champCode);
}

} // namespace vora
