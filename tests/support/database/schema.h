// A database with a small product schema for the dictionary, binding and code-table tests:
// CLIENT and its description rows (VORDES01), a flexible table FLEXI with its user-defined
// fields (VORFLX01), code lists of the product line (VORTAB01) and of the software GES
// (GESTAB01), and GRAND with 101 rows.
#pragma once

#include "core/contexte.h"
#include "core/masques.h"
#include "support/database/moteur.h"

// Builds and opens a fresh database before each test, so a test may change its rows freely.
// SetUp() first puts the context and the installation setting in place, then gathers one list of
// statements, hands it to creerBase() and opens the folder returned. The order of the list
// matters, because the statements run one by one in that order. Cleaning up is left to
// MoteurReel::TearDown().
class BaseSchema : public MoteurReel {
protected:
    void SetUp() override
    {
        MoteurReel::SetUp();
        vora::xLIB_InitMasquesNommes();
        // Has to follow MoteurReel::SetUp(), which sets this prefix to VOR.
        vora::ctx().PrefixeProduit = QStringLiteral("GES");
        reglage(QStringLiteral("ListeTablesFlexibles"), QStringLiteral("AUTRE*FLEXI*"));
        // The library's tables first, so that their rows can follow.
        QStringList sql = tablesLibrairie({QStringLiteral("GES")});
        // CLE is described in both VORDES01 and VORFLX01 with different texts, which tells the
        // source of an answer. F02 has no ENG row and SOLDE no VORDES01 row, so missing
        // descriptions can be tried too. 'O''BR' is stored as O'BR, four characters that just fill
        // CODE. The LONGUEUR values 10, 3 and 2 match the declared sizes of F01, F02 and CLE and
        // must follow them if these change.
        sql += QStringList{
            QStringLiteral("CREATE TABLE CLIENT USING 'CLIENT.MKD' (CODE CHARACTER(4), NOM CHARACTER(20), "
                           "SOLDE DECIMAL(8,2), OUVERTURE DATE, ACTIF LOGICAL(1), ENFANTS INTEGER(2), PAYS CHARACTER(3), "
                           "ETAT CHARACTER(1)) WITH INDEX (CODE UNIQUE, NOM)"),
            QStringLiteral("INSERT INTO CLIENT VALUES ('C001', 'Dupont', 12.50, '20260115', 1, 2, 'CA', 'A'), "
                           "('O''BR', 'O''Brien', -3.25, '20251231', 0, 0, 'FR', 'I')"),
            QStringLiteral("CREATE TABLE FLEXI USING 'FLEXI.MKD' (CLE INTEGER(2), F01 CHARACTER(10), F02 CHARACTER(3)) "
                           "WITH INDEX (CLE UNIQUE)"),
            QStringLiteral("CREATE TABLE VORFLX01 USING 'VORFLX01.MKD' (NOMTABLEBD CHARACTER(8), NOMCHAMPBD CHARACTER(30), "
                           "LANGUE CHARACTER(3), ABREVIATION CHARACTER(20), DESCRIPTION CHARACTER(40), TYPECHAMP CHARACTER(2), "
                           "LONGUEUR INTEGER(2), NBDECIMAL INTEGER(2)) WITH INDEX (NOMTABLEBD SEG, NOMCHAMPBD SEG, LANGUE UNIQUE)"),
            QStringLiteral("INSERT INTO VORFLX01 VALUES ('FLEXI', 'F01', 'FRA', 'Couleur', 'Couleur préférée', '01', 10, 0), "
                           "('FLEXI', 'F02', 'FRA', 'Taille', 'Taille choisie', '04', 3, 0), "
                           "('FLEXI', 'F01', 'ENG', 'Colour', 'Favourite colour', '01', 10, 0), "
                           "('FLEXI', 'CLE', 'FRA', 'Clé flexible', 'Jamais lue', '01', 2, 0)"),
            QStringLiteral("INSERT INTO VORDES01 VALUES ('FRA', 1, 'CODE', 'Code', 'Code du client', '', '', '>AAAA', 0), "
                           "('FRA', 1, 'NOM', 'Nom', 'Nom du client', '', '', 'TELEPHONE', 1), "
                           "('FRA', 1, 'PAYS', 'Pays', 'Pays du client', 'VORTAB01', 'PAYS', '', 0), "
                           "('FRA', 1, 'CLE', 'Clé', 'Clé de FLEXI', '', '', '', 0), "
                           "('FRA', 0, 'CLIENT', 'Clients', 'Fichier des clients', '', '', '', 0), "
                           "('ENG', 1, 'CODE', 'Code', 'Customer code', '', '', '', 0)"),
            QStringLiteral("INSERT INTO VORTAB01 VALUES ('FRA', 'PAYS', 'CA', 'Can', 'Canada'), "
                           "('FRA', 'PAYS', 'FR', 'Fra', 'France'), ('FRA', 'PAYS', 'US', 'É-U', 'États-Unis'), "
                           "('ENG', 'PAYS', 'CA', 'Can', 'Canada (en)'), ('FRA', 'SEXE', 'F', 'F', 'Féminin')"),
            QStringLiteral("INSERT INTO GESTAB01 VALUES ('FRA', 'ETAT', 'A', 'Actif', 'Client actif'), "
                           "('FRA', 'ETAT', 'I', 'Inactif', 'Client inactif')"),
            QStringLiteral("CREATE TABLE GRAND USING 'GRAND.MKD' (CLE INTEGER(2), NOM CHARACTER(10)) WITH INDEX (CLE UNIQUE)"),
        };
        // arg() replaces both %1 markers, so i = 7 gives (7, 'Rang 7'). The keys run from 1 to 101
        // without a gap.
        for (int i = 1; i <= 101; ++i)
            sql << QStringLiteral("INSERT INTO GRAND VALUES (%1, 'Rang %1')").arg(i);
        // creerBase() looks for the library's CREATE TABLE statements in sql, finds the four
        // already there and adds none twice. Its building session is closed on return, hence the
        // opening below.
        const QString dossier = creerBase(QStringLiteral("BASE"), sql, {QStringLiteral("GES")});
        ASSERT_EQ(ouvrir(QStringLiteral("BASE"), dossier), 0);
        // A status of 0 is not enough: a message box recorded during the set-up also fails the
        // test, with its text in the output.
        ASSERT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    }
};
