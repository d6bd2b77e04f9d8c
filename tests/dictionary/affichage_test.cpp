// The upkeep window while it works, on both engines: it paints every step of its progress
// (the table at hand, the percentage) before it hides, and it cannot be closed until its
// work is done.
#include "basereconstruction.h"
#include "runtime/controls.h"
#include "runtime/textroom.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

using gestionbdtest::s;

namespace {

// What the upkeep window's lines showed each time they were painted.
class Temoin : public QObject {
public:
    explicit Temoin(frmLIBGestionBD& f) : f_(f)
    {
        // The filter sits on these three label widgets alone, so paints of the rest of the form go
        // unrecorded. Qt drops the filter when this object is destroyed, so each Temoin sees only
        // the jobs run during its own life.
        for (rt::Label* l : {f.lblOperation, f.lblInfo, f.lblPourcent})
            l->widget()->installEventFilter(this);
    }

    QStringList operations, infos, pourcents;
    QStringList coupes; // the percentages painted cut short
    // Run after each paint, at the work's next event pass (as a click of the user would).
    std::function<void()> ensuite;

protected:
    // Qt calls this before the label handles the event, so the caption read here is the text about
    // to be drawn. A caption set and replaced between two paints never gets into the lists.
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (evenement->type() != QEvent::Paint)
            return false;
        // Repaints of an unchanged text count once: 33%, 33%, 67% is kept as 33%, 67%. A text that
        // comes back after another one is recorded again.
        const auto noter = [](QStringList& l, const QString& texte) {
            if (l.isEmpty() || l.last() != texte)
                l << texte;
        };
        if (objet == f_.lblOperation->widget())
            noter(operations, gestionbdtest::affiche(f_.lblOperation));
        else if (objet == f_.lblInfo->widget())
            noter(infos, gestionbdtest::affiche(f_.lblInfo));
        else if (f_.lblPourcent->visible()) {
            noter(pourcents, gestionbdtest::affiche(f_.lblPourcent));
            // The form's cut texts are searched for the percentage label's alone; another label
            // cut short does not count here.
            for (const rt::CutText& c : rt::cutTexts(f_))
                if (c.where.endsWith(QStringLiteral(".lblPourcent")))
                    noter(coupes, QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                                      .arg(c.text)
                                      .arg(c.needed.width())
                                      .arg(c.needed.height())
                                      .arg(c.room.width())
                                      .arg(c.room.height()));
        }
        // The zero delay runs the call from the event loop, outside the paint in progress. Every
        // paint of the three labels queues one, so the function must guard itself against running
        // twice.
        if (ensuite)
            QTimer::singleShot(0, this, ensuite);
        // False lets the label go on and paint itself.
        return false;
    }

private:
    frmLIBGestionBD& f_;
};

// `attendues` appear in `vues` in that order (others may come between).
bool dansLOrdre(const QStringList& vues, const QStringList& attendues)
{
    qsizetype k = 0;
    // Each text seen matches at most the next one awaited. With A, B, C seen and A, C awaited, k
    // goes 1, 1, 2 and the answer is true. An empty `attendues` is always satisfied, and the size
    // test keeps the index in range once all are found.
    for (const QString& v : vues)
        if (k < attendues.size() && v == attendues[k])
            ++k;
    return k == attendues.size();
}

struct CasTravail {
    const char* nom;
    std::function<int16_t(frmLIBGestionBD&)> travail;
    QStringList infos;
    QStringList pourcents;
};

// The percentages follow the tables done: three tables give 33%, 67%, 100% and two give 50%, 100%.
// The single rebuild lists none, so nothing is checked there. The validation must stay first, as
// another test takes it by index.
const CasTravail kTravaux[] = {
    {"Validation",
     [](frmLIBGestionBD& f) { return f.ValiderModelDeDonnee(s("DICREB01,DICIDX01,DICVID01"), QString()); },
     {s("DICREB01"), s("DICIDX01"), s("DICVID01")},
     {s("33%"), s("67%"), s("100%")}},
    {"RebuildList",
     [](frmLIBGestionBD& f) { return f.Conversion(QString(), s("DICREB01,DICVID01"), QString(), QString(), nullptr, false); },
     {s("DICREB01"), s("DICREB01 - 1 / 3"), s("DICVID01")},
     {s("50%"), s("100%")}},
    {"OneRebuild",
     [](frmLIBGestionBD& f) {
         QString texte;
         return f.ReconstruireTable(s("DICREB01"), texte);
     },
     {s("DICREB01"), s("DICREB01 - 1 / 3")},
     {}},
};

} // namespace

class AffichageGestionBD : public BaseReconstruction {};

