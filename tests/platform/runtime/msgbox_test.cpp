// The message box: the scripted handler of tests, default answers per button set, and the
// real dialog driven from inside its own loop.
#include "runtime/msgbox.h"
#include "runtime/textroom.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <ostream>

using namespace rt;

namespace {

TEST(ScriptedMsgBoxTest, RecordsEveryBoxAndAnswersFromTheQueue)
{
    ScriptedMsgBox script;
    script.queue(vbNo);
    EXPECT_EQ(MsgBox("Supprimer ?", vbYesNo + vbQuestion, "Confirmation"), vbNo);
    EXPECT_EQ(MsgBox("Terminé"), vbOK) << "an empty queue answers the default button";
    ASSERT_EQ(script.calls().size(), 2);
    EXPECT_EQ(script.calls().at(0).prompt, "Supprimer ?");
    EXPECT_EQ(script.calls().at(0).buttons, vbYesNo + vbQuestion);
    EXPECT_EQ(script.calls().at(0).title, "Confirmation");
    EXPECT_EQ(script.calls().at(1).title, "");
    script.clear();
    EXPECT_TRUE(script.calls().isEmpty());
}

TEST(ScriptedMsgBoxTest, NestedScriptsRestoreTheOuterOne)
{
    ScriptedMsgBox outer;
    {
        ScriptedMsgBox inner;
        MsgBox("dedans");
        EXPECT_EQ(inner.calls().size(), 1);
    }
    MsgBox("dehors");
    ASSERT_EQ(outer.calls().size(), 1);
    EXPECT_EQ(outer.calls().at(0).prompt, "dehors");
}

struct DefaultCase {
    int32_t buttons;
    int16_t answer;
};

void PrintTo(const DefaultCase& c, std::ostream* out)
{
    *out << "buttons " << c.buttons;
}

class DefaultAnswers : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultAnswers, DefaultButtonGivesTheAnswer)
{
    EXPECT_EQ(defaultAnswer(GetParam().buttons), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefaultAnswers,
    ::testing::Values(DefaultCase{vbOKOnly, vbOK}, DefaultCase{vbOKCancel, vbOK},
                      DefaultCase{vbOKCancel + vbDefaultButton2, vbCancel},
                      DefaultCase{vbAbortRetryIgnore, vbAbort},
                      DefaultCase{vbAbortRetryIgnore + vbDefaultButton3, vbIgnore},
                      DefaultCase{vbYesNoCancel + vbDefaultButton2 + vbExclamation, vbNo},
                      DefaultCase{vbYesNo + vbDefaultButton2, vbNo}, DefaultCase{vbRetryCancel, vbRetry},
                      DefaultCase{vbYesNo + vbDefaultButton3, vbYes},
                      DefaultCase{vbOKOnly + vbDefaultButton2 + vbCritical, vbOK}));

// Runs `act` on the message box once it is up.
void whenBoxShows(std::function<void(QMessageBox&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            whenBoxShows(act);
            return;
        }
        act(*box);
    });
}

