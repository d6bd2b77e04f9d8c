// The validation of tables against the stored model (mode 6 of the upkeep form): each table's
// fields, as a request on it describes them, against the columns of its model definition; the
// first difference goes to the journal.
#include "dictionary/validation.h"
#include "dictionary/nomscatalogue.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/panflood.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/suspension.h"
#include "dictionary/frmLIBGestionBD.h"
#include "dictionary/textesgestionbd.h"
#include "runtime/controls.h"

#include <QRegularExpression>

namespace vora {

namespace {

// Compares each listed table with its stored model and writes the first difference, or "Ok", to
// the journal. ValiderModelDeDonnee prepares the journal and the list, then hands over to
// executer(). For each table, xValiderTables reads the definition, has xColonnesModele cut its
// text into columns, opens a request on the table and lets xDifferenceColonnes compare the two.
// The members listeValidation_, definition_, options_ and statut_ carry the data between these
// steps; statut_ is set anew for each table, so it does not add up earlier differences.
constexpr qsizetype kNbColonnesMax = 501;
constexpr int16_t kTypeDate = 3;
constexpr int16_t kTypeHeure = 4;

// The text without its last character.
QString sansDernier(const QString& t)
{
    // For an empty text the length asked for is -1, and left() then returns the text whole, which
    // is still empty.
    return t.left(t.size() - 1);
}

} // namespace

// Returns an empty text when everything matches, else a message on the first difference. Fields
// are compared by position, in the order name, type, length, decimals, so the same fields in
// another order are reported as a name difference.
QString xDifferenceColonnes(int16_t req, const QList<ColonneModele>& colonnes)
{
    const int16_t n = LIB_CInt(LIB_InfoReq(req, QStringLiteral("NBCHAMPS")));
    // Equal counts are also what makes colonnes[i] valid for every i in the loop below.
    if (n != colonnes.size())
        return QStringLiteral("Nb champs dictionnaire : ") + QString::number(n) + QStringLiteral(", nb. champs MRD : ")
               + QString::number(colonnes.size());
    const MoteurBD& moteur = xLIB_Moteur();
    for (int16_t i = 0; i < n; ++i) {
        const ColonneModele& m = colonnes[i];
        const QString nom = LIB_InfoReq(req, QStringLiteral("NOM"), i).toString().trimmed();
        // The "premier" of the message is the first field that differs, whatever its position in
        // the table.
        if (!memeNomCatalogue(nom, m.Nom))
            return QStringLiteral("Premier champ dictionnaire : ") + nom + QStringLiteral(", premier champ MRD : ") + m.Nom;
        // The model's column as this engine made it, so that a server's int stands for every
        // INTEGER the model declares and its text for any LVAR.
        const ColonneMoteur attendu = moteur.colonneDeclaree(m.NomType, static_cast<int16_t>(m.Longueur.toInt()),
                                                             static_cast<int16_t>(m.Decimales.toInt()));
        const int16_t type = LIB_CInt(LIB_InfoReq(req, QStringLiteral("TYPE"), i));
        if (type != attendu.Type)
            return QStringLiteral("Champ = ") + nom + QStringLiteral(" : Type du champ MRD = ")
                   + QString::number(attendu.Type) + QStringLiteral(", dictionnaire = ") + QString::number(type);
        // Dates and times are compared by type alone; their lengths and decimals are not looked
        // at.
        if (attendu.Type == kTypeDate || attendu.Type == kTypeHeure)
            continue;
        const int16_t longueur = LIB_CInt(LIB_InfoReq(req, QStringLiteral("LONGUEUR"), i));
        if (longueur != attendu.Longueur)
            return QStringLiteral("Champ = ") + nom + QStringLiteral(" : Longueur du champ MRD = ")
                   + QString::number(attendu.Longueur) + QStringLiteral(", dictionnaire = ") + QString::number(longueur);
        const int16_t decimales = LIB_CInt(LIB_InfoReq(req, QStringLiteral("DECPOS"), i));
        if (decimales != attendu.DecPos)
            return QStringLiteral("Champ = ") + nom + QStringLiteral(" : Nb. décimale MRD =") + m.Decimales
                   + QStringLiteral(", dictionnaire = ") + QString::number(decimales);
    }
    return QString();
}

// Example: "CREATE TABLE T (A INTEGER, B DECIMAL(6,2))" is reduced to "A INTEGER, B DECIMAL(6.2)"
// and gives two columns, the second with the name B, the type DECIMAL, the length 6 and the
// decimals 2.
QList<ColonneModele> xColonnesModele(const QString& definition)
{
    QString texte = definition;
    // The index part has parentheses and commas of its own, so it must go before the column list
    // is cut up.
    const qsizetype index = texte.indexOf(QStringLiteral(" WITH INDEX "), 0, Qt::CaseInsensitive);
    if (index >= 0)
        texte.truncate(index);
    // The decimals' "," would split a DECIMAL(6,2) column.
    for (qsizetype d = texte.indexOf(QStringLiteral("DECIMAL("), 0, Qt::CaseInsensitive); d >= 0;
         d = texte.indexOf(QStringLiteral("DECIMAL("), d + 1, Qt::CaseInsensitive)) {
        // Only a comma before the closing parenthesis is changed: in "DECIMAL(8), B" it comes
        // after, and must stay to separate the columns. The replacement keeps the length, so the
        // search can go on from d + 1.
        const qsizetype fin = texte.indexOf(u')', d);
        const qsizetype virgule = texte.indexOf(u',', d);
        if (fin >= 0 && virgule >= 0 && virgule < fin)
            texte[virgule] = u'.';
    }
    static const QRegularExpression blancs(QStringLiteral(" {2,}"));
    texte.replace(blancs, QStringLiteral(" "));
    const qsizetype ouvrante = texte.indexOf(u'(');
    // Trimmed first, so that the character dropped is the closing parenthesis of the list and not
    // a blank.
    const QString liste = sansDernier((ouvrante < 0 ? texte : texte.mid(ouvrante + 1)).trimmed());
    QList<ColonneModele> colonnes;
    // An empty list still gives one column with an empty name, because split() returns one empty
    // piece.
    for (const QString& brut : liste.split(u',')) {
        // Columns past the limit are dropped, so a table with more fields than that shows up as a
        // difference in the count.
        if (colonnes.size() == kNbColonnesMax)
            break;
        const QString item = brut.trimmed();
        const qsizetype blanc = item.indexOf(u' ');
        ColonneModele c;
        c.Nom = blanc < 0 ? item : item.left(blanc);
        const QString type = blanc < 0 ? QString() : item.mid(blanc + 1);
        const qsizetype parenthese = type.indexOf(u'(');
        // For "VARCHAR(30)" this takes "30)" and drops the parenthesis. For "DECIMAL(6.2)" it
        // leaves "6.2", which the point then divides into length and decimals.
        QString longueur = sansDernier((parenthese < 0 ? type : type.mid(parenthese + 1)).trimmed());
        const qsizetype point = longueur.indexOf(u'.');
        if (point >= 0) {
            c.Decimales = longueur.mid(point + 1);
            longueur.truncate(point);
        }
        c.Longueur = longueur;
        c.NomType = (parenthese < 0 ? type : type.left(parenthese)).trimmed();
        colonnes << c;
    }
    return colonnes;
}

// An empty journal name runs the validation without a journal. A journal that cannot be opened
// ends the call with -1 before any table is looked at.
int16_t frmLIBGestionBD::ValiderModelDeDonnee(const QString& ListeNomTable, const QString& FichierJournalResultat)
{
    xVerifierLoadForm(false);
    // Tested before the journal, the mode and the list are touched, so a refused call leaves them
    // as they were.
    if (refuseEnTravail())
        return kStatutAutreReconstruction;
    const ValeurTemporaire<bool> perteDite(donnees().PerteConnexionDiteParAppelant, true);
    xPreparerAffichage(true, EntLib(287));
    if (!FichierJournalResultat.isEmpty()) {
        if (!journal_.ouvrir(FichierJournalResultat)) {
            LIB_Message(QStringLiteral("frmLIBGestionBaseDeDonnee.ValiderModelDeDonnee : Fichier du journal de résultat "
                                       "invalide\r\n\r\n[")
                            + FichierJournalResultat + u']',
                        -1);
            return -1;
        }
        mode_ = Valider;
        xEcrireJournalResultat(QStringLiteral("Début de la validation du model de données : ") + LIB_DateToTexte());
        xEcrireJournalResultat(QString());
        xEcrireJournalResultat(QStringLiteral("Base de données : ") + ctx().CheminBD);
        xEcrireJournalResultat(QString());
        xEcrireVersions();
        xEcrireJournalResultat(QString());
        xEcrireJournalResultat(QString(), QStringLiteral("Table"), QString(), QStringLiteral("Résultat"));
        // The 15 dashes match the width of the table column in a journal line.
        xEcrireJournalResultat(QString(), QString(15, u'-'), QString(), QString(40, u'-'));
    }
    listeValidation_ = ListeNomTable.split(u',');
    for (QString& nom : listeValidation_)
        nom = nom.trimmed();
    // "A, ,B," leaves A and B. An empty list leaves no name at all, so the loop over the tables
    // does not run.
    listeValidation_.removeAll(QString());
    executer(Valider);
    if (journal_.ouvert()) {
        // The closing lines are written after executer() has returned, so the mode is set again
        // for them and put back to Aucun before the journal closes.
        mode_ = Valider;
        xEcrireJournalResultat(QString());
        xEcrireJournalResultat(QStringLiteral("Fin de la validation du model de données : ") + LIB_DateToTexte());
        mode_ = Aucun;
        journal_.fermer();
    }
    return statut_;
}

void frmLIBGestionBD::xValiderTables()
{
    operation(EntLib(2927));
    info(QString());
    options_.Validation = true;
    const auto n = static_cast<double>(listeValidation_.size());
    for (qsizetype k = 0; k < listeValidation_.size(); ++k) {
        const QString table = listeValidation_[k];
        xInitialiserTable(table);
        info(table);
        // Ends the whole run: this table and those after it get no line in the journal.
        if (connexionPerdue(table))
            break;
        QString resultat;
        statut_ = xLireDefinitionTable(table, definition_, options_);
        if (statut_ != 0) {
            resultat = xDescriptionStatut(statut_, definition_.DetailStatut);
        } else {
            const QList<ColonneModele> colonnes = xColonnesModele(definition_.DefinitionTable);
            // The primary key's index is expected under the table's name followed by "_P". Without
            // fields for it the table is not opened and gets status -2.
            const QString champsCle = LIB_ChampsIndex(table + QStringLiteral("_P"));
            // Filled inside the open call, so that the error text can quote the statement; it
            // stays empty for status -2.
            QString sql;
            int16_t req = REQNULL;
            if (champsCle.isEmpty())
                statut_ = -2;
            else
                statut_ = LIB_OuvrirSQL(req, sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ")
                                                   + table + QStringLiteral("_P"),
                                        false, SQL_LECTURE);
            if (statut_ != 0) {
                resultat = xDescriptionStatut(statut_, definition_.DetailStatut) + u' ' + sql + QStringLiteral(" ( ")
                           + champsCle + QStringLiteral(" )");
            } else {
                // An empty text means that the table matches; any difference becomes status -1.
                resultat = xDifferenceColonnes(req, colonnes);
                // A field count that differs is a difference like any other.
                statut_ = resultat.isEmpty() ? 0 : -1;
            }
            LIB_FermerSQL(req);
        }
        // What a lost connection left unread is no fault of the table.
        if (statut_ != 0 && connexionPerdue(table))
            break;
        if (resultat.isEmpty() && statut_ == 0)
            resultat = QStringLiteral("Ok");
        xEcrireJournalResultat(QString(), table, QString(), resultat);
        // Counts the table just finished: the third of four passes 3 and 4.
        LIB_PanFlood(prgConversion, static_cast<double>(k + 1), n, lblPourcent);
        repeindre();
    }
    // Both breaks lead here, so the option is cleared after a lost connection too.
    options_.Validation = false;
}

} // namespace vora
