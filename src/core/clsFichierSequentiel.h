// clsFichierSequentiel: a text file read line by line in blocks of 11000 bytes, never whole.
// Lines are cut at a chosen end-of-line text (CR LF by default) or, with "MEQ", at the
// earliest of CR LF, CR FF, LF FF, CR, LF and FF (at one position, the first of that list);
// with the keep-form-feed flag a line cut at a line end holding FF keeps an FF at its end.
// The search runs on the pending text followed by one blank, so that the text " " also cuts
// the last line. A line end split across two blocks counts once: a match that reaches the
// end of the text read so far waits for the next block before it is taken.
// Lines are decoded as UTF-8 when they are valid UTF-8, else as Windows-1252; lengths count
// bytes.
// Messages: a missing file shows library text 724 and the path (kind 12); a file that cannot
// be opened shows the path and the run-time error (kind 10); a line longer than one block
// adds to the pending text shows "Pas de délimiteur dans 10K" (kind 6).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

namespace vora {

class clsFichierSequentiel {
public:
    static constexpr int32_t kTailleBloc = 11000;

    clsFichierSequentiel() = default;
    clsFichierSequentiel(const clsFichierSequentiel&) = delete;
    clsFichierSequentiel& operator=(const clsFichierSequentiel&) = delete;

    // True when the file is open; `longFic` receives its length (0 on failure). An empty
    // end-of-line text takes the default CR LF.
    bool Initialise(const QString& cheminNomFic, const QString& carFinDeLigne = QStringLiteral("\r\n"));
    bool Initialise(const QString& cheminNomFic, const QString& carFinDeLigne, int32_t& longFic,
                    bool conserverFormFeed = false);

    // The next line; false when there is none. `lgLigneDelim` receives where the next line
    // begins, counted from 1 in the line (its length, the line end's length, plus one), or the
    // length of a last line without a line end.
    bool LireLigne(QString& ligne, int16_t& lgLigneDelim);

    int32_t nombreBlocs() const { return nbBlocs_; }
    int32_t tailleDernierBloc() const { return tailleDernierBloc_; }
    int32_t blocsLus() const { return blocsLus_; }

private:
    enum class Prise { Ligne, Rien, Attente };
    Prise prendreLigne(QString& ligne, int16_t& longueur);
    bool lireBloc();
    // The text read so far ends with the beginning of a line end.
    bool finEntamee() const;

    QFile fichier_;
    QByteArray enAttente_;
    int32_t longueur_ = 0;
    int32_t nbBlocs_ = 0;
    int32_t tailleDernierBloc_ = 0;
    int32_t blocsLus_ = 0;
    QByteArray finDeLigne_;
    bool meq_ = false;
    bool conserverFormFeed_ = false;
};

} // namespace vora
