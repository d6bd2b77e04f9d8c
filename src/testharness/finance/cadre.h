// The frame that the in-house finance scripts of the test program share: the finance
// database opened as "QWA", requests whose values from the database are bound, the report
// file, the status line and the developer's stop, both hooks that the main test form sets.
//
// Where the old scripts differ: a value read from the database reaches SQL as a bound "@"
// parameter instead of being pasted into the statement, and a script whose database did not
// open says so (signalerFin) instead of announcing its file.
#pragma once

#include "database/requeteinterne.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace vora::finance {

// The name every script opens its database under.
inline const QString kNomBase = QStringLiteral("QWA");

// The status line of the main test form (its label Label2). The form sets it; without it
// the texts go nowhere. afficherEtat shows a text, then lets pending events run once.
using AfficheurEtat = std::function<void(const QString&)>;
void definirAfficheurEtat(AfficheurEtat afficheur);
void afficherEtat(const QString& texte);

// The developer's stop of a script. By default it ends the program at once, without LIB_Fin;
// the main test form may put another one. A script returns right after calling it.
using ArretDeveloppeur = std::function<void()>;
void definirArretDeveloppeur(ArretDeveloppeur arret);
void arretDeveloppeur();

// The hourglass while a script runs.
class Sablier {
public:
    Sablier();
    ~Sablier();
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;
};

// A database of a script, open while the object lives: LIB_OuvrirBD under "QWA" with the
// folder as location and data folder, no user, no DOS mode, no version check, no library
// requests, read-only by default. Closed with LIB_FermerBD when it opened. An empty folder
// that comes from the setting `cleReglage` is not opened: a warning names the setting.
class BaseFinance {
public:
    explicit BaseFinance(const QString& dossier, const QString& cleReglage = QString());
    ~BaseFinance();
    BaseFinance(const BaseFinance&) = delete;
    BaseFinance& operator=(const BaseFinance&) = delete;

    int16_t statut() const { return statut_; }
    bool ouverte() const { return statut_ == 0; }
    const QString& dossier() const { return dossier_; }
    // Its setting was empty (already said).
    bool reglageVide() const { return reglageVide_; }

private:
    QString dossier_;
    int16_t statut_ = -1;
    bool reglageVide_ = false;
};

// A request of a script: opened with its errors shown in the open's default mode (a
// "SELECT * FROM " on the database read-only by default is opened for update), its "@"
// parameters bound, closed when it leaves its scope.
class RequeteFinance {
public:
    explicit RequeteFinance(const QString& texteSQL, const ParametresSQL& parametres = {});

    bool ouverte() const { return req_.statut() == 0; }
    int16_t numero() const { return req_.numero(); }
    // True when a row was read (SQL_PREMIER, SQL_SUIVANT).
    bool premier();
    bool suivant();
    // The field as read (LIB_Champ, not trimmed) and its display form (LIB_ChampAff).
    QString champ(const QVariant& nom) const;
    QString champAff(const QVariant& nom) const;

private:
    RequeteInterne req_;
};

// A one-row lookup: the first `nbValeurs` columns of the first row as read, or none when the
// request did not open or found no row.
std::optional<QStringList> lireEnr(const QString& texteSQL, const ParametresSQL& parametres, int nbValeurs);

// A report file, created anew (an existing one replaced) and written line by line, each line
// ending with CR LF, in Windows-1252. A file that cannot be created is reported once and
// its lines are dropped.
class FichierRapport {
public:
    explicit FichierRapport(const QString& chemin);
    void ligne(const QString& texte);
    bool ouvert() const { return fichier_.isOpen(); }
    // The file could be created (it may be closed since).
    bool cree() const { return cree_; }
    const QString& chemin() const { return chemin_; }
    // Closes the file now (the destructor closes it otherwise).
    void fermer() { fichier_.close(); }

private:
    QString chemin_;
    QFile fichier_;
    bool cree_ = false;
};

// The file `nom` of the folder (a folder that is empty means the print folder).
QString cheminDans(const QString& dossier, const QString& nom);

// The end message of a script: "Fichier généré : " and the path, followed by `suite`,
// when its database opened; otherwise that its database did not open (nothing more when its
// setting was empty: that was said). A file that could not be created is not announced (its
// creation already reported the failure).
void signalerFichier(const BaseFinance& base, const FichierRapport& fichier, const QString& suite = QString());
// The same information message for a file written without a database.
void annoncerFichier(const QString& chemin);
// The message of a script without a file: the text when its database opened, otherwise that
// its database did not open; `signalerBaseFermee` gives only the latter.
void signalerFin(const BaseFinance& base, const QString& texte);
void signalerBaseFermee(const BaseFinance& base);

// Small text rules of the scripts.
// The last `largeur` characters of `largeur` blanks followed by the text.
QString aDroite(const QString& texte, int largeur);
// Every CR LF replaced by a blank.
QString sansSautLigne(const QString& texte);
// Positions `debut` (from 1) to `debut + longueur - 1` of an item code.
QString positions(const QString& code, int debut, int longueur);
// `n` copies of the character.
QString trait(QChar c, int n);

} // namespace vora::finance
