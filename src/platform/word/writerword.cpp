// The Writer back end: the commands as requests to the bridge.
#include "word/affichagewriter.h"
#include "word/pontwriter.h"
#include "word/word.h"

#include "runtime/reset.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <utility>

namespace word {

namespace {

Q_LOGGING_CATEGORY(lcWriter, "vora.word")

// Writer shows its windows where there is a display to show them on and it has windows to
// show; else it runs headless (tests run offscreen).
bool affichage()
{
    return ecranDisponible() && writerAvecFenetres();
}

// The program's one bridge, the program standing in for it, and the reason its start failed.
struct EtatPont {
    std::shared_ptr<PontWriter> pont;
    std::optional<CommandePont> commande;
    std::optional<QString> echec;
};

EtatPont& etatPont()
{
    static EtatPont etat;
    return etat;
}

// A new run of the program has not yet tried to start Writer.
[[maybe_unused]] const bool remis = rt::registerReset([] { etatPont().echec.reset(); });

} // namespace

std::shared_ptr<PontWriter> WriterWord::pontPartage(QString& raison)
{
    EtatPont& etat = etatPont();
    // Writer that could not start will not start now either: no second wait of a minute and more.
    if (etat.echec) {
        raison = *etat.echec;
        return nullptr;
    }
    if (!etat.pont) {
        etat.pont = etat.commande ? std::make_shared<PontWriter>(*etat.commande)
                                  : std::make_shared<PontWriter>(affichage());
        // Writer ends with the program, while Qt is still there to end the bridge.
        static bool routine = false;
        if (!routine && QCoreApplication::instance()) {
            qAddPostRoutine([] { etatPont().pont.reset(); });
            routine = true;
        }
    }
    if (etat.pont->demarrer(raison))
        return etat.pont;
    etat.echec = raison;
    qCWarning(lcWriter).noquote() << "Writer ne démarre pas :" << raison;
    return nullptr;
}

std::optional<CommandePont> WriterWord::installerCommandePont(std::optional<CommandePont> commande)
{
    EtatPont& etat = etatPont();
    std::optional<CommandePont> ancienne = std::exchange(etat.commande, std::move(commande));
    etat.pont.reset();
    etat.echec.reset();
    return ancienne;
}

WriterWord::WriterWord(std::shared_ptr<PontWriter> pont) : pont_(std::move(pont)) {}

bool WriterWord::demander(const QString& commande, const QJsonObject& arguments)
{
    const PontWriter::Reponse r = pont_->appeler(commande, arguments);
    raison_ = r.ok ? QString() : r.raison;
    valeur_ = r.valeur;
    if (!r.ok)
        qCWarning(lcWriter).noquote() << "Writer refuse" << commande << ":" << r.raison;
    return r.ok;
}

bool WriterWord::FenAppReduction()
{
    return demander(QStringLiteral("fenetre"), {{QStringLiteral("etat"), QStringLiteral("reduire")}});
}

bool WriterWord::FenAppAgrandissement()
{
    return demander(QStringLiteral("fenetre"), {{QStringLiteral("etat"), QStringLiteral("agrandir")}});
}

bool WriterWord::FenAppRestauration()
{
    return demander(QStringLiteral("fenetre"), {{QStringLiteral("etat"), QStringLiteral("restaurer")}});
}

// Writer asks one password to open a document; the write passwords, conversions and the
// recent-files list are Word's own.
bool WriterWord::FichierOuvrir(const QString& fichier, int, int lectureSeule, int, int,
                               const QString& motDePasseDocument, const QString&, int, const QString&,
                               const QString&)
{
    return demander(QStringLiteral("ouvrir"), {{QStringLiteral("fichier"), fichier},
                                               {QStringLiteral("motDePasse"), motDePasseDocument},
                                               {QStringLiteral("lectureSeule"), lectureSeule != 0}});
}

bool WriterWord::FichierModeles(int, const QString& modele, int)
{
    return demander(QStringLiteral("modele"), {{QStringLiteral("fichier"), modele}});
}

bool WriterWord::OutilsMacro(const QString& nom, int executer)
{
    return demander(QStringLiteral("macro"), {{QStringLiteral("nom"), nom}, {QStringLiteral("executer"), executer}});
}

// Writer has one kind of merge main document: any document with a merge source.
bool WriterWord::FusionTypeDocPrincipal(int)
{
    return demander(QStringLiteral("nom"));
}

bool WriterWord::FusionOuvrirSourceDonnees(const QString& fichier, int, int, int, int, const QString&,
                                           const QString&, int, const QStringList&)
{
    return demander(QStringLiteral("source"), {{QStringLiteral("fichier"), fichier}});
}

// Word's switch back to the main document: Writer never left it.
bool WriterWord::FusionModifDocPrincipal()
{
    return demander(QStringLiteral("nom"));
}

bool WriterWord::NomFichier(QString& nom)
{
    const bool ok = demander(QStringLiteral("nom"));
    nom = ok ? valeur_.toString() : QString();
    return ok;
}

bool WriterWord::FichierEnregistrer()
{
    return demander(QStringLiteral("enregistrer"));
}

bool WriterWord::FichierFermer()
{
    return demander(QStringLiteral("fermer"));
}

QJsonObject WriterWord::etatDocument()
{
    return demander(QStringLiteral("etat")) ? valeur_.toObject() : QJsonObject();
}

} // namespace word
