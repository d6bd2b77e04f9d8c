// clsFichierSequentiel: block reading and cutting lines at their line ends.
#include "core/clsFichierSequentiel.h"

#include "core/catalogue.h"
#include "core/fichiers.h"
#include "core/message.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/vberror.h"

#include <algorithm>
#include <array>

namespace vora {

namespace {

const QByteArray kMeq = QByteArrayLiteral("MEQ");
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char FF = '\f';
// The six line ends of "MEQ", in their order of preference at one position.
const std::array<QByteArray, 6> kFinsDeLigne = {QByteArray("\r\n"), QByteArray("\r\f"), QByteArray("\n\f"),
                                                 QByteArray(1, CR), QByteArray(1, LF), QByteArray(1, FF)};

} // namespace

bool clsFichierSequentiel::Initialise(const QString& cheminNomFic, const QString& carFinDeLigne)
{
    int32_t longueur = 0;
    return Initialise(cheminNomFic, carFinDeLigne, longueur);
}

bool clsFichierSequentiel::Initialise(const QString& cheminNomFic, const QString& carFinDeLigne, int32_t& longFic,
                                      bool conserverFormFeed)
{
    // An empty end-of-line text would cut an endless run of empty lines.
    finDeLigne_ = winapi::toWindows1252(carFinDeLigne.isEmpty() ? QStringLiteral("\r\n") : carFinDeLigne);
    meq_ = finDeLigne_ == kMeq;
    conserverFormFeed_ = conserverFormFeed;
    longFic = 0;
    fichier_.close();
    enAttente_.clear();
    longueur_ = nbBlocs_ = tailleDernierBloc_ = blocsLus_ = 0;

    if (!LIB_FichierExiste(cheminNomFic)) {
        LIB_Message(EntLib(724) + QStringLiteral("\r\n\r\n") + cheminNomFic, 12);
        return false;
    }
    fichier_.setFileName(winapi::resolveCase(winapi::toUnixSeparators(cheminNomFic)));
    if (!fichier_.open(QIODevice::ReadOnly)) {
        winapi::Err().raise(fichier_.error() == QFileDevice::PermissionsError ? winapi::vbErrPermission
                                                                              : winapi::vbErrPathFileAccess);
        LIB_Message(cheminNomFic, 10);
        return false;
    }
    longueur_ = static_cast<int32_t>(std::min<qint64>(fichier_.size(), INT32_MAX));
    longFic = longueur_;
    nbBlocs_ = (longueur_ + kTailleBloc - 1) / kTailleBloc;
    tailleDernierBloc_ = longueur_ % kTailleBloc == 0 ? kTailleBloc : longueur_ % kTailleBloc;
    return true;
}

bool clsFichierSequentiel::lireBloc()
{
    if (!fichier_.isOpen() || blocsLus_ >= nbBlocs_)
        return false;
    const int32_t taille = blocsLus_ + 1 == nbBlocs_ ? tailleDernierBloc_ : kTailleBloc;
    fichier_.seek(static_cast<qint64>(blocsLus_) * kTailleBloc);
    QByteArray bloc = fichier_.read(taille);
    bloc.resize(taille, ' '); // a file cut short while read gives blanks, as a short record does
    enAttente_ += bloc;
    ++blocsLus_;
    return true;
}

clsFichierSequentiel::Prise clsFichierSequentiel::prendreLigne(QString& ligne, int16_t& longueur)
{
    // Nothing pending is no line, even for a line end that the added blank alone would make.
    if (enAttente_.isEmpty())
        return Prise::Rien;
    const bool toutLu = blocsLus_ >= nbBlocs_;
    const QByteArray texte = enAttente_ + ' ';
    qsizetype position = -1;
    QByteArray fin;
    if (meq_) {
        for (const QByteArray& candidat : kFinsDeLigne) {
            const qsizetype p = texte.indexOf(candidat);
            if (p >= 0 && (position < 0 || p < position)) {
                position = p;
                fin = candidat;
            }
        }
    } else {
        position = texte.indexOf(finDeLigne_);
        fin = finDeLigne_;
    }

    if (!toutLu) {
        // Before the end of the file the added blank ends nothing, and a line end begun on
        // the last bytes read (a CR or LF that may become a pair included) waits for the
        // next block.
        if (position >= 0 && position + fin.size() > enAttente_.size())
            position = -1;
        const bool incomplet = meq_ && position >= 0 && position + fin.size() == enAttente_.size() &&
                               (fin.back() == CR || fin.back() == LF);
        if (incomplet || (position < 0 && finEntamee()))
            return Prise::Attente;
        if (position < 0)
            return Prise::Rien;
    }
    if (position >= 0) {
        QByteArray octets = enAttente_.left(position);
        if (meq_ && conserverFormFeed_ && fin.contains(FF))
            octets += FF;
        ligne = winapi::decodeText(octets);
        longueur = static_cast<int16_t>(position + 1 + fin.size());
        enAttente_.remove(0, std::min<qsizetype>(position + fin.size(), enAttente_.size()));
        return Prise::Ligne;
    }
    if (!enAttente_.isEmpty() && toutLu) {
        ligne = winapi::decodeText(enAttente_);
        longueur = static_cast<int16_t>(enAttente_.size());
        enAttente_.clear();
        return Prise::Ligne;
    }
    return Prise::Rien;
}

bool clsFichierSequentiel::finEntamee() const
{
    const auto entamee = [this](const QByteArray& fin) {
        for (qsizetype k = 1; k < fin.size(); ++k)
            if (enAttente_.endsWith(fin.left(k)))
                return true;
        return false;
    };
    if (meq_)
        return std::any_of(kFinsDeLigne.begin(), kFinsDeLigne.end(), entamee);
    return entamee(finDeLigne_);
}

bool clsFichierSequentiel::LireLigne(QString& ligne, int16_t& lgLigneDelim)
{
    ligne.clear();
    lgLigneDelim = 0;
    Prise prise = prendreLigne(ligne, lgLigneDelim);
    // One block more; a second only for a line end that its last bytes left waiting.
    int blocs = 0;
    while (prise != Prise::Ligne) {
        if (blocs > 1 || (blocs == 1 && prise == Prise::Rien)) {
            LIB_Message(QStringLiteral("Pas de délimiteur dans 10K"), 6);
            return false;
        }
        if (!lireBloc())
            return false;
        ++blocs;
        prise = prendreLigne(ligne, lgLigneDelim);
    }
    return true;
}

} // namespace vora
