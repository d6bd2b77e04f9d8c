// The system-menu hook and the walk over the program's windows.
#include "core/menusysteme.h"
#include "core/systeme.h"
#include "runtime/app.h"
#include "runtime/form.h"
#include "runtime/sysmenu.h"
#include "runtime/windowproc.h"
#include "support/core/environnement.h"

#include <QApplication>

using namespace vora;

namespace {

// Decodes the literal as UTF-8, so accented texts such as "Cachée" come out right whatever the
// machine's locale.
QString s(const char* t) { return QString::fromUtf8(t); }

struct Message { int32_t hWnd, message, wParam, lParam; };

// A form's procedure before the hook: records what reaches it and answers 77.
struct Precedente {
    QList<Message> recus;
    // The lambda captures this, so the object must stay at one address while its number can still
    // be called. As a fixture member it does.
    int32_t numero = rt::registerWindowProc([this](int32_t h, int32_t m, int32_t w, int32_t l) {
        recus.append({h, m, w, l});
        // 77 differs from the 0 that the hook answers by itself, so a test can tell from the
        // result alone whether a message was handed on.
        return 77;
    });
};

class MenuSysteme : public EnvironnementLibrairie {
protected:
    rt::Form form{s("frmNotes")};
    Precedente precedente;

    // The recording procedure is set before the form loads and before a test installs the hook, so
    // the hook finds it as the previous procedure. The program title is set because the note boxes
    // must show it.
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        rt::App().setTitle(s("VORA - Gestion des lots"));
        form.setWindowProc(precedente.numero);
        form.load();
    }

    // What the form preparation does when the note items are on.
    void ajouterNotes()
    {
        rt::SystemMenu* menu = xLIB_MenuSysteme(form);
        // ASSERT_NE returns from this helper only: after a failed add the calling test still runs
        // on.
        ASSERT_NE(xLIB_AjouterMenu(menu, -1, 0, s("-")), 0);
        ASSERT_NE(xLIB_AjouterMenu(menu, -1, 998, s("Note personnel")), 0);
        ASSERT_NE(xLIB_AjouterMenu(menu, -1, 999, s("Note globale")), 0);
    }
};

} // namespace

TEST_F(MenuSysteme, AddingItemsByPosition)
{
    // place is the index expected right after the add, not at the end of the test, because later
    // inserts shift the items.
    struct Cas { int32_t position; int32_t numero; const char* texte; const char* attendu; int32_t place; };
    // The first append lands at index 7, so the menu starts with 7 items. Two appends make 9, the
    // inserts at 0 and 2 make 11, and position 100, past the end, appends at index 11. That gives
    // the 12 items checked below.
    const Cas cas[] = {
        {-1, 0, "-", "-", 7},
        {-1, 998, "Note personnel", "Note personnel:998", 8},
        {0, 990, "Premier", "Premier:990", 0},
        {2, 5, "-", "-", 2},                  // a separator takes no number
        {100, 991, "Dernier", "Dernier:991", 11},
    };
    rt::SystemMenu* menu = xLIB_MenuSysteme(form);
    ASSERT_EQ(menu, &form.systemMenu());
    for (const Cas& c : cas) {
        EXPECT_NE(xLIB_AjouterMenu(menu, c.position, c.numero, s(c.texte)), 0) << c.texte;
        const rt::SystemMenu::Item& item = menu->items().at(c.place);
        // Folds both sorts of item into one string: a separator becomes "-" alone, another item
        // its text and number, as in "Premier:990".
        EXPECT_EQ(item.separator ? s("-") : QStringLiteral("%1:%2").arg(item.text).arg(item.id), s(c.attendu));
    }
    EXPECT_EQ(menu->items().size(), 12);
    // A null menu and an empty text are both refused with 0, the value callers test for a failed
    // add.
    EXPECT_EQ(xLIB_AjouterMenu(nullptr, -1, 998, s("Note")), 0);
    EXPECT_EQ(xLIB_AjouterMenu(menu, -1, 998, QString()), 0);
}

