// The print file's bytes: records, the page buffer, the page index and the reader's checks.
#include "print/printfile.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fichiers.h"
#include "core/machine.h"

#include "printer/printers.h"
#include "winapi/codepage.h"
#include "winapi/vbvalues.h"

#include <QDir>
#include <QTime>
#include <QtEndian>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace vora {

namespace {

// Both control characters lie below 0x80, so each is the same single byte in Windows-1252 and in
// UTF-8; a page can be cut into records before the encoding of each one is known.
constexpr char kSeparateur = '\x01';
constexpr char kFinEnregistrement = '\x02';
constexpr char kMarqueUtf8 = 'U';
// The opcode and nine values: the builder asserts fewer values than this, and the splitter pads to
// it so that a replay may read field 9 of a short record.
constexpr int kNbChamps = 10;

// Most texts are Latin-1 alone, which needs no look-up.
bool tientEnWindows1252(const QString& texte)
{
    return std::all_of(texte.cbegin(), texte.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        // The euro sign, U+20AC, lies outside both ranges and goes to the look-up, as do U+0080 to
        // U+009F, whose byte values Windows-1252 mostly gives to other characters.
        return u < 0x80 || (u >= 0xA0 && u <= 0xFF) || winapi::windows1252Code(c) >= 0;
    });
}

// Only what cannot leave the folder or build another name's path.
QString caracteresSurs(const QString& texte)
{
    QString sur;
    for (const QChar c : texte)
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            sur += c;
    return sur;
}

int32_t entierLu(const QByteArray& octets, qsizetype position)
{
    // Nothing checks the bounds here: the caller makes sure that four bytes follow the position.
    return qFromLittleEndian<qint32>(octets.constData() + position);
}

} // namespace

QString valeurTexte(const QString& texte)
{
    QString propre = texte;
    // A separator left inside a value would shift the fields after it, and an end mark would cut
    // the record in two.
    propre.replace(QChar(kSeparateur), u' ').replace(QChar(kFinEnregistrement), u' ');
    return propre;
}

QString valeurBool(bool valeur) { return valeur ? QStringLiteral("1") : QStringLiteral("0"); }
QString valeurSingle(float valeur) { return winapi::StrSingle(valeur); }
QString valeurDouble(double valeur) { return winapi::Str(valeur); }
QString valeurEntier(int32_t valeur) { return QString::number(valeur); }

QByteArray construireEnregistrement(Commande commande, const QStringList& valeurs)
{
    Q_ASSERT(valeurs.size() < kNbChamps);
    // A single value that does not fit puts the whole record in UTF-8. With no values the test
    // holds, so the record goes unmarked.
    const bool utf8 = !std::all_of(valeurs.cbegin(), valeurs.cend(), tientEnWindows1252);
    QByteArray octets;
    if (utf8)
        octets += kMarqueUtf8;
    octets += codeCommande(commande);
    octets += kSeparateur;
    for (const QString& valeur : valeurs) {
        octets += utf8 ? valeur.toUtf8() : winapi::toWindows1252(valeur);
        // Values are closed, not joined: "A" and "" give the code, 1, A, 1, 1, 2, so an empty last
        // value keeps its place.
        octets += kSeparateur;
    }
    octets += kFinEnregistrement;
    return octets;
}

QString texteDePage(const QByteArray& octets)
{
    static constexpr char debutUtf8[] = {kFinEnregistrement, kMarqueUtf8};
    // The mark counts at the start of the page or right after an end mark; a "U" inside a value is
    // plain text. A page without a mark is decoded in one call.
    if (!octets.startsWith(kMarqueUtf8) && !octets.contains(QByteArrayView(debutUtf8, 2)))
        return winapi::fromWindows1252(octets);
    QString texte;
    for (qsizetype debut = 0; debut < octets.size();) {
        const qsizetype fin = octets.indexOf(kFinEnregistrement, debut);
        // The end mark stays with its record, so the decoded text can still be split; a last
        // record without one takes the remaining bytes.
        const qsizetype suivant = fin < 0 ? octets.size() : fin + 1;
        const char* enregistrement = octets.constData() + debut;
        if (*enregistrement == kMarqueUtf8)
            texte += QString::fromUtf8(enregistrement + 1, suivant - debut - 1);
        else
            texte += winapi::fromWindows1252(enregistrement, suivant - debut);
        debut = suivant;
    }
    return texte;
}