INSTANTIATE_TEST_SUITE_P(Moteurs, AffichageGestionBD, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(AffichageGestionBD, EveryStepOfTheWorkIsPaintedBeforeTheWindowHides)
{
    // The jobs share one database and run in this order, so the validation reads DICVID01 before a
    // rebuild brings it in line with the model.
    for (const CasTravail& cas : kTravaux) {
        SCOPED_TRACE(cas.nom);
        const Temoin temoin(f());
        const int16_t statut = cas.travail(f());
        EXPECT_FALSE(f().visible());
        EXPECT_TRUE(dansLOrdre(temoin.infos, cas.infos)) << temoin.infos.join(u'|').toStdString();
        EXPECT_TRUE(dansLOrdre(temoin.pourcents, cas.pourcents)) << temoin.pourcents.join(u'|').toStdString();
        EXPECT_FALSE(temoin.operations.isEmpty());
        // The validation returns its last table's status, and DICVID01 has one field against two
        // in the model, so a failure is expected there.
        EXPECT_TRUE(statut == 0 || QByteArray(cas.nom) == "Validation") << statut;
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(AffichageGestionBD, EveryPercentageShowsWholeUpToAHundred)
{
    const CasTravail& cas = kTravaux[0];
    const Temoin temoin(f());
    cas.travail(f());
    // Without this check, the next one would also pass if no percentage had been painted at all.
    EXPECT_TRUE(temoin.pourcents.contains(s("100%"))) << temoin.pourcents.join(u'|').toStdString();
    EXPECT_TRUE(temoin.coupes.isEmpty()) << temoin.coupes.join(u'\n').toStdString();
}

TEST_P(AffichageGestionBD, TheWindowRefusesToCloseUntilItsWorkIsDone)
{
    Temoin temoin(f());
    bool fermee = false;
    temoin.ensuite = [&] {
        // The close is tried once, while the first table is still at hand. The flag is set before
        // the call so that later paints do not repeat it.
        if (!fermee && gestionbdtest::affiche(f().lblInfo) == s("DICREB01")) {
            fermee = true;
            f().window()->close();
        }
    };
    EXPECT_EQ(f().Conversion(QString(), s("DICREB01,DICVID01"), QString(), QString(), nullptr, false), 0);
    // Proves the close was really attempted during the work; otherwise the checks below would show
    // nothing.
    EXPECT_TRUE(fermee);
    EXPECT_TRUE(f().FormChargee());
    // Painted on to the end, then hidden by its work.
    EXPECT_TRUE(dansLOrdre(temoin.infos, {s("DICREB01 - 1 / 3"), s("DICVID01")})) << temoin.infos.join(u'|').toStdString();
    EXPECT_TRUE(dansLOrdre(temoin.pourcents, {s("100%")})) << temoin.pourcents.join(u'|').toStdString();
    EXPECT_FALSE(f().visible());
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    // The form still serves the next call.
    QString texte;
    EXPECT_EQ(f().ReconstruireTable(s("DICVID01"), texte), 0) << texte.toStdString();
}

namespace {

// Another window of the program, to take the activation from the upkeep window.
class AutreFenetre : public rt::Form {
public:
    AutreFenetre() : rt::Form(s("frmAutre")) {}
};

} // namespace

TEST_P(AffichageGestionBD, ComingBackToTheWindowWhileItWorksStartsNothingMore)
{
    int copies = 0;
    // The statement has already run when this is called; it only counts the copies and hands the
    // status back unchanged.
    injecter([&](const QString& sql, int16_t statut) {
        if (sql.startsWith(s("INSERT INTO RECTABLE")))
            ++copies;
        return statut;
    });
    AutreFenetre autre;
    Temoin temoin(f());
    bool revenu = false;
    temoin.ensuite = [&] {
        if (!revenu && gestionbdtest::affiche(f().lblInfo) == s("DICREB01")) {
            revenu = true;
            // The other window is shown, then focus returns to the upkeep form in the middle of
            // its job. The flag is already set, so paints caused by this do not start it again.
            autre.show();
            f().setFocus();
            autre.hide();
        }
    };
    EXPECT_EQ(f().Conversion(QString(), s("DICREB01,DICVID01"), QString(), QString(), nullptr, false), 0);
    EXPECT_TRUE(revenu);
    // One statement copies all three rows, so a job started a second time by the activation would
    // raise the count above 1.
    EXPECT_EQ(copies, 1) << "DICREB01 copied once; DICVID01 has no rows to copy";
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    EXPECT_TRUE(dansLOrdre(temoin.infos, {s("DICREB01 - 1 / 3"), s("DICVID01")})) << temoin.infos.join(u'|').toStdString();
    EXPECT_FALSE(f().visible());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}
