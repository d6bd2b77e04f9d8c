// The print file of a program killed while its preview is open goes at the next start of a
// program, while a live program's print file and the other files of the print folder stay.
#include "travail.h"

#include "core/initialisation.h"

#include <QDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace vora;
using testprint::imprimerPourApercu;

namespace {

class AbandonedPrintFileTest : public testprint::PrintTest {
protected:
    QStringList fichiers() const { return QDir(dossier.path()).entryList(QDir::Files, QDir::Name); }
    void ecrire(const QString& nom) const
    {
        QFile f(chemin(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("mine") == 4);
    }
};

TEST_F(AbandonedPrintFileTest, AKilledPreviewsFileGoesAtTheNextStartAndALiveOneStays)
{
    // A program killed while its preview shows the file it wrote.
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        prn::PictureCanvas ecran;
        clsVorSortieImp sortie;
        imprimerPourApercu(sortie, ecran, QStringLiteral("page"));
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL) << "not killed during its preview";
    ASSERT_EQ(fichiers(), QStringList{QStringLiteral("VoraPTEST1.IMP")});

    // A live program's preview, and files of the folder that are no print file of ours.
    ctx().NoTache = QStringLiteral("2");
    prn::PictureCanvas ecran;
    clsVorSortieImp vivant;
    ASSERT_FALSE(imprimerPourApercu(vivant, ecran, QStringLiteral("page")).isEmpty());
    for (const char* nom : {"Rapport.IMP", "VoraP.pdf", "VoraP2.IMP.bak"})
        ecrire(QString::fromLatin1(nom));

    LIB_Initialise(QString(), QString(), QString(), QString(), 1, 1, QString());
    EXPECT_EQ(fichiers(), (QStringList{"Rapport.IMP", "VoraP.pdf", "VoraP2.IMP.bak", "VoraPTEST2.IMP"}));

    // Once the preview ends, its file goes with it.
    vivant.FermerFicImpression();
    vivant.SupprimerFicImpression();
    EXPECT_FALSE(QFile::exists(chemin(QStringLiteral("VoraPTEST2.IMP"))));
}

} // namespace
