// The Writer back end: the commands as requests to the bridge.
#include "word/pontwriter.h"
#include "word/word.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace word {

namespace {

Q_LOGGING_CATEGORY(lcWriter, "vora.word")

// Writer shows its windows where there is a display to show them on; tests run offscreen.
bool affichage()
{
    const QString plateforme = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (plateforme.startsWith(u"offscreen") || plateforme.startsWith(u"minimal"))
        return false;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

std::shared_ptr<PontWriter>& pontProgramme()
{
    static std::shared_ptr<PontWriter> pont;
    return pont;
}

} // namespace

std::shared_ptr<PontWriter> WriterWord::pontPartage(QString& raison)
{
    std::shared_ptr<PontWriter>& pont = pontProgramme();
    if (!pont) {
        pont = std::make_shared<PontWriter>(affichage());
        // Writer ends with the program, while Qt is still there to end the bridge.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { pontProgramme().reset(); });
    }
    if (pont->demarrer(raison))
        return pont;
    qCWarning(lcWriter).noquote() << "Writer ne démarre pas :" << raison;
    return nullptr;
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