QPushButton* buttonNamed(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* b : box.buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

TEST(RealMsgBox, ShowsButtonsIconAndTitleAndAnswersTheClickedButton)
{
    QStringList texts;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultText;
    whenBoxShows([&](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            texts.append(b->text());
        title = box.windowTitle();
        icon = box.icon();
        defaultText = box.defaultButton()->text();
        buttonNamed(box, "Non")->click();
    });
    const int16_t answer = MsgBox("Continuer ?", vbYesNoCancel + vbQuestion + vbDefaultButton2);
    EXPECT_EQ(answer, vbNo);
    texts.sort();
    EXPECT_EQ(texts, QStringList({"Annuler", "Non", "Oui"}));
    EXPECT_EQ(title, QApplication::applicationName()) << "an empty title takes the application's";
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(defaultText, "Non");
}

TEST(RealMsgBox, ClosingTheBoxAnswersCancelWhenThereIsOne)
{
    whenBoxShows([](QMessageBox& box) { box.close(); });
    EXPECT_EQ(MsgBox("Quitter ?", vbOKCancel + vbExclamation, "Sortie"), vbCancel);
    whenBoxShows([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Info");
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        box.close();
    });
    EXPECT_EQ(MsgBox("Fait", vbInformation, "Info"), vbOK);
}

// A short text does not make the box narrower than its title in the frame's bold font, with
// room for the frame's icon and buttons; a longer title widens the box.
TEST(RealMsgBox, IsAsWideAsItsTitleNeeds)
{
    auto widthFor = [](const QString& title) {
        int width = 0, needed = 0;
        whenBoxShows([&](QMessageBox& box) {
            QFont bold = QApplication::font("QMdiSubWindowTitleBar");
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(title)
                     + 3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
            width = box.width();
            box.close();
        });
        MsgBox(QStringLiteral("Succès"), vbInformation, title);
        EXPECT_GE(width, needed) << title.toStdString();
        return width;
    };
    const int court = widthFor(QStringLiteral("VORA - FTP"));
    const int long_ = widthFor(QStringLiteral("VORA - Transfert de fichiers vers le site de mise à jour"));
    EXPECT_GT(long_, court);
}

// Once the box has settled (Qt sizes a box again at each layout request after its show), it
// is still as wide as its title needs: the short texts of the FTP test and of the lock tests'
// pauses (the window's time stamp as title) included.
TEST(RealMsgBox, StaysAsWideAsItsTitleOnceShown)
{
    const std::pair<const char*, const char*> cas[] = {
        {"Succès", "VORA - FTP"},
        {"Pause", "2026-12-16 00:47:12"},
        {"Pause Lock", "VORA - Transfert de fichiers vers le site de mise à jour"},
    };
    for (const auto& [texte, titre] : cas) {
        int largeur = 0, requise = 0;
        whenBoxShows([&, titre = QString::fromUtf8(titre)](QMessageBox& box) {
            QTest::qWait(50);
            largeur = box.width();
            requise = titleBarWidth(box, titre);
            box.close();
        });
        MsgBox(QString::fromUtf8(texte), vbOKOnly, QString::fromUtf8(titre));
        EXPECT_GE(largeur, requise) << titre;
        EXPECT_GT(largeur, 0) << titre;
    }
}

// A window manager may answer late with a size the window had before Qt sized it (a strip 30
// pixels high, from before the show) and the box then gets a layout request: the box keeps
// the size its text, its buttons and its title need, whatever size the window had meanwhile.
TEST(RealMsgBox, ALateWindowSizeDoesNotBecomeTheBoxSize)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "plays the window manager's late answer itself: offscreen only";
    struct Cas {
        const char* texte;
        int32_t boutons;
        const char* titre;
    };
    const Cas cas[] = {
        {"Voulez-vous vraiment annuler ?", vbYesNo + vbQuestion, "Annuler"},
        {"Le maximum de connexions est atteint.", vbExclamation, "Attention"},
        {"Statut = 3711\r\n\r\nLe serveur a fermé la connexion pendant la lecture.\r\nLa requête sera refaite.",
         vbCritical + vbRetryCancel, "VORA - Erreur du serveur"},
    };
    for (const Cas& c : cas) {
        const QString titre = QString::fromUtf8(c.titre);
        int hauteurTardive = 0;
        QSize fixee, requise;
        whenBoxShows([&](QMessageBox& box) {
            box.windowHandle()->resize(100, 30);
            QCoreApplication::processEvents();
            hauteurTardive = box.height();
            QCoreApplication::postEvent(&box, new QEvent(QEvent::LayoutRequest));
            QCoreApplication::processEvents();
            fixee = box.maximumSize();
            requise = QSize(titleBarWidth(box, titre), box.layout()->hasHeightForWidth()
                                                           ? box.layout()->totalHeightForWidth(fixee.width())
                                                           : box.layout()->totalMinimumSize().height());
            EXPECT_EQ(box.minimumSize(), fixee) << c.titre;
            box.close();
        });
        MsgBox(QString::fromUtf8(c.texte), c.boutons, titre);
        ASSERT_EQ(hauteurTardive, 30) << c.titre << ": the late size did not reach the box";
        EXPECT_GE(fixee.height(), requise.height()) << c.titre;
        EXPECT_GT(fixee.height(), 60) << c.titre;
        EXPECT_GE(fixee.width(), requise.width()) << c.titre;
    }
}

// Boxes shown while the event loop is busy (a timer that keeps it working), where a window
// manager's answers come late: each box, once settled, is as tall as its text and buttons.
// Run on a display with a window manager, this is where a box once opened as a strip.
TEST(RealMsgBox, BoxesShownWhileTheLoopIsBusyAreAsTallAsTheirContents)
{
    QTimer occupe;
    occupe.setInterval(0);
    QObject::connect(&occupe, &QTimer::timeout, [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3) {
        }
    });
    occupe.start();
    const std::pair<const char*, int32_t> cas[] = {
        {"Voulez-vous vraiment annuler ?", vbYesNo + vbQuestion},
        {"Le maximum de connexions est atteint.", vbExclamation},
        {"Statut = 3711\r\n\r\nLe serveur a fermé la connexion pendant la lecture.", vbCritical + vbRetryCancel},
    };
    for (int tour = 0; tour < 4; ++tour) {
        for (const auto& [texte, boutons] : cas) {
            QSize taille, requise;
            whenBoxShows([&](QMessageBox& box) {
                QTest::qWait(150); // the window manager's answers arrive
                taille = box.size();
                requise = box.layout()->totalMinimumSize();
                box.close();
            });
            MsgBox(QString::fromUtf8(texte), boutons, QStringLiteral("VORA - Essai %1").arg(tour));
            EXPECT_GE(taille.height(), requise.height()) << texte << " " << tour;
            EXPECT_GE(taille.width(), requise.width()) << texte << " " << tour;
        }
    }
}

} // namespace
