// The message kinds: title, buttons, text and answer.
#include "core/contexte.h"
#include "core/message.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "support/core/environnement.h"
#include "winapi/vberror.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

class Message : public EnvironnementLibrairie {
protected:
    // The catalogue is loaded after the base set-up because most titles are looked up in it by
    // number; they come back as texts such as "L53".
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
    }
};

// Passes a title and buttons that these kinds must ignore. Kinds 10, 14 and 16 are absent from the
// table because they depend on the error state, the caller's arguments or the long title, and have
// their own tests.
TEST_F(Message, FixedKinds)
{
    struct Case { int32_t genre; const char* titre; int32_t boutons; const char* texte; };
    // boutons adds the MsgBox flags: 52 is 48 (exclamation) plus 4 (yes/no), 36 is 32 (question)
    // plus 4, and 5 is retry/cancel. Kinds 0, 19 and -3 are outside the known set, so the caller's
    // text is replaced by the invalid-code text. Kind 17 also drops it, while kind 18 puts its own
    // line in front.
    const Case cases[] = {
        {-2, "Erreur / Error ( LIBUT110 )", 16, "bonjour"},
        {-1, "Erreur / Error ( LIBBD110 )", 16, "bonjour"},
        {13, "Erreur / Error ( SSQL )", 16, "bonjour"},
        {0, "Erreur", 16, "Code de Message invalide"},
        {19, "Erreur", 16, "Code de Message invalide"},
        {-3, "Erreur", 16, "Code de Message invalide"},
        {1, "L53", 52, "bonjour"},
        {2, "L56", 16, "bonjour"},
        {3, "L57", 16, "bonjour"},
        {4, "L54", 48, "bonjour"},
        {5, "L55", 48, "bonjour"},
        {6, "L58", 64, "bonjour"},
        {7, "L59", 36, "bonjour"},
        {8, "L60", 16, "bonjour"},
        {9, "L113", 48, "bonjour"},
        {11, "L252", 64, "bonjour"},
        {12, "L457", 16, "bonjour"},
        {15, "L489", 5, "bonjour"},
        {17, "L59", 36, "L1024\r\nL1025\r\n\r\nL1026"},
        {18, "Message : Mode Design", 16, "L3471\r\n\r\nbonjour"},
    };
    for (const Case& c : cases) {
        boites.clear();
        // Yes is queued for the plain notices too, so a result of 0 shows that the kind discards
        // the answer rather than that none was given.
        boites.queue(rt::vbYes);
        const int16_t r = LIB_Message(s("bonjour"), c.genre, s("ignoré"), 64);
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].title, s(c.titre)) << c.genre;
        EXPECT_EQ(boites.calls()[0].buttons, c.boutons) << c.genre;
        EXPECT_EQ(boites.calls()[0].prompt, s(c.texte)) << c.genre;
        const bool question = c.genre == 1 || c.genre == 7 || c.genre == 15 || c.genre == 17;
        EXPECT_EQ(r, question ? rt::vbYes : 0) << c.genre;
    }
}

TEST_F(Message, QuestionKindsReturnTheAnswer)
{
    struct Case { int32_t genre; int16_t reponse; };
    const Case cases[] = {{7, rt::vbNo}, {1, rt::vbYes}, {14, rt::vbCancel}, {15, rt::vbRetry}, {2, rt::vbOK}, {4, rt::vbOK}};
    for (const Case& c : cases) {
        boites.queue(c.reponse);
        // Kinds 2 and 4 are notices: the box answers OK, yet the caller gets 0. The question kinds
        // pass the user's answer through unchanged.
        EXPECT_EQ(LIB_Message(s("?"), c.genre, s("t"), 1), (c.genre == 2 || c.genre == 4) ? 0 : c.reponse) << c.genre;
    }
}

TEST_F(Message, Kind14UsesCallersTitleAndButtons)
{
    LIB_Message(s("texte"), 14, s("Mon titre"), 16);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, s("Mon titre"));
    EXPECT_EQ(boites.calls()[0].buttons, 16);
    EXPECT_EQ(boites.calls()[0].prompt, s("texte"));
}

TEST_F(Message, Kind10AddsTheRunTimeError)
{
    // The error is raised before the call because kind 10 reads the current run-time error and
    // adds its description and number, here 53, after a blank line.
    winapi::Err().raise(winapi::vbErrFileNotFound);
    LIB_Message(s("LIB_SupprimerFichier =/x"), 10);
    EXPECT_EQ(boites.calls()[0].prompt, s("LIB_SupprimerFichier =/x\r\n\r\nFile not found (53)"));
    // Err is shared state, so it is cleared to keep error 53 out of later code.
    winapi::Err().clear();
}

TEST_F(Message, Kind16ShowsItsOwnTextUnderTheLongTitle)
{
    ctx().TitreLong = s("Gestion");
    // The caller's text is dropped for kind 16. The title joins catalogue text 47 and TitreLong,
    // giving "L47 : Gestion".
    LIB_Message(s("ignoré"), 16);
    EXPECT_EQ(boites.calls()[0].title, s("L47 : Gestion"));
    EXPECT_EQ(boites.calls()[0].prompt, s("L538"));
}

TEST_F(Message, EndsTheProgramAfterTheBoxWhenAsked)
{
    ctx().ArretApresMessage = true;
    // The end of the program arrives as an exception. The one box recorded afterwards shows that
    // the user sees the message first.
    EXPECT_THROW(LIB_Message(s("fin"), 4), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().size(), 1);
}

