// The databases of the test buttons.
#include "testharness/testlib/basetest.h"

#include "core/contexte.h"
#include "database/bases.h"
#include "testharness/testlib/reglagestestlib.h"

namespace vora::testlib {

// Ties an open database to the life of an object: the constructor opens it and keeps the status,
// and fermer, also called by the destructor, closes it only when that status is 0. The version
// helpers write to the shared library context, so they must run before the opening they are meant
// for.
BaseTest::BaseTest(const QString& nom, const QString& emplacement, DrapeauxOuverture d, const QString& cleReglage)
    : nom_(nom)
{
    if (emplacement.trimmed().isEmpty() && !cleReglage.isEmpty()) {
        signalerReglageVide(cleReglage);
        statut_ = kStatutReglageVide;
        return;
    }
    // Working copies: nom_ keeps the name as given, and fermer closes under it.
    QString n = nom, usager, motDePasse, e = emplacement, donnees = emplacement, code, chemin;
    statut_ = LIB_OuvrirBD(n, usager, motDePasse, e, donnees, d.dos, d.verifierVersion, d.requetesLib,
                           d.lectureSeuleParDefaut, code, chemin);
}

BaseTest::~BaseTest()
{
    fermer();
}

void BaseTest::fermer()
{
    if (statut_ != 0)
        return;
    // Cleared before closing, so a second call, such as the destructor's, returns at the test
    // above.
    statut_ = -1;
    LIB_FermerBD(nom_);
}

BaseTest baseExercice(const QString& bouton, DrapeauxOuverture drapeaux)
{
    // Built directly in the caller's object, as BaseTest cannot be copied.
    return BaseTest(kNomBaseTest, dossierBouton(bouton), drapeaux);
}

void fixerVersionBDAttendue(Version v)
{
    ContexteLibrairie& c = ctx();
    c.VersionBDMajeure = QString::fromLatin1(v.majeure);
    c.VersionBDMineure = QString::fromLatin1(v.mineure);
    c.RevisionBD = QString::fromLatin1(v.revision);
}

void fixerVersionProgramme(Version v)
{
    ContexteLibrairie& c = ctx();
    c.VersionMajeure = QString::fromLatin1(v.majeure);
    c.VersionMineure = QString::fromLatin1(v.mineure);
    c.VersionRevision = QString::fromLatin1(v.revision);
}

} // namespace vora::testlib
