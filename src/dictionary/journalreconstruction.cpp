// The rebuild's journal (RECTABLE.JNL) and the recovery of a rebuild cut short.
#include "dictionary/journalreconstruction.h"

#include "core/fichiers.h"
#include "database/crochetsouverture.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/structure.h"
#include "database/transactions.h"
#include "dictionary/reconstruction.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vora {

namespace {

const QByteArray kCleTable = "TABLE";
const QByteArray kCleFichier = "FICHIER";
const QByteArray kCleTempo = "TEMPO";
const QByteArray kCleDefinition = "DEFINITION";
const QByteArray kCleIndex = "INDEX";
const QByteArray kCleEtape = "ETAPE";
const QByteArray kSuffixeMisDeCote = ".SAV";

QByteArray nomEtape(EtapeReconstruction e)
{
    switch (e) {
    case EtapeReconstruction::Copie: return "COPIE";
    case EtapeReconstruction::Remplacement: return "REMPLACEMENT";
    case EtapeReconstruction::Echange: return "ECHANGE";
    }
    return {};
}

QByteArray ligne(const QByteArray& cle, const QString& valeur)
{
    return cle + ' ' + valeur.toUtf8().toPercentEncoding() + '\n';
}

bool toutEcrire(int fd, const QByteArray& octets)
{
    const char* p = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(reste));
        if (n < 0)
            return false;
        p += n;
        reste -= n;
    }
    return ::fdatasync(fd) == 0;
}

