// The library's own row writes.
#include "database/lignes.h"

#include "core/textes.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/lecture.h"

namespace vora {
namespace {

constexpr int16_t kCleDupliquee = 5;
constexpr int kEssaisAjout = 20;

bool estNombre(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

QString litteral(const QVariant& v)
{
    if (estNombre(v))
        return QString::number(v.toLongLong());
    return QStringLiteral("'") + LIB_DoublerApostrophe(v.toString()) + QStringLiteral("'");
}

QString texteInsertion(const QString& table, const LigneSQL& ligne)
{
    QStringList colonnes;
    QStringList valeurs;
    for (const auto& [colonne, valeur] : ligne) {
        colonnes << colonne;
        valeurs << litteral(valeur);
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + colonnes.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + valeurs.join(QStringLiteral(", ")) + u')';
}

} // namespace

int16_t xLIB_AjouterLigne(const QString& table, LigneSQL& ligne, const QString& compteur, bool afficherErreur)
{
    qsizetype noCompteur = -1;
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        if (ligne[i].first == compteur)
            noCompteur = i;
    }
    int16_t statut = 0;
    for (int essai = 1; essai <= kEssaisAjout; ++essai) {
        statut = LIB_ExecSQL(texteInsertion(table, ligne), false, false, false);
        if (statut != kCleDupliquee || noCompteur < 0)
            break;
        QVariant& valeur = ligne[noCompteur].second;
        valeur = valeur.toLongLong() + 1;
    }
    if (statut > 0 && afficherErreur)
        xLIB_ErreurBD(REQNULL, statut, QStringLiteral("Table = ") + table, QStringLiteral("LIB_AjouterSQL"), false,
                      QString());
    return statut;
}

int16_t xLIB_SupprimerLignes(const QString& table, const QString& condition, bool afficherErreur)
{
    QString sql = QStringLiteral("DELETE FROM ") + table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return LIB_ExecSQL(sql, afficherErreur, true, true);
}

} // namespace vora
