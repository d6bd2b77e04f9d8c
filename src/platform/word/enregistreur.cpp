// The recording word processor.
#include "word/enregistreur.h"

namespace word {

namespace {

// Quotes inside the text are not escaped: the result is for reading and comparing, not for parsing
// back.
QString texte(const QString& t)
{
    return u'"' + t + u'"';
}

QString nombre(int n)
{
    return QString::number(n);
}

} // namespace

// Records a call as one line, such as OutilsMacro("M", 1), and returns the outcome the command is
// to have. A command named in `echecs` is recorded like the others and then reported as failed.
// The state is shared, so the lines of all recorders made by one PorteeEnregistreur follow each
// other in a single list.
bool Enregistreur::noter(const QString& nom, const QStringList& arguments)
{
    etat_->commandes << nom + u'(' + arguments.join(QStringLiteral(", ")) + u')';
    return !etat_->echecs.contains(nom);
}

bool Enregistreur::FichierOuvrir(const QString& fichier, int confirmer, int lectureSeule, int ajouterListe,
                                 int lectureSeuleConseillee, const QString& motDePasseDocument,
                                 const QString& motDePasseModele, int retablir, const QString& motDePasseEcriture,
                                 const QString& motDePasseEcritureModele)
{
    const bool ok = noter(QStringLiteral("FichierOuvrir"),
                          {texte(fichier), nombre(confirmer), nombre(lectureSeule), nombre(ajouterListe),
                           nombre(lectureSeuleConseillee), texte(motDePasseDocument), texte(motDePasseModele),
                           nombre(retablir), texte(motDePasseEcriture), texte(motDePasseEcritureModele)});
    // A failed opening leaves the previous name in place for NomFichier.
    if (ok)
        ouvert_ = fichier;
    return ok;
}

bool Enregistreur::FichierModeles(int stocker, const QString& modele, int ajoutsAutomatiques)
{
    // The recorded name carries its accent, unlike the method's: `echecs` must hold
    // "FichierModèles" for this command to fail.
    return noter(QStringLiteral("FichierModèles"), {nombre(stocker), texte(modele), nombre(ajoutsAutomatiques)});
}

bool Enregistreur::OutilsMacro(const QString& nom, int executer)
{
    return noter(QStringLiteral("OutilsMacro"), {texte(nom), nombre(executer)});
}

bool Enregistreur::FusionTypeDocPrincipal(int type)
{
    return noter(QStringLiteral("FusionTypeDocPrincipal"), {nombre(type)});
}

bool Enregistreur::FusionOuvrirSourceDonnees(const QString& fichier, int confirmer, int lectureSeule, int lienSource,
                                             int ajouterListe, const QString& motDePasseDocument,
                                             const QString& motDePasseModele, int retablir,
                                             const QStringList& cinqTextes)
{
    QStringList a{texte(fichier),          nombre(confirmer),        nombre(lectureSeule), nombre(lienSource),
                  nombre(ajouterListe),    texte(motDePasseDocument), texte(motDePasseModele), nombre(retablir)};
    // The texts follow the eight fixed arguments in their order, however many the list holds;
    // their number is not checked.
    for (const QString& t : cinqTextes)
        a << texte(t);
    return noter(QStringLiteral("FusionOuvrirSourceDonnées"), a);
}

bool Enregistreur::NomFichier(QString& nom)
{
    const bool ok = noter(QStringLiteral("NomFichier"), {});
    // A name set in the shared state wins over the last file opened by this recorder. `nom` is
    // written even when the command is set to fail, so callers must go by the result.
    nom = etat_->nomFichier.value_or(ouvert_);
    return ok;
}

// Installs a factory for as long as this object lives and keeps the one it replaces. With `aucun`
// the installed factory is empty.
PorteeEnregistreur::PorteeEnregistreur(bool aucun) : etat_(std::make_shared<Enregistreur::Etat>())
{
    Fabrique f;
    // The factory and its recorders each hold the state by shared_ptr, so a recorder that outlives
    // this object can still write to it.
    if (!aucun)
        f = [etat = etat_] { return std::make_unique<Enregistreur>(etat); };
    precedente_ = installerFabrique(std::move(f));
}

// Puts the earlier factory back, so nested scopes must end in the reverse order of their creation;
// otherwise the factory of an ended scope would be installed again.
PorteeEnregistreur::~PorteeEnregistreur()
{
    installerFabrique(std::move(precedente_));
}

} // namespace word
