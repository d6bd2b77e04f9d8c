// The arrows between the folders of src/: the rules of src/dependances.txt (which folder sits
// right above which, and the files allowed to reach a folder above their own, each with its
// reason), the #include lines of the sources, and the includes that break the rules.
#pragma once

#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace archi {

// One #include "..." line of a source; `fichier` is its path under src/ ("core/aide.cpp").
struct Inclusion {
    QString fichier;
    int ligne = 0;
    QString cible; // as written: "database/bases.h", "form.h"
};

class Regles {
public:
    // Reads the rules' text; a line it cannot read goes to erreurs().
    static Regles lire(const QString& texte);

    const QStringList& erreurs() const { return erreurs_; }
    QStringList couches() const { return dessous_.keys(); }
    // The folders a file of `dossier` may include: itself and everything below it.
    QSet<QString> permis(const QString& dossier) const;
    bool exception(const QString& fichier, const QString& dossier) const
    {
        return exceptions_.contains({fichier, dossier});
    }
    QList<QPair<QString, QString>> exceptions() const { return exceptions_.keys(); }

private:
    QMap<QString, QStringList> dessous_;
    QMap<QPair<QString, QString>, QString> exceptions_;
    QStringList erreurs_;
};

// Every #include "..." of the .h and .cpp files under `racineSrc`.
QList<Inclusion> inclusionsDe(const QString& racineSrc);

struct Verdict {
    QStringList fautes;              // "core/x.cpp:3 includes grids/y.h (core may not reach grids)"
    QStringList exceptionsInutiles;  // "core/x.cpp -> database" that no include uses any more
};

// Checks the includes; `plateforme` names the folders of src/platform, which an include
// reaches without the "platform/" prefix ("runtime/form.h").
Verdict verifier(const Regles& regles, const QList<Inclusion>& inclusions, const QStringList& plateforme);

} // namespace archi
