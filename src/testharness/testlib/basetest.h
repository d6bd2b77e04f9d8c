// A database that a test button opens under a name of its own with LIB_OuvrirBD, open while
// the object lives and closed with LIB_FermerBD when it opened. The location serves as both
// location and data folder; the user, password, software code and folder are empty.
#pragma once

#include <QString>
#include <cstdint>

namespace vora::testlib {

struct DrapeauxOuverture {
    bool dos = false;
    bool verifierVersion = false;
    bool requetesLib = false;
    bool lectureSeuleParDefaut = false;
};

// The name the exercise buttons open their test database under, and their flags: the library's
// own requests, nothing else.
inline const QString kNomBaseTest = QStringLiteral("TEST");
constexpr DrapeauxOuverture kDrapeauxExercice{.requetesLib = true};

// The status of a database whose setting is empty: it is not opened, and a warning names the
// setting instead of the data layer naming a folder the user never gave.
constexpr int16_t kStatutReglageVide = 12;

class BaseTest {
public:
    // `cleReglage`: the setting the location comes from, named when the location is empty.
    BaseTest(const QString& nom, const QString& emplacement, DrapeauxOuverture drapeaux = {},
             const QString& cleReglage = QString());
    ~BaseTest();
    BaseTest(const BaseTest&) = delete;
    BaseTest& operator=(const BaseTest&) = delete;

    int16_t statut() const { return statut_; }
    bool ouverte() const { return statut_ == 0; }
    // Closes the database now (the destructor does nothing more).
    void fermer();

private:
    QString nom_;
    int16_t statut_ = -1;
};

// A version in the library context's three parts.
struct Version {
    const char* majeure;
    const char* mineure;
    const char* revision;
};

// The database version the next opening expects, and the program's own version.
void fixerVersionBDAttendue(Version v);
void fixerVersionProgramme(Version v);

// The test database of one exercise button: its folder is the setting TestLib.BD.<bouton>.
BaseTest baseExercice(const QString& bouton, DrapeauxOuverture drapeaux = kDrapeauxExercice);

} // namespace vora::testlib
