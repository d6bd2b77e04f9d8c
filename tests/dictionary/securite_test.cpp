// The engine's security through the upkeep form: switched on with the default user's password
// and off again, and a read-only login of the group LECTURE that can read and cannot write.
#include "database/bases.h"
#include "database/lecture.h"
#include "database/valeurs.h"
#include "dictionary/frmLIBGestionBD.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

} // namespace

// Each test starts with DICSEC01, holding the single row (1, 'un'), open under the name BASE with
// security off. The tests then open the same folder under other names, AUTRE or LECTURE, to try a
// second login while BASE stays open.
class Securite : public MoteurReel {
protected:
    QString dossier;

    void SetUp() override
    {
        MoteurReel::SetUp();
        reglage(s("UsagerParDefautBD"), s("Master"));
        reglage(s("MotDePasseParDefautBD"), s("VORAMAIT"));
        // The folder creerBase returns is kept because each later opening, under whatever name,
        // goes back to it.
        dossier = creerBase(s("BASE"), {s("CREATE TABLE DICSEC01 USING 'DICSEC01.MKD' (CLE INTEGER(4), NOM CHARACTER(10)) "
                                          "WITH INDEX (CLE UNIQUE)"),
                                        s("INSERT INTO DICSEC01 VALUES (1, 'un')")});
        // The empty user and password are accepted here because security is not yet on.
        ASSERT_EQ(ouvrirSansRequetes(s("BASE"), QString(), QString()), 0) << textes().join(u'\n').toStdString();
        // Emptied so that a test counting message boxes sees only those its own body raises.
        boites.clear();
    }

    void TearDown() override
    {
        // instanceExistante may give null, so a test that never touched the form does not have one
        // made just to be unloaded. The form goes before the base fixture takes down what it
        // worked on.
        if (frmLIBGestionBD* f = frmLIBGestionBD::instanceExistante())
            f->UnloadForm();
        MoteurReel::TearDown();
    }

    // Gives the status of LIB_OuvrirBD, 0 when the login is accepted. The arguments are copied
    // into local variables because they come in as const, and the same folder is passed twice; the
    // code and path handed back are dropped.
    int16_t ouvrirSansRequetes(const QString& nomBD, const QString& usager, const QString& motDePasse)
    {
        QString nom = nomBD, u = usager, m = motDePasse, e = dossier, c = dossier, code, chemin;
        return LIB_OuvrirBD(nom, u, m, e, c, false, false, false, false, code, chemin);
    }
};

TEST_F(Securite, SwitchedOnAndOffWithTheDefaultUsersPassword)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    EXPECT_FALSE(f.SecuriteActive());
    ASSERT_EQ(f.ActiverSecurite(), 0);
    EXPECT_TRUE(f.SecuriteActive());
    // The password is now asked at the login.
    EXPECT_NE(ouvrirSansRequetes(s("AUTRE"), s("Master"), s("MAUVAIS")), 0);
    // The refused login may leave a message; it is cleared so that the check at the end of the
    // test covers only the steps that must stay silent.
    boites.clear();
    EXPECT_EQ(ouvrirSansRequetes(s("AUTRE"), s("Master"), s("VORAMAIT")), 0);
    QString autre = s("AUTRE");
    LIB_FermerBD(autre);
    QString base = s("BASE");
    // AUTRE was opened after BASE and is now closed, so BASE is selected again before the form is
    // asked to switch security off.
    LIB_SelectBD(base);
    ASSERT_EQ(f.DeActiverSecurite(), 0);
    EXPECT_FALSE(f.SecuriteActive());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(Securite, AReadOnlyLoginReadsAndCannotWrite)
{
    // Only the user has a setting here. With an empty user, the name then serves as the password
    // too, and the password passed to the call has no effect: the login opened below is VORALECT
    // with VORALECT.
    reglage(s("UsagerLectureDefaut"), s("VORALECT"));
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    ASSERT_EQ(f.ActiverSecurite(), 0);
    // The default login for both the user and the password.
    ASSERT_EQ(f.ActiverSecuriteAccesLecture(QString(), s("ignoré")), 0);

    ASSERT_EQ(ouvrirSansRequetes(s("LECTURE"), s("VORALECT"), s("VORALECT")), 0) << textes().join(u'\n').toStdString();
    QStringList nom(1);
    EXPECT_EQ(LIB_LireEnrSQL(s("SELECT NOM FROM DICSEC01 WHERE CLE = 1 ORDER BY DICSEC01_P"), nom, SQL_PREMIER), 0);
    // NOM is a fixed CHARACTER(10), so 'un' can come back padded with blanks; trimmed() removes
    // them before the comparison.
    EXPECT_EQ(nom[0].trimmed(), s("un"));
    EXPECT_NE(LIB_ExecSQL(s("INSERT INTO DICSEC01 VALUES (2, 'deux')"), false, false, false), 0);
    EXPECT_NE(LIB_ExecSQL(s("UPDATE DICSEC01 SET NOM = 'autre' WHERE CLE = 1"), false, false, false), 0);
    QString lecture = s("LECTURE");
    // Closed so that the name LECTURE is free for the openings with the old and the new password.
    LIB_FermerBD(lecture);

    // Given again, the login is replaced rather than refused.
    QString base = s("BASE");
    LIB_SelectBD(base);
    // The user is given in lower case and opened below in capitals, so the case of the name must
    // not matter. The old password has to fail and the new one to work.
    EXPECT_EQ(f.ActiverSecuriteAccesLecture(s("voralect"), s("VORA2")), 0);
    EXPECT_NE(ouvrirSansRequetes(s("LECTURE"), s("VORALECT"), s("VORALECT")), 0);
    boites.clear();
    EXPECT_EQ(ouvrirSansRequetes(s("LECTURE"), s("VORALECT"), s("VORA2")), 0);
}

