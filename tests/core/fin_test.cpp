// The program's end: its exit code tells the end its user asked for (0) from a fatal error (1),
// which whoever started the program reads as its result.
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fin.h"
#include "core/message.h"
#include "support/core/environnement.h"

#include <functional>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// A closing hook that meets a fatal error when asked to; registered once, as a layer's is.
bool& erreurPendantLaFin()
{
    static bool erreur = false;
    static const bool inscrit = [] {
        xLIB_InscrireFin([] {
            if (erreur)
                LIB_Fin();
        });
        return true;
    }();
    (void)inscrit;
    return erreur;
}

// The exit code the program ends with when `fin` ends it; -1 when it does not end.
int codeDeSortie(const std::function<void()>& fin)
{
    try {
        fin();
    } catch (const rt::ProgramEnded& e) {
        return e.exitCode;
    }
    return -1;
}

class Fin : public EnvironnementLibrairie {
protected:
    void TearDown() override
    {
        erreurPendantLaFin() = false;
        EnvironnementLibrairie::TearDown();
    }
};

} // namespace

TEST_F(Fin, TheExitCodeTellsAFatalErrorFromTheNormalEnd)
{
    struct Cas {
        const char* quoi;
        bool erreurPendant;
        std::function<void()> fin;
        int code;
    };
    const Cas cas[] = {
        {"the normal end", false, [] { LIB_Fin(IssueFin::Normale); }, 0},
        {"a fatal error", false, [] { LIB_Fin(); }, 1},
        {"a fatal error while the normal end closes", true, [] { LIB_Fin(IssueFin::Normale); }, 1},
        {"a message that stops the program", false,
         [] {
             ctx().ArretApresMessage = true;
             LIB_Message(s("fin"), 4);
         },
         1},
        {"a catalogue missing", false,
         [] {
             int32_t fichier = 0;
             xLIB_OuvrirEntete(fichier, s("/nulle/part/Vuzuze50"), s("FRA"), s("VOR"));
         },
         1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        xLIB_ReinitialiserFin();
        ctx().ArretApresMessage = false;
        erreurPendantLaFin() = c.erreurPendant;
        EXPECT_EQ(codeDeSortie(c.fin), c.code);
    }
}