// What the Tag held before must survive in front: the hook's two entries are appended after
// "[ANCVALEUR=x]libre". ORIGSYSMENU keeps the previous procedure's number in decimal, and the hook
// depends on it later to hand messages on.
TEST_F(MenuSysteme, InstallingWritesTheTagAndReturnsThePreviousProcedure)
{
    form.setTag(s("[ANCVALEUR=x]libre"));
    const int32_t ancienne = xLIB_InstallerMenuSysteme(form);
    EXPECT_EQ(ancienne, precedente.numero);
    EXPECT_NE(form.windowProc(), precedente.numero);
    EXPECT_EQ(form.tag(), QStringLiteral("[ANCVALEUR=x]libre[SYSMENU=xLIB_frmSystemMenuClick][ORIGSYSMENU=%1]")
                              .arg(precedente.numero));
}

TEST_F(MenuSysteme, NoteItemsShowTheCommandAndNothingElse)
{
    ajouterNotes();
    xLIB_InstallerMenuSysteme(form);
    form.show();
    struct Cas { int32_t commande; const char* texte; };
    // 274 is WM_SYSCOMMAND in decimal, and the number after the colon is the chosen command.
    const Cas cas[] = {{998, "System menu : Msg = 274, Param = :998"}, {999, "System menu : Msg = 274, Param = :999"}};
    for (const Cas& c : cas) {
        // Cleared at the start of a round, so calls()[0] belongs to this command. The box of 999
        // is still recorded after the loop, which is why the count further down is 2 once 990 has
        // shown its own.
        boites.clear();
        EXPECT_TRUE(form.systemMenu().choose(c.commande));
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, s(c.texte));
        EXPECT_EQ(boites.calls()[0].buttons, rt::vbOKOnly);
        EXPECT_EQ(boites.calls()[0].title, s("VORA - Gestion des lots"));
    }
    EXPECT_TRUE(precedente.recus.isEmpty()) << "commands 990 to 999 are not handed on";
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(form.visible());
    // The bounds of the reserved range.
    EXPECT_EQ(xLIB_frmSystemMenuClick(form.hWnd(), rt::WM_SYSCOMMAND, 990, 0), 0);
    // The range is inclusive: 990 is swallowed with 0, while its neighbours 989 and 1000 go to the
    // previous procedure and bring back its 77.
    EXPECT_EQ(xLIB_frmSystemMenuClick(form.hWnd(), rt::WM_SYSCOMMAND, 989, 0), 77);
    EXPECT_EQ(xLIB_frmSystemMenuClick(form.hWnd(), rt::WM_SYSCOMMAND, 1000, 0), 77);
    EXPECT_EQ(boites.calls().size(), 2) << "990 shows its box too";
}

