// Text cutting, one pass over the text; positions count from 1 as the rules are told.
#include "print/decoupage.h"

namespace vora {

namespace {

// Removes only the blank character; a final line break or tab stays.
QString sansBlancsFinaux(const QString& texte)
{
    qsizetype n = texte.size();
    while (n > 0 && texte[n - 1] == u' ')
        --n;
    return texte.left(n);
}

// Serves for a single cut: nb_, coupe_ and derniere_ build up as lines are stored and are not
// reset.
class Decoupage {
public:
    Decoupage(const MesureTexte& mesure, float largeur, int16_t nbMax,
              std::function<void(int16_t, const QString&)> ranger)
        : mesure_(mesure), largeur_(largeur), nbMax_(nbMax), ranger_(std::move(ranger))
    {
    }

    int16_t couper(const QString& texte, bool points)
    {
        // A text of blanks alone ends here with 0 lines and nothing stored. Otherwise the CR added
        // below makes the end of the text a line break like the others, so the last line is stored
        // by the same path.
        QString t = sansBlancsFinaux(texte);
        if (nbMax_ <= 0 || t.isEmpty())
            return 0;
        // A single line is cut at the character where it overflows, not back at the last blank or
        // hyphen.
        if (nbMax_ == 1)
            uneLigne(t);
        else
            plusieursLignes(t + u'\r');
        if (coupe_ && nb_ > 0 && points)
            suspendre();
        return nb_;
    }

private:
    double largeur(const QString& texte) const { return mesure_(texte); }
    bool deborde(const QString& texte) const { return largeur(texte) > largeur_; }

    void ranger(const QString& ligne)
    {
        // The index handed over is nb_ before the increment, so afterwards nb_ is the number of
        // lines and the last one is at nb_ - 1.
        ranger_(nb_, ligne);
        derniere_ = ligne;
        ++nb_;
    }

    void uneLigne(QString t)
    {
        const qsizetype cr = t.indexOf(u'\r');
        if (cr >= 0) {
            t = t.left(cr);
            coupe_ = true;
        }
        if (deborde(t)) {
            // Looks for the shortest prefix that overflows, then keeps one character less. With 10
            // per character and a width of 30, "ABCDE" stops at n = 4 and leaves "ABC".
            qsizetype n = 1;
            while (n <= t.size() && !deborde(t.left(n)))
                ++n;
            t = t.left(n - 1);
            coupe_ = true;
        }
        ranger(t);
    }