TEST_F(Securite, LoginsOutsideTheRuleAreRefusedBeforeAnyStatement)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    // Security is switched on first, so the refusals below come from the logins themselves.
    ASSERT_EQ(f.ActiverSecurite(), 0);
    struct Cas {
        const char* usager;
        const char* motDePasse;
    };
    // The first four pairs keep a password accepted elsewhere and vary the user; the last three
    // keep one user and vary the password. The logins these tests see accepted are VORA followed
    // by one to four letters or digits, such as VORA2 or VORAPASS. VORALECTX has five after it,
    // VORA none, and "VORA1 OR" contains a blank.
    const Cas cas[] = {
        {"VORA", "VORALECT"}, {"VORALECTX", "VORALECT"}, {"LECTVORA", "VORALECT"}, {"VORA_1", "VORALECT"},
        {"VORA1", "VORA"},    {"VORA1", "MOTPASSE"},     {"VORA1", "VORA1 OR"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(f.ActiverSecuriteAccesLecture(s(c.usager), s(c.motDePasse)), -1) << c.usager << "/" << c.motDePasse;
    // Nothing was granted.
    EXPECT_NE(ouvrirSansRequetes(s("LECTURE"), s("VORA1"), s("VORALECT")), 0);
}

TEST_F(Securite, WithoutADefaultLoginTheCallIsRefused)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    // No UsagerLectureDefaut is set in this test, so an empty user has nothing to replace it and
    // the call gives -1, as for a login outside the rule.
    EXPECT_EQ(f.ActiverSecuriteAccesLecture(QString(), QString()), -1);
}

TEST_F(Securite, TheReadOnlyPasswordHasASettingOfItsOwn)
{
    reglage(s("UsagerLectureDefaut"), s("VORALECT"));
    // With this setting present the password no longer follows the user's name: VORALECT with
    // VORALECT must fail and VORALECT with VORAPASS must open.
    reglage(s("MotDePasseLectureDefaut"), s("VORAPASS"));
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    ASSERT_EQ(f.ActiverSecurite(), 0);
    ASSERT_EQ(f.ActiverSecuriteAccesLecture(QString(), QString()), 0);
    EXPECT_NE(ouvrirSansRequetes(s("LECTURE"), s("VORALECT"), s("VORALECT")), 0);
    boites.clear();
    EXPECT_EQ(ouvrirSansRequetes(s("LECTURE"), s("VORALECT"), s("VORAPASS")), 0) << textes().join(u'\n').toStdString();
}

// On the server the same statements give login roles: the group LECTURE and its read rights
// exist beforehand (made here by the fixture's user, given the right to make roles).
class SecuriteServeur : public SurServeur {
protected:
    // A separate administrator's connection, kept for the whole test because TearDown still needs
    // it once the base fixture has finished.
    std::unique_ptr<ado::Connection> admin;

