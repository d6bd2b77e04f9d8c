// The in-house finance scripts as the main test form's buttons run them: each gathers its
// values from the installation settings (VORA.INI, section REGLAGES; a key left empty keeps
// the value shown), shows the hourglass, opens the finance database as "QWA" and runs its
// script. The form also sets the status line and the developer's stop (cadre.h).
//
// Folders: RepertoireDonneesFinance (the finance database), RepertoireRapportsFinance (the
// report files; empty means the print folder), RepertoireFichiersAutreProduit (the other
// product's database and its "Client.txt"), TableClientsAutreProduit (its client table),
// RepertoireClientsGestion (the clients' folders), RepertoireClientVORA ("ClientVORA.txt";
// empty means the report folder), FichierTravailContrat3Ans, FichierConversionSource and
// FichierConversionDestination. A button that cannot work without one of them while it is
// empty says which.
#pragma once

#include "testharness/finance/champrecurrent.h"
#include "testharness/finance/contrat3ans.h"
#include "testharness/finance/descpostebudg.h"
#include "testharness/finance/facturesannee.h"
#include "testharness/finance/facturesmois.h"
#include "testharness/finance/juilletenaout.h"
#include "testharness/finance/reference1.h"
#include "testharness/finance/statfincategories.h"
#include "testharness/finance/statfinclients.h"
#include "testharness/finance/statistiquefinance.h"

namespace vora::finance {

// The values of each script from the settings; the key of each value is named after it.
ParamStatistiqueFinance parametresStatistiqueFinance();   // StatistiqueFinance.Annee
ParamFacturesMois parametresFacturesMois();               // FactureMois.PremierJour, .DernierJour,
                                                          // .DebutHistorique, .Fichier
ParamFacturesAnnee parametresFacturesAnnee();             // FactureAnnee.PremierJour, .DernierJour, .Fichier
ParamStatFinCategories parametresStatFinVORA();           // StatFinVORA.Debut, .Fin, .Fichier
ParamStatFinCategories parametresStatFinCategClient();    // StatFinVORACategClient.Debut, .Fin, .Fichier,
                                                          // .Libelle0, .Libelle1
ParamStatFinClients parametresStatFinClients();           // StatFinVORAClient.Debut, .Fin, .Fichier
ParamJuilletEnAout parametresJuilletEnAout();             // JuilletEnAout.Debut, .Fin, .Fichier,
                                                          // .Textes (separated by ";")
ParamChampRecurrent parametresChampRecurrent();           // ChampRecurrent.Debut, .Fin
ParamContrat3Ans parametresContrat3Ans();                 // Contrat3Ans.Debut, .Fin, .Genre, .Texte, .Marque
ParamReference1 parametresReference1();                   // Reference1.Annee
ParamDescPosteBudg parametresDescPosteBudg();             // DescPosteBudg.Annee, .AnneePrecedente

// The buttons' work ("Statistique Finance VORA", "Facture/Mois VORA", "Facture/Année VORA",
// "StatFinVORA", "StatFinVORACategClient", "StatFinVORAclient", then the form's
// JuilletEnAout).
void lancerStatistiqueFinance();
void lancerFacturesMois();
void lancerFacturesAnnee();
void lancerStatFinVORA();
void lancerStatFinCategClient();
void lancerStatFinClients();
void lancerJuilletEnAout();

// "Générer le champ recursive", "Générer - Contrat 3 ans Terminé", "GenererReference1",
// "Modifier Desc Poste Budg", "Export pour ...", "Vérifier CAR - REP GESTION",
// "Vérifier CAR - DOSSIER INST.", "Conv. Fichiers Ascii en ANSI" and "CreerRepertoire"
// (the developer's stop, nothing else).
void lancerChampRecurrent();
void lancerContrat3Ans();
void lancerGenererReference1();
void lancerDescPosteBudg();
void lancerExportClients();
void lancerVerifierRepGestion();
void lancerVerifierDossierInstallation();
void lancerConversionAscii();
void lancerCreerRepertoire();

} // namespace vora::finance