    // debut is where the current line starts, debutMot where the word being read starts, and fin
    // the last position taken into the line (-1 while the paragraph has shown only blanks). With
    // 10 per character and a width of 60, "AB CD EF" overflows at "EF", so "AB CD " is stored with
    // its blank and "EF" starts the next line.
    void plusieursLignes(const QString& s)
    {
        // Text from position a to position b (from 1, both included).
        const auto mid = [&s](qsizetype a, qsizetype b) { return s.mid(a - 1, b - a + 1); };
        const qsizetype longueur = s.size();
        qsizetype debut = 1;
        qsizetype debutMot = 1;
        qsizetype fin = -1;
        bool debutLigne = true;
        for (qsizetype i = 1; i <= longueur; ++i) {
            const QChar c = s[i - 1];
            const bool coupure = c == u' ' || c == u'-' || c == u'\r';
            if (!coupure) {
                fin = i;
                debutLigne = false;
                continue;
            }
            // Blanks at the start of a line end no word. They remain in the line's text, since
            // debut does not move.
            if (c == u' ' && debutLigne)
                continue;
            if (fin > 0) {
                // A blank or hyphen belongs to the word before it and counts in its width; a CR
                // does not.
                if (c != u'\r')
                    fin = i;
                if (deborde(mid(debut, fin))) {
                    const QString mot = sansBlancsFinaux(mid(debutMot, fin));
                    if (deborde(mot)) {
                        // Too wide for any line: split where the running width passes.
                        double courant = largeur(mid(debut, fin)) - largeur(mot);
                        // The split word starts on the current line, after what is already there.
                        // With 10 per character and a width of 30, "X ABCD" starts at 20, A
                        // reaches 30 and B passes it: "X A" is stored, then "BCD" remains as the
                        // open line.
                        for (qsizetype k = debutMot; k < debutMot + mot.size(); ++k) {
                            courant += largeur(s[k - 1]);
                            if (courant > largeur_) {
                                ranger(mid(debut, k - 1));
                                debut = k;
                                courant = largeur(s[k - 1]);
                                if (nb_ == nbMax_) {
                                    coupe_ = true;
                                    break;
                                }
                            }
                        }
                        fin = debutMot + mot.size() - 1;
                    } else {
                        // The word fits a line of its own: the line is stored up to the character
                        // before it, and the word opens the next one.
                        ranger(mid(debut, debutMot - 1));
                        if (nb_ == nbMax_) {
                            coupe_ = true;
                        } else {
                            debut = debutMot;
                            debutLigne = true;
                        }
                    }
                    if (nb_ == nbMax_) {
                        coupe_ = coupe_ || longueur - i > 1;
                        return;
                    }
                }
                debutMot = fin + 1;
            }
            if (c == u'\r') {
                // CR LF counts as one break, so the LF is stepped over. An LF alone is treated as
                // an ordinary character.
                if (i < longueur && s[i] == u'\n')
                    ++i;
                ranger(fin < 1 ? QString() : mid(debut, fin));
                if (nb_ == nbMax_) {
                    // When i is at longueur, this is the CR added by couper: the whole text went
                    // in, and a limit reached exactly there is not a cut.
                    coupe_ = coupe_ || i < longueur;
                    return;
                }
                debut = debutMot = i + 1;
                debutLigne = true;
                fin = -1;
            }
        }
    }

    // The last line, shortened until it fits with "..." after it.
    void suspendre()
    {
        // Calls ranger_ directly to replace the last line without counting another. With a width
        // of 60 and 10 per character, "AB CD " becomes "AB ...". If not even one character fits
        // with the dots, the line stays as stored.
        for (qsizetype n = derniere_.size(); n >= 1; --n) {
            const QString essai = derniere_.left(n) + QStringLiteral("...");
            if (!deborde(essai)) {
                ranger_(static_cast<int16_t>(nb_ - 1), essai);
                return;
            }
        }
    }

    // A reference to the caller's measurer, which must outlive this object.
    const MesureTexte& mesure_;
    const double largeur_;
    const int16_t nbMax_;
    std::function<void(int16_t, const QString&)> ranger_;
    int16_t nb_ = 0;
    bool coupe_ = false;
    QString derniere_;
};

} // namespace

int16_t IMP_DecouperTexte(const MesureTexte& Objet, const QString& Texte, QStringList& Lignes,
                          float Largeur, std::optional<int16_t> NbLignesMax, bool PointsSuspension)
{
    // The caller's array is not grown: no more lines than it holds.
    const auto taille = static_cast<int16_t>(std::min<qsizetype>(Lignes.size(), INT16_MAX));
    // A limit of 5 with 3 elements gives 3. An empty list, or a limit of zero or less, makes
    // couper return 0 without touching Lignes.
    const int16_t nbMax = std::min(NbLignesMax.value_or(taille), taille);
    Decoupage d(Objet, Largeur, nbMax,
                [&Lignes](int16_t index, const QString& ligne) { Lignes[index] = ligne; });
    return d.couper(Texte, PointsSuspension);
}

int16_t IMP_DecouperTexte(const MesureTexte& Objet, const QString& Texte, QString& Ligne,
                          float Largeur, std::optional<int16_t>, bool PointsSuspension)
{
    // Cleared first because couper stores nothing for an empty text, and an earlier value would
    // otherwise remain.
    Ligne.clear();
    Decoupage d(Objet, Largeur, 1, [&Ligne](int16_t, const QString& ligne) { Ligne = ligne; });
    return d.couper(Texte, PointsSuspension);
}

} // namespace vora