    void SetUp() override
    {
        SurServeur::SetUp();
        const adotest::PgEnv& env = adotest::PgEnv::get();
        admin = std::make_unique<ado::Connection>();
        ASSERT_EQ(admin->Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1:%2;Initial Catalog=postgres;User ID=%3;Password=%4")
                                  .arg(env.value("PGHOST"), env.value("PGPORT"), env.value("VORA_PG_ADMIN"),
                                       env.value("VORA_PG_ADMIN_PASSWORD"))),
                  0)
            << admin->lastError().Description.toStdString();
        // The drops clear roles left by an interrupted run, since roles belong to the whole
        // cluster and outlive a test's database. The quotes keep the capitals, which PostgreSQL
        // would otherwise fold to lower case.
        for (const char* x : {"DROP ROLE IF EXISTS \"VORALECT\"", "DROP ROLE IF EXISTS \"LECTURE\"",
                              "CREATE ROLE \"LECTURE\" NOLOGIN"})
            ASSERT_EQ(admin->Execute(s(x)), 0) << x << admin->lastError().Description.toStdString();
        ASSERT_EQ(admin->Execute(s("ALTER ROLE ") + env.value("PGUSER") + s(" CREATEROLE")), 0);
        // The admin option lets the fixture's user put new roles into LECTURE.
        ASSERT_EQ(admin->Execute(s("GRANT \"LECTURE\" TO ") + env.value("PGUSER") + s(" WITH ADMIN OPTION")), 0)
            << admin->lastError().Description.toStdString();
        const TableTest t{s("DICSEC01"), s("CLE INTEGER(4), NOM CHARACTER(10)"), {s("CLE")}, {s("(1, 'un')")}};
        emplacement = creer(s("BASE"), {t});
        ASSERT_EQ(ouvrirSansRequetes(env.value("PGUSER"), env.value("PGPASSWORD")), 0) << textes().join(u'\n').toStdString();
        // The right goes to the group and covers SELECT alone: a login gets its reading through
        // membership, and its INSERT is refused. It can only be granted once the table exists and
        // BASE is open.
        ASSERT_EQ(LIB_ExecSQL(s("GRANT SELECT ON DICSEC01 TO \"LECTURE\""), true, false, false), 0);
        boites.clear();
    }

    void TearDown() override
    {
        if (frmLIBGestionBD* f = frmLIBGestionBD::instanceExistante())
            f->UnloadForm();
        // PostgreSQL refuses to drop a role that still holds rights on an object, and LECTURE
        // holds SELECT on DICSEC01, so the base fixture cleans up before the roles are dropped.
        SurServeur::TearDown();
        const adotest::PgEnv& env = adotest::PgEnv::get();
        for (const QString& x : {s("DROP ROLE IF EXISTS \"VORALECT\""), s("DROP ROLE IF EXISTS \"LECTURE\""),
                                 s("ALTER ROLE ") + env.value("PGUSER") + s(" NOCREATEROLE")})
            admin->Execute(x);
    }

    QString emplacement;

    // The database name comes last and defaults to BASE, unlike in the other fixture; the location
    // is the one creer returned.
    int16_t ouvrirSansRequetes(const QString& usager, const QString& motDePasse, const QString& nomBD = s("BASE"))
    {
        QString nom = nomBD, u = usager, m = motDePasse, e = emplacement, c = emplacement, code, chemin;
        return LIB_OuvrirBD(nom, u, m, e, c, false, false, false, false, code, chemin);
    }
};

TEST_F(SecuriteServeur, LoginsAreRolesOfTheGroup)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    EXPECT_FALSE(f.SecuriteActive());
    ASSERT_EQ(f.ActiverSecurite(), 0);
    EXPECT_TRUE(f.SecuriteActive());
    ASSERT_EQ(f.ActiverSecuriteAccesLecture(s("voralect"), s("VORA2")), 0) << textes().join(u'\n').toStdString();

    ASSERT_EQ(ouvrirSansRequetes(s("VORALECT"), s("VORA2"), s("LECTURE")), 0) << textes().join(u'\n').toStdString();
    QStringList nom(1);
    EXPECT_EQ(LIB_LireEnrSQL(s("SELECT NOM FROM DICSEC01 WHERE CLE = 1 ORDER BY CLE"), nom, SQL_PREMIER), 0);
    EXPECT_EQ(nom[0].trimmed(), s("un"));
    EXPECT_NE(LIB_ExecSQL(s("INSERT INTO DICSEC01 VALUES (2, 'deux')"), false, false, false), 0);
    QString lecture = s("LECTURE");
    LIB_FermerBD(lecture);
    QString base = s("BASE");
    // BASE carries the session of the fixture's user, who may make roles, whereas LECTURE was
    // opened by the read-only login.
    LIB_SelectBD(base);

    // Given again, the login is replaced.
    ASSERT_EQ(f.ActiverSecuriteAccesLecture(s("VORALECT"), s("VORA3")), 0);
    // Both passwords are tried: the old one failing shows that the login was replaced, not merely
    // left as it was.
    EXPECT_NE(ouvrirSansRequetes(s("VORALECT"), s("VORA2"), s("LECTURE")), 0);
    boites.clear();
    EXPECT_EQ(ouvrirSansRequetes(s("VORALECT"), s("VORA3"), s("LECTURE")), 0);
    LIB_FermerBD(lecture);
    LIB_SelectBD(base);

    ASSERT_EQ(f.DeActiverSecurite(), 0);
    EXPECT_FALSE(f.SecuriteActive());
}
