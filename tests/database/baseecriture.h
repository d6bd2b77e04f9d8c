// An open engine database with one table per kind of write: every field type (TYPES), an
// AUTOINC key (NUMEROS), a counter key (TACHES) and a variable-length field (VAR); regional
// values fixed so that display forms are known.
#pragma once

#include "core/contexte.h"
#include "core/fin.h"
#include "database/lecture.h"
#include "database/valeurs.h"
#include "support/database/moteur.h"

#include <QStringList>

class BaseEcriture : public MoteurReel {
protected:
    QString dossier;

    void SetUp() override
    {
        MoteurReel::SetUp();
        valeursRegionales(QStringLiteral("."), QStringLiteral(","));
        dossier = creerBase(
            QStringLiteral("BASE"),
            {QStringLiteral("CREATE TABLE TYPES USING 'TYPES.MKD' (CLE INTEGER(2), GRAND INTEGER(4), REEL FLOAT(8), "
                            "JOUR DATE, HEURE TIME, MONTANT DECIMAL(6,2), GROS DECIMAL(10,2), ACTIF LOGICAL(1), "
                            "NOM CHARACTER(8), TEXTE NOTE(20)) WITH INDEX (CLE UNIQUE)"),
             QStringLiteral("INSERT INTO TYPES (CLE, GRAND, MONTANT, NOM) VALUES (1, 10, 1.5, 'un')"),
             QStringLiteral("CREATE TABLE NUMEROS USING 'NUMEROS.MKD' (NO AUTOINC(4), NOM CHARACTER(10)) "
                            "WITH INDEX (NO UNIQUE)"),
             QStringLiteral("CREATE TABLE TACHES USING 'TACHES.MKD' (TACHE INTEGER(2), NOM CHARACTER(10)) "
                            "WITH INDEX (TACHE UNIQUE)"),
             QStringLiteral("CREATE TABLE VAR USING 'VAR.MKD' (CLE INTEGER(2), LIBRE LVAR(40)) WITH INDEX (CLE UNIQUE)")});
        ouvrirBase();
    }

    void ouvrirBase() { ASSERT_EQ(ouvrir(QStringLiteral("BASE"), dossier), 0); }

    // After the program ended (which closes every database): the database opened again.
    void rouvrir()
    {
        vora::xLIB_ReinitialiserFin();
        ouvrirBase();
    }

    // The first `n` fields of the first row the text selects, as LIB_Champ reads them (empty
    // texts when no row).
    static QStringList rangee(const QString& sql, int n)
    {
        QStringList valeurs(n);
        vora::LIB_LireEnrSQL(sql, valeurs, vora::SQL_PREMIER);
        return valeurs;
    }
};