QStringList decouperEnregistrement(const QString& enregistrement)
{
    QStringList champs = enregistrement.split(QChar(kSeparateur));
    // A code with one value splits into three fields, the last one empty, and gains seven more
    // here.
    champs.resize(kNbChamps);
    return champs;
}

QString xNomFichierImpression(QString& dossier, QString& nom)
{
    ContexteLibrairie& c = ctx();
    if (c.RepertoireIni.isEmpty())
        c.RepertoireIni = LIB_AjouterBarre(LIB_RepertoireSysteme(QStringLiteral("WINDOWS")));
    if (c.ModeDeveloppement) {
        dossier = LIB_AjouterBarre(QDir::tempPath());
        nom = kPrefixeFichierImpression.toString() + QTime::currentTime().toString(QStringLiteral("hhmmss"));
    } else {
        dossier = xRepertoireImpression();
        nom = kPrefixeFichierImpression.toString() + caracteresSurs(c.CodeUsager)
              + caracteresSurs(LIB_CStr(c.NoTache));
    }
    // Nothing is put between the two, so the folder has to end with its separator.
    return dossier + nom;
}

// --- Writing -----------------------------------------------------------------------------

void FichierImpression::reinitialiserEcriture()
{
    // creer leaves these counters alone, so a second file needs this call before its first page,
    // or its index would go on from the previous file's positions.
    tampon_.clear();
    ecrits_ = 0;
    indexEcriture_ = {0, 1};
}

bool FichierImpression::creer(const winapi::Fd& ouvert)
{
    fermer(0);
    // The duplicate can be closed without closing the caller's descriptor, though both share one
    // file offset.
    winapi::Fd propre(ouvert.ok() ? ::fcntl(ouvert.get(), F_DUPFD_CLOEXEC, 0) : -1);
    if (!propre.ok())
        return false;
    ecrit_ = std::move(propre);
    // The writer gets the raw descriptor, so ecrit_ has to stay open as long as the writer lives;
    // fermer drops the writer first.
    ecrivain_.emplace(ecrit_.get());
    mode_ = Ecriture;
    return true;
}

void FichierImpression::ecrirePage()
{
    if (!enEcriture())
        return;
    ecrivain_->write(tampon_);
    ecrits_ += static_cast<int32_t>(tampon_.size());
    tampon_.clear();
}

void FichierImpression::finPage(int32_t nbPage)
{
    indexEcriture_.resize(static_cast<size_t>(nbPage) + 2);
    // Bytes still in the buffer are not counted, so ecrirePage comes before this. If page 1 took
    // 500 bytes, finPage(1) makes three slots and puts 501 in the last.
    indexEcriture_[static_cast<size_t>(nbPage) + 1] = ecrits_ + 1;
}

void FichierImpression::fermer(int32_t nbPage)
{
    if (!fichier_ && !ecrivain_)
        return;
    if (mode_ == Ecriture && nbPage > 0) {
        // Records meant for the tail have to go through ecrirePage before the file is closed.
        tampon_.clear();
        indexEcriture_.resize(static_cast<size_t>(nbPage) + 2);
        indexEcriture_[0] = nbPage;
        QByteArray index(static_cast<qsizetype>(indexEcriture_.size() + 1) * 4, '\0');
        char* p = index.data();
        for (const int32_t element : indexEcriture_) {
            qToLittleEndian<qint32>(element, p);
            p += 4;
        }
        // The size leaves itself out: for 2 pages the index has four integers, 16 bytes, and 20
        // bytes are written in all.
        qToLittleEndian<qint32>(4 * (nbPage + 2), p);
        ecrivain_->write(index);
    }
    ecrivain_.reset();
    ecrit_.close();
    fichier_.reset();
    mode_ = Ferme;
}