// The journal's name in the folder survives a crash of the machine only once the folder is synced.
bool synchroniserDossier(const QString& dossier)
{
    const int fd = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A lock on the whole journal, tied to its open file: it goes with the program that holds it.
bool verrouiller(int fd)
{
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// What a journal says: its values and the last step that reached it whole.
struct Releve {
    QMap<QByteArray, QStringList> valeurs;
    QByteArray etape;

    QString valeur(const QByteArray& cle) const { return valeurs.value(cle).value(0); }
};

Releve relever(int fd)
{
    QByteArray texte;
    char tampon[4096];
    for (ssize_t n = 0; (n = ::pread(fd, tampon, sizeof tampon, texte.size())) > 0;)
        texte.append(tampon, n);
    Releve r;
    // A line cut by the kill has no end and does not count.
    const QByteArrayList lignes = texte.left(texte.lastIndexOf('\n') + 1).split('\n');
    for (const QByteArray& l : lignes) {
        const qsizetype blanc = l.indexOf(' ');
        if (blanc <= 0)
            continue;
        const QByteArray cle = l.left(blanc);
        const QString valeur = QString::fromUtf8(QByteArray::fromPercentEncoding(l.mid(blanc + 1)));
        if (cle == kCleEtape)
            r.etape = valeur.toLatin1();
        else
            r.valeurs[cle] << valeur;
    }
    return r;
}

// A file name of the journal, which must name a file of the folder itself.
bool nomSimple(const QString& nom)
{
    return !nom.isEmpty() && !nom.contains(u'/') && nom != QStringLiteral(".") && nom != QStringLiteral("..");
}

int16_t executerSilencieux(const QString& sql, bool)
{
    return LIB_ExecSQL(sql, false, false, false);
}

int32_t renommerSansMessage(const QString& de, const QString& vers)
{
    return LIB_RenommerFic(de, vers, false);
}

// A rebuild cut short is settled at the next login of its database, and where a program
// already logged in meets its hold.
void reprendreA(const QString& emplacement)
{
    xReprendreReconstruction(emplacement.trimmed());
}

[[maybe_unused]] const bool inscrit = (xLIB_InscrireOuverture(reprendreA), xLIB_InscrireReglement(reprendreA), true);

bool transaction(const char* type)
{
    QString t = QString::fromLatin1(type);
    return LIB_TransactionBD(t) == 0;
}

// The journal of the folder, opened and locked; -1 when there is none or a live rebuild holds it.
class JournalTrouve {
public:
    explicit JournalTrouve(const QString& chemin)
        : fd_(::open(QFile::encodeName(chemin).constData(), O_RDWR | O_CLOEXEC)), chemin_(chemin)
    {
        if (fd_ >= 0 && !verrouiller(fd_)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~JournalTrouve()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    JournalTrouve(const JournalTrouve&) = delete;
    JournalTrouve& operator=(const JournalTrouve&) = delete;

    int fd() const { return fd_; }
    bool noter(EtapeReconstruction e) const { return toutEcrire(fd_, ligne(kCleEtape, QString::fromLatin1(nomEtape(e)))); }
    // Removed while still locked, so that no other program settles it meanwhile.
    void retirer() const { QFile::remove(chemin_); }

private:
    int fd_;
    QString chemin_;
};

// The rows' file takes the owner, group and mode of the table's file it replaces, so that
// whoever could write the table still can: the owner and group where this user may give them,
// the mode always. By name: a descriptor closed here would drop the locks the engine holds on
// the file.
void reprendreDroits(const QString& remplace, const QString& fichier)
{
    struct stat st = {};
    const QByteArray nom = QFile::encodeName(fichier);
    if (::stat(QFile::encodeName(remplace).constData(), &st) != 0)
        return;
    if (::chown(nom.constData(), st.st_uid, st.st_gid) != 0)
        (void)::chown(nom.constData(), static_cast<uid_t>(-1), st.st_gid);
    (void)::chmod(nom.constData(), st.st_mode & 07777);
}

} // namespace

int16_t xEchangerFichiers(const FichiersReconstruction& f, const OperationsFichiers& op)
{
    const auto supprimer = [&](const QString& fichier) {
        return op.supprimer ? op.supprimer(fichier) : LIB_SupprimerFichier(fichier, false);
    };
    if (LIB_FichierExiste(f.tempo)) {
        const QString misDeCote = f.donnees + QString::fromLatin1(kSuffixeMisDeCote);
        reprendreDroits(LIB_FichierExiste(misDeCote) ? misDeCote : f.donnees, f.tempo);
        if ((LIB_FichierExiste(f.donnees) && supprimer(f.donnees) != 0) || op.renommer(f.tempo, f.donnees) != 0)
            return kStatutRemplacement;
    }
    if (LIB_FichierExiste(f.baseExtensionsTempo + QStringLiteral(".^0*"))) {
        DefinitionModele d;
        const OptionsModele o;
        ContexteReconstruction c;
        c.renommer = op.renommer;
        Reconstruction(d, o, c).xRenommerExtensions(f.baseExtensionsTempo, f.baseExtensions);
    }
    if (LIB_ExisteDansDDF(kTableTemporaire) && op.executer(QStringLiteral("DROP TABLE ") + kTableTemporaire, false) != 0)
        return kStatutRemplacement;
    LIB_SupprimerFichier(f.donnees + QString::fromLatin1(kSuffixeMisDeCote), false);
    return 0;
}

JournalReconstruction::~JournalReconstruction()
{
    fermer();
}

void JournalReconstruction::fermer()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool JournalReconstruction::commencer(const QString& dossier, const QString& table, const QString& fichier,
                                      const QString& fichierTempo, const DefinitionModele& d)
{
    fermer();
    dossier_ = QDir(dossier).absolutePath();
    fichier_ = fichier;
    chemin_ = QDir(dossier_).filePath(kJournalReconstruction);
    fd_ = ::open(QFile::encodeName(chemin_).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return false;
    QByteArray texte = ligne(kCleTable, table) + ligne(kCleFichier, fichier) + ligne(kCleTempo, fichierTempo)
                       + ligne(kCleDefinition, d.DefinitionTable);
    for (const QString& index : d.IndexTable)
        texte += ligne(kCleIndex, index);
    texte += ligne(kCleEtape, QString::fromLatin1(nomEtape(EtapeReconstruction::Copie)));
    if (!verrouiller(fd_) || !toutEcrire(fd_, texte) || !synchroniserDossier(dossier_)) {
        terminer();
        return false;
    }
    return true;
}

bool JournalReconstruction::noter(EtapeReconstruction etape)
{
    return fd_ >= 0 && toutEcrire(fd_, ligne(kCleEtape, QString::fromLatin1(nomEtape(etape))));
}

void JournalReconstruction::terminer()
{
    if (fd_ < 0)
        return;
    QFile::remove(chemin_);
    fermer();
}

void JournalReconstruction::abandonner()
{
    if (fd_ < 0)
        return;
    if (!LIB_ExisteDansDDF(kTableTemporaire)
        && !QFileInfo::exists(QDir(dossier_).filePath(fichier_) + QString::fromLatin1(kSuffixeMisDeCote)))
        terminer();
    else
        fermer();
}

namespace {

int16_t reprendre(const QString& dossier);

} // namespace

QString xTableEnReconstruction(const QString& dossier)
{
    const QString chemin = QDir(dossier).filePath(kJournalReconstruction);
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? QString() : kTableTemporaire;
    const QString table = relever(fd).valeur(kCleTable);
    ::close(fd);
    return xNomTableValide(table) ? table : kTableTemporaire;
}

int16_t xReprendreReconstruction(const QString& dossier)
{
    const int16_t statut = reprendre(dossier);
    // Nothing left to settle: the marks of holds whose rebuilds died before their journal, or
    // without one, are cleared.
    if (!QFileInfo::exists(QDir(dossier).filePath(kJournalReconstruction)))
        xLIB_Moteur().reglerTenues();
    return statut;
}

namespace {

int16_t reprendre(const QString& dossier)
{
    const QDir d(dossier);
    const QString chemin = d.filePath(kJournalReconstruction);
    if (!QFileInfo::exists(chemin))
        return 0;
    const JournalTrouve journal(chemin);
    if (journal.fd() < 0)
        return 0;
    const Releve r = relever(journal.fd());
    if (r.etape.isEmpty()) {
        journal.retirer();   // cut short before its first step was recorded: nothing was done
        return 0;
    }
    const QString table = r.valeur(kCleTable);
    const QString fichier = r.valeur(kCleFichier);
    const QString tempo = r.valeur(kCleTempo);
    if (!xNomTableValide(table) || !nomSimple(fichier) || !nomSimple(tempo))
        return kStatutTableTemporaire;   // not ours to guess: left for a person to look at
    // The table is held while it is settled, and its mark cleared only once it is whole.
    MoteurBD& moteur = xLIB_Moteur();
    if (const int16_t tenue = moteur.tenirTable(table, [](const QString& sql) { return executerSilencieux(sql, false); }); tenue != 0)
        return tenue;
    bool reglee = false;
    const auto relacher = qScopeGuard([&] {
        if (reglee)
            moteur.marquerTable(table, MoteurBD::MarqueTenue::Reglee);
        moteur.relacherTable(table);
    });

    const FichiersReconstruction f{d.filePath(fichier), d.filePath(tempo), d.filePath(table), d.filePath(kTableTemporaire)};
    const QString misDeCote = f.donnees + QString::fromLatin1(kSuffixeMisDeCote);
    const OperationsFichiers op{executerSilencieux, renommerSansMessage, {}};
    QByteArray etape = r.etape;

    if (etape == nomEtape(EtapeReconstruction::Remplacement)) {
        if (!LIB_FichierExiste(misDeCote)) {
            etape = nomEtape(EtapeReconstruction::Copie);   // the table's file was never set aside
        } else if (!LIB_ExisteDansDDF(kTableTemporaire) || !LIB_FichierExiste(f.tempo)) {
            // No approved copy to finish with: the table's definition is still the old one.
            if ((LIB_FichierExiste(f.donnees) && LIB_SupprimerFichier(f.donnees, false) != 0)
                || LIB_RenommerFic(misDeCote, f.donnees, false) != 0)
                return kStatutRemplacement;
            etape = nomEtape(EtapeReconstruction::Copie);
        } else {
            // The rows stand approved in RECTABLE: the new definition is made (again) around a
            // fresh data file; whatever file bears the table's name now is an empty one.
            DefinitionModele nouvelle;
            nouvelle.DefinitionTable = r.valeur(kCleDefinition);
            nouvelle.IndexTable = r.valeurs.value(kCleIndex);
            if (LIB_FichierExiste(f.donnees) && LIB_SupprimerFichier(f.donnees, false) != 0)
                return kStatutRemplacement;
            if (!transaction(TRS_DEBUT))
                return kStatutRemplacement;
            if (xCreerTable(table, nouvelle) != 0) {
                transaction(TRS_ANNULER);
                return kStatutRemplacement;
            }
            if (!transaction(TRS_ECRIRE))
                return kStatutRemplacement;
            journal.noter(EtapeReconstruction::Echange);
            etape = nomEtape(EtapeReconstruction::Echange);
        }
    }
    if (etape == nomEtape(EtapeReconstruction::Echange)) {
        if (const int16_t statut = xEchangerFichiers(f, op); statut != 0)
            return statut;
    } else if (LIB_ExisteDansDDF(kTableTemporaire)) {
        // Undone: the table was not touched, RECTABLE holds a copy of its rows at most.
        if (executerSilencieux(QStringLiteral("DROP TABLE ") + kTableTemporaire, false) != 0)
            return kStatutTableTemporaire;
    }
    journal.retirer();
    reglee = true;
    return 0;
}

} // namespace

} // namespace vora