TEST_F(MenuSysteme, OtherMessagesReachThePreviousProcedureUnchanged)
{
    xLIB_InstallerMenuSysteme(form);
    // The last entry carries 998 in each field but the handle: a note number counts only as the
    // wParam of WM_SYSCOMMAND, so this one must pass through without a box.
    const Message messages[] = {
        {form.hWnd(), 0x000F, 0, 0},                    // painting
        {form.hWnd(), 0x0100, 65, 3},                   // a key
        {form.hWnd(), rt::WM_SYSCOMMAND, rt::SC_MOVE, 9},
        {form.hWnd(), 998, 998, 998},                   // 998 outside WM_SYSCOMMAND
    };
    // The result matters as much as the delivery: the hook must give the sender the previous
    // procedure's answer.
    for (const Message& m : messages)
        EXPECT_EQ(form.sendMessage(m.message, m.wParam, m.lParam), 77);
    ASSERT_EQ(precedente.recus.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(precedente.recus[i].hWnd, messages[i].hWnd);
        EXPECT_EQ(precedente.recus[i].message, messages[i].message);
        EXPECT_EQ(precedente.recus[i].wParam, messages[i].wParam);
        EXPECT_EQ(precedente.recus[i].lParam, messages[i].lParam);
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(MenuSysteme, CloseItemStillClosesTheHookedForm)
{
    // A separate form is needed because the fixture's procedure just records and answers 77, so it
    // would not carry out a close. This one keeps the default procedure, which does.
    rt::Form autre(s("frmFermer"));
    QStringList journal;
    autre.onQueryUnload = [&](int16_t&, int16_t mode) { journal.append(s("QueryUnload ") + QString::number(mode)); };
    autre.onUnload = [&](int16_t&) { journal.append(s("Unload")); };
    autre.load();
    EXPECT_EQ(xLIB_InstallerMenuSysteme(autre), rt::defaultWindowProc());
    autre.show();
    EXPECT_TRUE(autre.systemMenu().choose(rt::SC_CLOSE));
    // The order shows the full unload sequence. Mode 0 is the value for a close chosen from the
    // window's own menu.
    EXPECT_EQ(journal, QStringList({s("QueryUnload 0"), s("Unload")}));
    EXPECT_FALSE(autre.isLoaded());
}

// A second install must return the first previous procedure and leave Tag and procedure alone. If
// it took the current procedure as the previous one, ORIGSYSMENU would name the hook and messages
// would circle back to it.
TEST_F(MenuSysteme, InstallingTwiceDoesNotChainTheHookToItself)
{
    const int32_t premiere = xLIB_InstallerMenuSysteme(form);
    const QString tag = form.tag();
    const int32_t crochet = form.windowProc();
    EXPECT_EQ(xLIB_InstallerMenuSysteme(form), premiere);
    EXPECT_EQ(form.tag(), tag);
    EXPECT_EQ(form.windowProc(), crochet);
    EXPECT_EQ(form.sendMessage(0x000F, 0, 0), 77);
    EXPECT_EQ(precedente.recus.size(), 1) << "handed on once, to the first previous procedure";
}

TEST_F(MenuSysteme, MessagesWithoutALoadedFormOrPreviousProcedureGetZero)
{
    // The form is never loaded, so even the reserved command 998 gives 0 and no box. The handle -5
    // belongs to no form and ends the same way.
    rt::Form nonCharge(s("frmNonCharge"));
    EXPECT_EQ(xLIB_frmSystemMenuClick(nonCharge.hWnd(), rt::WM_SYSCOMMAND, 998, 0), 0);
    EXPECT_EQ(xLIB_frmSystemMenuClick(-5, 0x000F, 0, 0), 0);
    // A hooked form whose Tag lost its previous procedure.
    xLIB_InstallerMenuSysteme(form);
    // The link to the previous procedure is read from the Tag when a message arrives. Code that
    // replaces the Tag of a hooked form cuts the chain, and the answer falls from 77 to 0.
    form.setTag(QString());
    EXPECT_EQ(form.sendMessage(0x000F, 0, 0), 0);
    // A Tag naming the hook itself never sends the message round again.
    const int32_t crochet = form.windowProc();
    form.setTag(QStringLiteral("[ORIGSYSMENU=%1]").arg(crochet));
    EXPECT_EQ(form.sendMessage(0x000F, 0, 0), 0);
    EXPECT_TRUE(precedente.recus.isEmpty());
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(MenuSysteme, VisibleWindowsAreTheShownFormsWithABorder)
{
    rt::Form sansBord(s("frmSansBord"));
    sansBord.setBorderStyle(rt::vbBSNone);
    sansBord.setCaption(s("Sans bord"));
    rt::Form cachee(s("frmCachee"));
    cachee.setCaption(s("Cachée"));
    rt::Form dialogue(s("frmDialogue"));
    dialogue.setBorderStyle(rt::vbFixedDialog);
    dialogue.setCaption(s("Dialogue"));
    form.setCaption(s("Notes"));
    for (rt::Form* f : {&form, &sansBord, &dialogue})
        f->show();
    // Loaded but not shown, so this form differs from the visible ones by its state and not by
    // lacking a window.
    cachee.load();

    struct Cas { rt::Form* form; bool visible; };
    const Cas cas[] = {{&form, true}, {&sansBord, false}, {&cachee, false}, {&dialogue, true}};
    for (const Cas& c : cas) {
        int32_t fenetre = c.form->hWnd();
        EXPECT_EQ(xLIB_FenetreVisible(fenetre), c.visible) << c.form->name().toStdString();
    }
    int32_t inconnue = -1;
    EXPECT_FALSE(xLIB_FenetreVisible(inconnue));

    // The list gives captions and leaves out the form passed in, as well as the borderless and the
    // hidden one. Seen from dialogue, the same walk therefore gives "Notes".
    EXPECT_EQ(xLIB_ListerFenetres(form), QStringList({s("Dialogue")}));
    EXPECT_EQ(xLIB_ListerFenetres(dialogue), QStringList({s("Notes")}));
    // With the dialog hidden, the one visible window left is form itself, which is not listed, so
    // the result is empty.
    dialogue.hide();
    EXPECT_TRUE(xLIB_ListerFenetres(form).isEmpty());
}