// --- Reading -----------------------------------------------------------------------------

std::optional<QString> FichierImpression::ouvrirLecture(const QString& chemin, int32_t& nbPage)
{
    fermer(0);
    auto fichier = std::make_unique<QFile>(chemin);
    if (!fichier->open(QIODevice::ReadOnly))
        return QStringLiteral("Fichier introuvable / File not found");
    const qint64 taille = fichier->size();
    // Page 1 starts with the header record; the index and its size close the file.
    QByteArray debut = fichier->read(4);
    // The header record may itself be in UTF-8, which is why four bytes are read for a code of two
    // digits and its separator.
    if (debut.startsWith(kMarqueUtf8))
        debut.remove(0, 1);
    const QByteArray entete = QByteArray(codeCommande(Commande::Entete)) + kSeparateur;
    // The least possible is 19 bytes: 3 for the start of the header, 12 for the index of one page
    // and 4 for its size.
    if (taille < 4 + 12 + 3 || !debut.startsWith(entete))
        return QStringLiteral("Ce n'est pas un fichier d'impression / Not a print file");
    fichier->seek(taille - 4);
    const int32_t tailleIndex = entierLu(fichier->read(4), 0);
    if (tailleIndex < 12 || tailleIndex % 4 != 0 || tailleIndex > taille - 4 - 3)
        return QStringLiteral("Index des pages invalide / Invalid page index");
    const qint64 debutIndex = taille - 4 - tailleIndex; // from 0
    fichier->seek(debutIndex);
    const QByteArray index = fichier->read(tailleIndex);
    const int32_t n = tailleIndex / 4 - 2;
    // The page count is known twice, from the size (12 / 4 - 2 = 1) and from the first integer,
    // and the two must agree; a short read is refused too.
    if (index.size() != tailleIndex || entierLu(index, 0) != n || entierLu(index, 4) != 1)
        return QStringLiteral("Index des pages invalide / Invalid page index");
    std::vector<int32_t> debuts(static_cast<size_t>(n) + 2);
    for (int32_t k = 1; k <= n + 1; ++k) {
        debuts[static_cast<size_t>(k)] = entierLu(index, 4 * static_cast<qsizetype>(k));
        // Starts may be equal, which is an empty page, but may not go back or pass the index. Slot
        // 0 is still 0 here, so page 1 passes the first test.
        if (debuts[static_cast<size_t>(k)] < debuts[static_cast<size_t>(k) - 1]
            || debuts[static_cast<size_t>(k)] > debutIndex + 1)
            return QStringLiteral("Index des pages invalide / Invalid page index");
    }
    // The last page runs up to the index, its tail with it.
    debuts[static_cast<size_t>(n) + 1] = static_cast<int32_t>(debutIndex + 1);
    // The members change once every check has passed; until then the file is held by the local
    // pointer, and a refusal closes it.
    debuts_ = std::move(debuts);
    longueurs_.assign(debuts_.size(), 0);
    for (int32_t k = 1; k <= n; ++k)
        longueurs_[static_cast<size_t>(k)] =
            debuts_[static_cast<size_t>(k) + 1] - debuts_[static_cast<size_t>(k)];
    fichier_ = std::move(fichier);
    mode_ = Lecture;
    nbPage = n;
    return std::nullopt;
}

QByteArray FichierImpression::lirePage(int32_t page) const
{
    // The starts outlive a close, so the mode is tested as well as the range. With N pages there
    // are N + 2 slots, which makes N the last page accepted.
    if (!enLecture() || page < 1 || static_cast<size_t>(page) + 1 >= debuts_.size())
        return {};
    fichier_->seek(debuts_[static_cast<size_t>(page)] - 1);
    return fichier_->read(longueurs_[static_cast<size_t>(page)]);
}

} // namespace vora