TEST_F(Message, PointerIsBackAfterTheBox)
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Starts as a shape that neither the test nor the box uses, so a handler that did not run
    // could not pass for the arrow.
    Qt::CursorShape pendant = Qt::BlankCursor;
    // This handler replaces the recording one to look at the pointer while the box is open. The
    // old handler is kept and must be put back before the test ends.
    rt::MsgBoxHandler precedent = rt::setMsgBoxHandler([&](const rt::MsgBoxCall&) -> int16_t {
        pendant = QApplication::overrideCursor()->shape();
        return rt::vbOK;
    });
    LIB_Message(s("x"), -2);
    rt::setMsgBoxHandler(precedent);
    EXPECT_EQ(pendant, Qt::ArrowCursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Override cursors form a stack in Qt. This pops the wait cursor pushed at the start, which
    // LIB_Message must have left on top.
    QApplication::restoreOverrideCursor();
}

// The first call throws to end the program; a further call returns quietly, so clean-up code that
// calls LIB_Fin again does not throw a second time.
TEST_F(Message, LIB_FinRunsOnce)
{
    EXPECT_THROW(LIB_Fin(), rt::ProgramEnded);
    EXPECT_NO_THROW(LIB_Fin());
}

TEST_F(Message, TypeOfComparesClassNames)
{
    QLineEdit texte;
    texte.setObjectName(s("txtNom"));
    EXPECT_EQ(xLIB_NomType(&texte), s("QLineEdit"));
    EXPECT_EQ(xLIB_NomType(nullptr), s("Nothing"));
    // Names are compared without regard to case. The optional context decides whether a mismatch
    // shows a box, and the flag after it whether the mismatch also ends the program.
    EXPECT_TRUE(xLIB_TypeOf(&texte, s("qlineedit")));
    EXPECT_TRUE(xLIB_TypeOf(&texte, s("QLINEEDIT"), s("Contexte")));
    EXPECT_FALSE(xLIB_TypeOf(&texte, s("QComboBox")));
    EXPECT_TRUE(boites.calls().isEmpty());   // no context: silent

    EXPECT_FALSE(xLIB_TypeOf(&texte, s("QComboBox"), s("LIB_Combo")));
    ASSERT_EQ(boites.calls().size(), 1);
    // The box names the context, the object and both types in capitals, whatever case the caller
    // used.
    EXPECT_EQ(boites.calls()[0].prompt, s("LIB_Combo, txtNom : Type = QLINEEDIT <> QCOMBOBOX"));
    EXPECT_EQ(boites.calls()[0].title, s("Erreur / Error ( LIBUT110 )"));

    EXPECT_THROW(xLIB_TypeOf(&texte, s("QComboBox"), s("LIB_Combo"), true), rt::ProgramEnded);
}

TEST_F(Message, TypeOfNamesControlsAsTheirRunTimeKind)
{
    // Controls answer their run-time kind, whatever class carries them.
    rt::Form form("frmTypes");
    // The pairs show where the two names part: a Panel3D must answer "SSPanel", not its C++ class
    // name.
    const std::pair<rt::Control*, const char*> cas[] = {
        {form.add<rt::Panel3D>("pnlFlood"), "SSPanel"},
        {form.add<rt::TabControl>("tabPages"), "SSTab"},
        {form.add<rt::Button3D>("cmdTrois"), "SSCommand"},
        {form.add<rt::TextBox>("txtNom"), "TextBox"},
    };
    for (const auto& [controle, type] : cas) {
        EXPECT_EQ(xLIB_NomType(controle), s(type));
        // With a context and the fatal flag, a mismatch here would show a box and throw, so
        // passing also proves that nothing was reported.
        EXPECT_TRUE(xLIB_TypeOf(controle, s(type), s("LIB_Test"), true));
    }
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_FALSE(xLIB_TypeOf(cas[0].first, s("SSTab"), s("LIB_Onglet")));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("LIB_Onglet, pnlFlood : Type = SSPANEL <> SSTAB"));
}

TEST_F(Message, OuvrirFichierCreatesOrEmpties)
{
    const QString chemin = ecrire(s("sortie.txt"), "ancien contenu");
    {
        // The inner block destroys f, which flushes and closes the file before lire reads it back.
        // The old content must be gone, not just overwritten at its start.
        QFile f;
        bool fatal = false;
        ASSERT_TRUE(LIB_OuvrirFichier(chemin, f, true, fatal));
        f.write("nouveau");
    }
    EXPECT_EQ(lire(chemin), QByteArray("nouveau"));
    EXPECT_TRUE(boites.calls().isEmpty());

    // The folder "absent" does not exist, so the open fails whatever the file name. The three
    // calls then vary the message and fatal flags: fatal counts only when the message is shown
    // too.
    const QString absent = windows.filePath(s("absent/sortie.txt"));
    QFile f;
    EXPECT_FALSE(LIB_OuvrirFichier(absent, f, false, true));   // silent, and not fatal without the message
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_FALSE(LIB_OuvrirFichier(absent, f, true, false));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("Erreur / Error, LIB_OuvrirFichier : ") + absent);
    EXPECT_THROW(LIB_OuvrirFichier(absent, f, true, true), rt::ProgramEnded);
}

TEST_F(Message, TitlesFollowTheUsersLanguage)
{
    // SetUp has already loaded the catalogue with the L texts, so it is emptied before the ENG one
    // is loaded. Kind 7 then shows "E59" instead of "L59", with its buttons still 36.
    xLIB_ViderCatalogues();
    chargerCatalogueLibrairie(s("ENG"));
    boites.queue(rt::vbNo);
    EXPECT_EQ(LIB_Message(s("Continuer ?"), 7), rt::vbNo);
    EXPECT_EQ(boites.calls()[0].title, s("E59"));
    EXPECT_EQ(boites.calls()[0].buttons, 36);
}
