// Opening documents, starting programs, copying files and letting events run.
#include "core/systeme.h"

#include "busy/busy.h"
#include "busy/eventdepth.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/message.h"
#include "runtime/clock.h"
#include "runtime/reset.h"
#include "winapi/paths.h"
#include "winapi/vberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace vora {
namespace {

constexpr int32_t kOuvert = 42;
constexpr int32_t kFichierIntrouvable = 2;
constexpr int32_t kAucuneAssociation = 31;

// An address ("http://...", "mailto:...") rather than a path: a scheme of two letters or
// more (one letter is a Windows drive).
bool estAdresse(const QString& fichier)
{
    const QUrl url(fichier);
    return url.isValid() && url.scheme().size() > 1;
}

// The desktop openers started whose answer has not come yet.
int& ouvreursEnAttente()
{
    static int n = 0;
    return n;
}

// The answer of an opener that has ended: 0 opened, 2 the file does not exist, any other
// answer (a crash among them) nothing can open it.
int32_t reponseOuvreur(const QProcess& ouvreur)
{
    constexpr int kIntrouvable = 2; // xdg-open's "file does not exist"
    if (ouvreur.exitStatus() != QProcess::NormalExit || ouvreur.error() == QProcess::FailedToStart)
        return kAucuneAssociation;
    switch (ouvreur.exitCode()) {
    case 0: return kOuvert;
    case kIntrouvable: return kFichierIntrouvable;
    default: return kAucuneAssociation;
    }
}

// The desktop's opener (xdg-open), its chatter kept off the console. The program goes on as
// soon as the opener has started: without a desktop of its own the opener runs the program it
// found and stays until that program ends, so awaiting its answer would keep the program busy
// for as long as the document stays open. Its answer is heard when it comes, from the event
// loop once no wait runs: a failure is then handed to `echec`.
int32_t ouvrirParLeBureau(const QString& cible, const std::function<void(int32_t)>& echec)
{
    QCoreApplication* application = QCoreApplication::instance();
    auto ouvreur = std::make_unique<QProcess>();
    ouvreur->setProgram(QStringLiteral("xdg-open"));
    ouvreur->setArguments({cible});
    ouvreur->setStandardOutputFile(QProcess::nullDevice());
    ouvreur->setStandardErrorFile(QProcess::nullDevice());
    // Without an event loop nothing would hear a later answer: it runs on its own.
    if (!application)
        return ouvreur->startDetached() ? kOuvert : kAucuneAssociation;
    ouvreur->start();
    if (!ouvreur->waitForStarted())
        return kAucuneAssociation;
    QProcess* enCours = ouvreur.release();
    enCours->setParent(application);
    ++ouvreursEnAttente();
    QObject::connect(enCours, &QProcess::finished, enCours, [enCours, echec, application] {
        --ouvreursEnAttente();
        const int32_t reponse = reponseOuvreur(*enCours);
        enCours->deleteLater();
        if (reponse != kOuvert && echec)
            busy::afterWait(application, [echec, reponse] { echec(reponse); });
    });
    return kOuvert;
}

// The first line of the desktop's answer (xdg-mime) to `question`, empty when it names nothing;
// none when it cannot answer (no xdg-mime, a failure, no answer within a minute). The program
// waits as for any of the library's waits.
std::optional<QString> demanderAuBureau(const QStringList& question)
{
    QProcess bureau;
    bureau.setProgram(QStringLiteral("xdg-mime"));
    bureau.setArguments(question);
    bureau.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop boucle;
    QObject::connect(&bureau, &QProcess::finished, &boucle, &QEventLoop::quit);
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &boucle, &QEventLoop::quit);
    bureau.start();
    if (!bureau.waitForStarted())
        return std::nullopt;
    {
        const busy::Wait attente;
        if (!attente.mayRunEvents())
            bureau.waitForFinished(60000);
        else if (bureau.state() != QProcess::NotRunning) {
            limite.start(60000);
            attente.exec(boucle);
        }
    }
    if (bureau.state() != QProcess::NotRunning) {
        bureau.kill();
        bureau.waitForFinished();
        return std::nullopt;
    }
    if (bureau.exitStatus() != QProcess::NormalExit || bureau.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(bureau.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

// The file's type as the desktop knows it: from its name (and its first bytes when the name says
// nothing) through the shared MIME database the desktop's tools read, in the program; only where
// the program finds no such database, or the type in it, is the desktop asked (xdg-mime query
// filetype), when `demander` allows it. Empty when nobody can say.
QString typeDuFichier(const QString& chemin, bool demander)
{
    const QMimeDatabase types;
    QMimeType type = types.mimeTypeForFile(chemin, QMimeDatabase::MatchExtension);
    if (type.isDefault() && QFileInfo(chemin).isFile())
        type = types.mimeTypeForFile(chemin, QMimeDatabase::MatchContent);
    if (type.isValid() && !type.isDefault())
        return type.name();
    if (!demander)
        return QString();
    return demanderAuBureau({QStringLiteral("query"), QStringLiteral("filetype"), chemin}).value_or(QString());
}

// The folders where the desktop keeps its associations of types with programs (the XDG base
// directories: the configuration folders, and the data folders' "applications").
QStringList dossiersAssociations()
{
    const auto liste = [](const char* variable, const QString& sinon) {
        const QString valeur = qEnvironmentVariable(variable);
        return (valeur.isEmpty() ? sinon : valeur).split(u':', Qt::SkipEmptyParts);
    };
    const QString maison = QDir::homePath();
    QStringList dossiers = liste("XDG_CONFIG_HOME", maison + QStringLiteral("/.config"));
    dossiers += liste("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString& donnees : liste("XDG_DATA_HOME", maison + QStringLiteral("/.local/share"))
                                      + liste("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        dossiers << donnees + QStringLiteral("/applications");
    return dossiers;
}

// What the desktop's answer on a type's program depends on, as it stands now: the desktop named,
// the association folders and the association files in them (their times to the nanosecond, sizes
// and inodes). A few calls to stat: an answer given under the same state holds.
QByteArray etatAssociations()
{
    QByteArray etat = qgetenv("XDG_CURRENT_DESKTOP");
    const auto noter = [&etat](const QString& chemin) {
        struct stat st {};
        const QByteArray nom = QFile::encodeName(chemin);
        if (::stat(nom.constData(), &st) != 0)
            return false;
        etat += '\n' + nom + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
            + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' ' + QByteArray::number(qlonglong(st.st_size)) + ' '
            + QByteArray::number(qulonglong(st.st_ino));
        return true;
    };
    for (const QString& dossier : dossiersAssociations()) {
        if (!noter(dossier))
            continue;
        const QStringList fichiers =
            QDir(dossier).entryList({QStringLiteral("*mimeapps.list"), QStringLiteral("defaults.list"),
                                     QStringLiteral("mimeinfo.cache")},
                                    QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& f : fichiers)
            noter(dossier + u'/' + f);
    }
    return etat;
}

// The desktop's answers on the program of each type (xdg-mime query default): asked once a type,
// in the background ahead of time when a caller knows what it will open (xLIB_PreparerAppel), and
// asked again only once the associations changed. An answer is none when the desktop could not
// give one (no xdg-mime, a failure, no answer within a minute).
struct ReponseBureau {
    std::optional<QString> programme; // empty: the desktop names none
    QByteArray etat;                  // the associations it was given under
};

struct Bureau {
    std::map<QString, ReponseBureau> reponses;
    std::map<QString, QPointer<QProcess>> questions; // the questions on their way, by type
};

Bureau& bureau()
{
    static Bureau b;
    return b;
}

// Asks the desktop, in the background, which program opens `type`; its answer is kept once it
// comes. The question already on its way is the one.
QProcess* demanderProgramme(const QString& type)
{
    if (QProcess* enCours = bureau().questions[type])
        return enCours;
    QCoreApplication* application = QCoreApplication::instance();
    auto question = std::make_unique<QProcess>();
    question->setProgram(QStringLiteral("xdg-mime"));
    question->setArguments({QStringLiteral("query"), QStringLiteral("default"), type});
    question->setStandardErrorFile(QProcess::nullDevice());
    const QByteArray etat = etatAssociations();
    question->start();
    if (!question->waitForStarted()) {
        bureau().reponses[type] = {std::nullopt, etat};
        return nullptr;
    }
    QProcess* p = question.release();
    p->setParent(application);
    bureau().questions[type] = p;
    const auto repondu = [p, type, etat] {
        std::optional<QString> programme;
        if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0)
            programme = QString::fromUtf8(p->readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
        // Kept only while it is still the question of record (a reset may have dropped it).
        auto& questions = bureau().questions;
        if (const auto q = questions.find(type); q != questions.end() && q->second == p) {
            questions.erase(q);
            bureau().reponses[type] = {programme, etat};
        }
        p->deleteLater();
    };
    QObject::connect(p, &QProcess::finished, p, repondu);
    QObject::connect(p, &QProcess::errorOccurred, p, [p, repondu](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart || e == QProcess::Crashed)
            repondu();
    });
    return p;
}

// The program the desktop opens `type` with: its answer kept while the associations stay as
// they were, else its answer to a question, waited for as for any of the library's waits (a
// minute at most).
std::optional<QString> programmePour(const QString& type)
{
    if (const auto r = bureau().reponses.find(type); r != bureau().reponses.end() && r->second.etat == etatAssociations())
        return r->second.programme;
    QPointer<QProcess> question = demanderProgramme(type);
    if (question && question->state() != QProcess::NotRunning) {
        QEventLoop boucle;
        QObject::connect(question, &QProcess::finished, &boucle, &QEventLoop::quit);
        QObject::connect(question, &QObject::destroyed, &boucle, &QEventLoop::quit);
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &boucle, &QEventLoop::quit);
        const busy::Wait attente;
        if (!attente.mayRunEvents()) {
            question->waitForFinished(60000);
        } else {
            limite.start(60000);
            attente.exec(boucle);
        }
    }
    if (question && question->state() != QProcess::NotRunning) {
        question->kill();
        question->waitForFinished();
    }
    const auto r = bureau().reponses.find(type);
    return r == bureau().reponses.end() ? std::nullopt : r->second.programme;
}

// The desktop entry of a desktop file id: applications/<id>, or for an id with dashes the
// entry of a subfolder ("kde-editeur.desktop" in applications/kde/editeur.desktop).
QString entreeBureau(const QString& id)
{
    QString chemin = id;
    for (qsizetype tiret = -1;;) {
        const QString trouve = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, chemin);
        if (!trouve.isEmpty())
            return trouve;
        tiret = chemin.indexOf(u'-', tiret + 1);
        if (tiret < 0)
            return QString();
        chemin[tiret] = u'/';
    }
}

// The Terminal key of a desktop entry's main group.
bool dansUnTerminal(const QString& entree)
{
    QFile f(entree);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool groupe = false;
    while (!f.atEnd()) {
        const QString ligne = QString::fromUtf8(f.readLine()).trimmed();
        if (ligne.startsWith(u'[')) {
            groupe = ligne == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype egal = ligne.indexOf(u'=');
        if (groupe && egal > 0 && ligne.left(egal).trimmed() == QLatin1String("Terminal"))
            return ligne.mid(egal + 1).trimmed() == QLatin1String("true");
    }
    return false;
}

// Whether the program the desktop would open the file with can show it, asked before the
// opener is started: not when the desktop names none for the file's type, nor one that runs in
// a terminal, which a program started from the desktop has not (its opener would look through
// every program of the desktop and fail only after it). Where the desktop cannot say, its
// opener is left to try. The type comes from the file's name; the program from the desktop's
// answer for that type (programmePour), asked once.
bool bureauPeutMontrer(const QString& chemin)
{
    const QString type = typeDuFichier(chemin, true);
    if (type.isEmpty())
        return true;
    const std::optional<QString> programme = programmePour(type);
    if (!programme)
        return true;
    if (programme->isEmpty())
        return false;
    const QString entree = entreeBureau(*programme);
    return entree.isEmpty() || !dansUnTerminal(entree);
}

// The local path of a document as the opener takes it (empty for an address).
QString cheminDocument(const QString& fichier, const QString& repertoire)
{
    if (estAdresse(fichier))
        return QString();
    QString chemin = winapi::toUnixSeparators(fichier);
    if (QFileInfo(chemin).isRelative() && !repertoire.isEmpty())
        chemin = QDir(winapi::toUnixSeparators(repertoire)).filePath(chemin);
    return winapi::resolveCase(chemin);
}

int32_t ouvreurSysteme(const QString& fichier, const QString& repertoire, const std::function<void(int32_t)>& echec)
{
    if (estAdresse(fichier))
        return ouvrirParLeBureau(fichier, echec);
    const QFileInfo info(cheminDocument(fichier, repertoire));
    if (!info.exists())
        return kFichierIntrouvable;
    // A program is started, as the system's opener does for one.
    if (info.isFile() && info.isExecutable()) {
        const QString dossier = repertoire.isEmpty() ? info.absolutePath() : winapi::toUnixSeparators(repertoire);
        return QProcess::startDetached(info.absoluteFilePath(), {}, dossier) ? kOuvert : kAucuneAssociation;
    }
    if (!bureauPeutMontrer(info.absoluteFilePath()))
        return kAucuneAssociation;
    return ouvrirParLeBureau(info.absoluteFilePath(), echec);
}

OuvreurBureau& ouvreur()
{
    static OuvreurBureau o;
    return o;
}

float& dernierPassage()
{
    static float t = 0;
    return t;
}

int32_t copier(const QString& source, const QString& cible)
{
    const QString de = winapi::resolveCase(winapi::toUnixSeparators(source));
    const QString vers = winapi::resolveCase(winapi::toUnixSeparators(cible));
    if (!QFileInfo(de).isFile())
        return winapi::vbErrFileNotFound;
    if (!QFileInfo(QFileInfo(vers).absolutePath()).isDir())
        return winapi::vbErrPathNotFound;
    if (QFileInfo(vers).isDir())
        return winapi::vbErrPathFileAccess;
    if (QFileInfo(de).canonicalFilePath() == QFileInfo(vers).canonicalFilePath())
        return winapi::vbErrPermission;
    if (QFileInfo::exists(vers) && !QFile::remove(vers))
        return winapi::vbErrPermission;
    return QFile::copy(de, vers) ? 0 : winapi::vbErrPathFileAccess;
}

} // namespace

QString LIB_ExtraireChemin(const QString& chemin, bool partieRepertoire)
{
    const qsizetype barre = std::max(chemin.lastIndexOf(u'/'), chemin.lastIndexOf(u'\\'));
    if (partieRepertoire)
        return barre < 0 ? QString() : chemin.left(barre + 1);
    return chemin.mid(barre + 1);
}

int xLIB_OuvreursEnAttente()
{
    return ouvreursEnAttente();
}

OuvreurBureau installerOuvreurBureau(OuvreurBureau nouveau)
{
    OuvreurBureau ancien = std::move(ouvreur());
    ouvreur() = std::move(nouveau);
    return ancien;
}

bool LIB_AppelerObjet(QWidget* /*proprietaire*/, const QString& fichier, bool afficherErreurs, const QString& repertoire)
{
    return xLIB_AppelerObjet(fichier, repertoire, [fichier, afficherErreurs](int32_t resultat) {
        if (afficherErreurs)
            xLIB_SignalerEchecAppel(fichier, resultat);
    });
}

bool xLIB_AppelerObjet(const QString& fichier, const QString& repertoire, const std::function<void(int32_t)>& echec)
{
    if (fichier.isEmpty()) {
        LIB_Message(QStringLiteral("LIB_AppelerObjet - ") + EntLib(2562), -2, QString(), 0);
        return false;
    }
    // The opener's failure, now or when the desktop's opener answers later.
    const OuvreurBureau& o = ouvreur();
    const int32_t resultat = o ? o(fichier, repertoire) : ouvreurSysteme(fichier, repertoire, echec);
    if (resultat > 32)
        return true;
    echec(resultat);
    return false;
}

void xLIB_PreparerAppel(const QString& fichier, const QString& repertoire)
{
    if (ouvreur() || !QCoreApplication::instance())
        return;
    const QString chemin = cheminDocument(fichier, repertoire);
    const QString type = chemin.isEmpty() ? QString() : typeDuFichier(chemin, false);
    if (type.isEmpty())
        return;
    if (const auto r = bureau().reponses.find(type); r != bureau().reponses.end() && r->second.etat == etatAssociations())
        return;
    demanderProgramme(type);
}

void xLIB_SignalerEchecAppel(const QString& fichier, int32_t resultat)
{
    QString raison = QString::number(resultat);
    if (resultat == kFichierIntrouvable)
        raison = EntLib(4854);
    else if (resultat == kAucuneAssociation)
        raison = EntLib(4853);
    LIB_Message(QStringLiteral("LIB_AppelerObjet (") + fichier + QStringLiteral(")\r\n\r\n") + raison, 6, QString(), 0);
}

QVariant LIB_Executer(const QString& programme, int32_t styleFenetre, QString& arguments)
{
    if (!arguments.isEmpty())
        arguments.prepend(u' ');
    return LIB_Executer(programme, styleFenetre, QProcess::splitCommand(arguments));
}

QVariant LIB_Executer(const QString& programme, int32_t styleFenetre, const QStringList& arguments)
{
    (void)styleFenetre;
    if (!LIB_FichierExiste(programme)) {
        LIB_Message(programme, 14, QStringLiteral("Erreur / Error"), 0);
        return QVariant(0.0);
    }
    const QString chemin = winapi::resolveCase(winapi::toUnixSeparators(programme));
    qint64 numero = 0;
    winapi::Err().clear();
    if (!QProcess::startDetached(chemin, arguments, QString(), &numero) || numero == 0) {
        winapi::Err().raise(winapi::vbErrInvalidCall);
        LIB_Message(QStringLiteral("LIB_Executer (") + programme + QLatin1Char(')'), 10, QString(), 0);
        return QVariant(0.0);
    }
    return QVariant(double(numero));
}

QVariant LIB_Executer(const QString& programme, int32_t styleFenetre)
{
    QString aucun;
    return LIB_Executer(programme, styleFenetre, aucun);
}

int32_t LIB_CopierFichier(const QString& source, const QString& cible, bool afficherErreurs)
{
    for (;;) {
        const int32_t err = copier(source, cible);
        if (err == 0 || !afficherErreurs)
            return err;
        const bool francais = ctx().LangueUsager == u"FRA";
        const QString texte = QStringLiteral("Source = ") + source + QStringLiteral("\r\n\r\nDestination = ") + cible +
                              (francais ? QStringLiteral("\r\n\r\nErreur = ") : QStringLiteral("\r\n\r\nError = ")) +
                              winapi::errorText(err) + QStringLiteral(" (") + QString::number(err) + QLatin1Char(')');
        const QString titre =
            francais ? QStringLiteral("Erreur durant la copie du fichier") : QStringLiteral("Error while copying file");
        if (LIB_Message(texte, 14, titre, 5) != 4)
            return err;
    }
}

bool xLIB_PassageDoEvents()
{
    const float instant = rt::TimerSeconds();
    float& dernier = dernierPassage();
    if (instant - dernier <= 1.0f && instant >= dernier)
        return false;
    dernier = instant;
    return true;
}

void LIB_DoEvents()
{
    if (xLIB_PassageDoEvents())
        busy::processEvents();
}

void LIB_Attendre(float secondes)
{
    const float debut = rt::TimerSeconds();
    for (;;) {
        const float t = rt::TimerSeconds();
        if (t - debut >= secondes || t < debut)
            return;
        busy::processEvents();
    }
}

void xLIB_ReinitialiserDoEvents()
{
    dernierPassage() = 0;
}

namespace {
[[maybe_unused]] const bool remis = rt::registerReset([] {
    xLIB_ReinitialiserDoEvents();
    // The questions on their way are left to end; their answers are no longer kept.
    bureau() = {};
});
} // namespace

} // namespace vora
