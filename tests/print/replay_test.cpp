// Every opcode written by its member, read back through the page index and replayed: the
// record holds the values in order and the replay leaves the preview as the composition did.
#include "travail.h"

#include "runtime/msgbox.h"

#include <functional>

using namespace vora;

namespace {

class ReplayTest : public testprint::PrintTest {};

// One opcode's case. The composer draws it, the record is searched for in the file, and the probe
// is read once after composing and once after the replay. A null probe means that only the two
// pictures are compared.
struct CasOpcode {
    const char* nom;
    // Every composer receives the path of the test picture, though only the cases that load one
    // use it.
    std::function<void(clsVorSortieImp&, const QString& image)> composer;
    QByteArray enregistrement; // the record as the page holds it
    std::function<QString(const clsVorSortieImp&)> sonde; // a value the replay must give back
};

// Flags, integers and floats all pass through double to a common text form, so one probe type
// serves every property. QString::number keeps six significant digits by default, so finer
// differences do not show.
QString nombre(double v) { return QString::number(v); }

TEST_F(ReplayTest, EveryOpcode_IsWrittenReadBackAndReplayed)
{
    const QByteArray sep("\x01");
    // Builds the expected bytes: the code, then each value, all followed by \x01, then \x02.
    // rec("06", {"3"}) gives 06, \x01, 3, \x01, \x02. Values must be given as the file writes
    // them, for example ".5" and not "0.5".
    const auto rec = [&](const char* op, const QList<QByteArray>& valeurs) {
        QByteArray o = QByteArray(op) + sep;
        for (const QByteArray& v : valeurs)
            o += v + sep;
        return o + '\x02';
    };
    // The lambdas take auto& so that the same short form fits both function types: the composer
    // gets a modifiable output, the probe a const one. A probe can therefore call only const
    // members.
    const std::vector<CasOpcode> cas = {
        {"03 ScaleWidth", [](auto& s, auto&) { s.setScaleWidth(12000); },
         rec("03", {"12000"}), [](auto& s) { return nombre(s.ScaleWidth()); }},
        {"04 ScaleHeight", [](auto& s, auto&) { s.setScaleHeight(9000); },
         rec("04", {"9000"}), [](auto& s) { return nombre(s.ScaleHeight()); }},
        {"06 Copies", [](auto& s, auto&) { s.setCopies(3); }, rec("06", {"3"}),
         [](auto& s) { return nombre(s.Copies()); }},
        {"07 CurrentX", [](auto& s, auto&) { s.setCurrentX(1000.5f); }, rec("07", {"1000.5"}),
         [](auto& s) { return nombre(s.CurrentX()); }},
        {"08 CurrentY", [](auto& s, auto&) { s.setCurrentY(-250); }, rec("08", {"-250"}),
         [](auto& s) { return nombre(s.CurrentY()); }},
        {"09 DrawMode", [](auto& s, auto&) { s.setDrawMode(7); }, rec("09", {"7"}),
         [](auto& s) { return nombre(s.DrawMode()); }},
        {"10 DrawStyle", [](auto& s, auto&) { s.setDrawStyle(2); }, rec("10", {"2"}),
         [](auto& s) { return nombre(s.DrawStyle()); }},
        {"11 DrawWidth", [](auto& s, auto&) { s.setDrawWidth(2); }, rec("11", {"2"}),
         [](auto& s) { return nombre(s.DrawWidth()); }},
        {"12 FillStyle", [](auto& s, auto&) { s.setFillStyle(0); }, rec("12", {"0"}),
         [](auto& s) { return nombre(s.FillStyle()); }},
        {"14 Width", [](auto& s, auto&) { s.setWidth(8640); }, rec("14", {"8640"}),
         [](auto& s) { return nombre(s.LargeurPapier()) + u' ' + nombre(s.Width()); }},
        {"15 Height", [](auto& s, auto&) { s.setHeight(4320); }, rec("15", {"4320"}),
         [](auto& s) { return nombre(s.HauteurPapier()) + u' ' + nombre(s.Height()); }},
        {"16 Orientation", [](auto& s, auto&) { s.setOrientation(2); }, rec("16", {"2"}),
         [](auto& s) { return nombre(s.Orientation()) + u' ' + nombre(s.Width()); }},
        {"17 PaperSize", [](auto& s, auto&) { s.setPaperSize(5); }, rec("17", {"5"}),
         [](auto& s) { return nombre(s.PaperSize()); }},
        {"18 Duplex", [](auto& s, auto&) { s.setDuplex(2); }, rec("18", {"2"}),
         [](auto& s) { return nombre(s.Duplex()); }},
        {"19 FillColor", [](auto& s, auto&) { s.setFillColor(0x00FF00); }, rec("19", {"65280"}),
         [](auto& s) { return nombre(s.FillColor()); }},
        {"20 ForeColor", [](auto& s, auto&) { s.setForeColor(255); }, rec("20", {"255"}),
         [](auto& s) { return nombre(s.ForeColor()); }},
        {"22 ImprimeTexte", [](auto& s, auto&) {
             // The two moves write records 07 and 08 ahead of the text. That does not disturb the
             // check, which looks for record 22 anywhere in the file.
             s.setCurrentX(4000); s.setCurrentY(1000);
             s.ImprimeTexte(QStringLiteral("Fin à droite"), true); },
         rec("22", {"Fin \xE0 droite", "1"}), [](auto& s) { return nombre(s.CurrentX()); }},
        {"24 FontSize", [](auto& s, auto&) { s.setFontSize(14.5f); }, rec("24", {"14.5"}),
         [](auto& s) { return nombre(s.FontSize()); }},
        {"25 FontBold", [](auto& s, auto&) { s.setFontBold(true); }, rec("25", {"1"}),
         [](auto& s) { return nombre(s.FontBold()); }},
        {"26 FontItalic", [](auto& s, auto&) { s.setFontItalic(true); }, rec("26", {"1"}),
         [](auto& s) { return nombre(s.FontItalic()); }},
        {"27 FontUnderline", [](auto& s, auto&) { s.setFontUnderline(true); }, rec("27", {"1"}),
         [](auto& s) { return nombre(s.FontUnderline()); }},
        {"28 FontStrikethru", [](auto& s, auto&) { s.setFontStrikethru(true); }, rec("28", {"1"}),
         [](auto& s) { return nombre(s.FontStrikethru()); }},
        {"29 InitFontName", [](auto& s, auto&) { s.InitFontName(QStringLiteral("Courier New")); },
         rec("29", {"Courier New"}), [](auto& s) { return s.FontName(); }},
        {"30 FontTransparent", [](auto& s, auto&) { s.setFontTransparent(false); },
         rec("30", {"0"}), [](auto& s) { return nombre(s.FontTransparent()); }},
        {"31 Cercle", [](auto& s, auto&) { s.Cercle(3000, 3000, 720, 255, 0.5f); },
         rec("31", {"3000", "3000", "720", "255", ".5"}), nullptr},
        {"32 Ligne", [](auto& s, auto&) { s.Ligne(1000, 1000, 5000, 4000, 0xFF, 2); },
         rec("32", {"1000", "1000", "5000", "4000", "255", "2"}), nullptr},
        {"33 ImprimerImage", [](auto& s, const QString& image) {
             // The picture must be loaded first: ImprimerImage neither draws nor records a name
             // that is not loaded. Record 35 therefore comes before 33, and the replay loads the
             // picture before drawing it.
             s.ChargerImage(QStringLiteral("logo"), image);
             s.ImprimerImage(QStringLiteral("logo"), 1, 1, 2, 1.5f, 0, 0, -1, -1); },
         rec("33", {"logo", "1", "1", "2", "1.5", "0", "0", "-1", "-1"}), nullptr},
        {"34 ImprimerTexteRTF", [](auto& s, auto&) {
             // The RTF source is stored as one value, its backslashes and braces unchanged,
             // followed by the four coordinates and the last argument.
             s.ImprimerTexteRTF(QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                                               "\\b Gras\\b0\\par \\cf1\\fs40 Rouge}"),
                                1440, 1440, 4000, 7000, -1); },
         rec("34", {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\b Gras\\b0\\par \\cf1\\fs40 Rouge}",
                    "1440", "1440", "4000", "7000", "-1"}), nullptr},
        {"35 ChargerImage", [](auto& s, const QString& image) {
             // Only the start of the record is compared, without rec and its closing \x02, because
             // the picture's path that follows depends on the test folder.
             s.ChargerImage(QStringLiteral("Été"), image); },
         QByteArray("35\x01\xC9t\xE9\x01"), [](auto& s) {
             // The name is looked up without regard to case or accents, so the picture loaded as
             // "Été" answers to "ETE".
             return nombre(s.EstImageChargee(QStringLiteral("ETE"))); }},
        {"36 RectangleArrondi", [](auto& s, auto&) {
             // This record holds corners in inches, where record 32 holds twips: 1, 1, 3, 2 is a
             // box two inches wide and one high, not one three inches wide.
             s.RectangleArrondi(1, 1, 3, 2, 0.25f, 0.25f); },
         rec("36", {"1", "1", "3", "2", ".25", ".25"}), nullptr},
        {"37 ImprimeTexteVertical", [](auto& s, auto&) {
             s.ImprimeTexteVertical(QStringLiteral("Vertical"), 2, 4, 90,
                                    QStringLiteral("Arial"), 12, true, false, true); },
         rec("37", {"Vertical", "2", "4", "90", "Arial", "12", "1", "0", "1"}), nullptr},
    };
    const QString image = ecrireImage(QStringLiteral("logo.png"));
    for (const CasOpcode& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case has its own canvas and output, so a property set by one opcode cannot make the
        // next one pass.
        prn::PictureCanvas ecran;
        clsVorSortieImp sortie;
        commencerEcran(sortie, ecran);
        c.composer(sortie, image);
        // The picture and the probe's value are taken before the page ends; they are the reference
        // for the replay.
        const QImage compose = ecran.image();
        const QString attendu = c.sonde ? c.sonde(sortie) : QString();
        sortie.NewPage();
        const QByteArray octets = terminer(sortie);
        EXPECT_TRUE(octets.contains(c.enregistrement)) << octets.toStdString();

        // The replay goes to a second canvas that the composition never touched, so whatever shows
        // there comes from the file.
        prn::PictureCanvas apercu;
        ASSERT_TRUE(rouvrir(sortie, apercu));
        sortie.ImprimerPage(1);
        EXPECT_EQ(sortie.PageCourante(), 1);
        if (c.sonde) {
            // Checks the property itself, since a pen width or a font flag that nothing uses
            // leaves no trace in the picture.
            EXPECT_EQ(c.sonde(sortie), attendu);
        }
        // This is the only check on the replay for the opcodes without a probe, such as the
        // circle, the line and the RTF text.
        EXPECT_TRUE(apercu.image() == compose);
    }
}

// The replay test compares two pictures and would also pass if both stayed blank; this one shows
// that a line does change the canvas.
TEST_F(ReplayTest, TheDrawingRecords_LeaveInkOnThePreview)
{
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    const QImage blanche = ecran.image();
    sortie.Ligne(1000, 1000, 5000, 4000, 0, 1);
    EXPECT_FALSE(ecran.image() == blanche);
}

TEST_F(ReplayTest, TextsReplay_WhereTheCompositionPutThem)
{
    // Back to where the last text began, texts one after the other, a text aligned on the
    // right after another, and a text of no advance followed by a move to where it began.
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    // Moves back to the left and down by 300 twips each time, giving lines at 1440, 1740, 2040 and
    // 2340.
    for (int ligne = 0; ligne < 4; ++ligne) {
        sortie.setCurrentX(1440);
        sortie.setCurrentY(static_cast<float>(1440 + ligne * 300));
        sortie.ImprimeTexte(QStringLiteral("Ligne %1").arg(ligne), false);
    }
    sortie.setCurrentX(1440);
    sortie.setCurrentY(3000);
    sortie.ImprimeTexte(QStringLiteral("Un "), false);
    sortie.ImprimeTexte(QStringLiteral("deux "), false);
    // The right-aligned text follows the other two without a move, so its position depends on
    // where their replay left CurrentX.
    sortie.ImprimeTexte(QStringLiteral("trois"), true);
    sortie.setCurrentX(1440);
    sortie.setCurrentY(3400);
    // U+200B has no width, so CurrentX should still be 1440 when the next line sets it to 1440
    // again. The replay must reach the same place even though that move changes nothing.
    sortie.ImprimeTexte(QStringLiteral("\u200B"), false);
    sortie.setCurrentX(1440);
    sortie.ImprimeTexte(QStringLiteral("apres"), false);
    const float fin = sortie.CurrentX();
    sortie.NewPage();
    const QImage composee = ecran.image();
    sortie.EndDoc();
    sortie.FermerFicImpression();

    ASSERT_TRUE(rouvrir(sortie, ecran));
    sortie.ImprimerPage(1);
    EXPECT_TRUE(ecran.image() == composee);
    // The comparison is exact on purpose: the replay has to end on the very float the composition
    // reached, with no tolerance for drift in the stored values.
    EXPECT_EQ(sortie.CurrentX(), fin);
}

TEST_F(ReplayTest, AnUnknownOrDamagedRecord_DoesNothing)
{
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    sortie.Cercle2(1, 1, 1, 0, 0, 1, 1);
    sortie.NewPage();
    const QByteArray octets = terminer(sortie);
    // Cercle2 leaves no record of its own in the file, although code 38 is known to the command
    // table. The 38 in the page built below is therefore written by hand.
    EXPECT_FALSE(octets.contains("38\x01"));
    // A page of its own with nonsense records: each is skipped, the next ones run.
    QByteArray faux = octets;
    // In order: an unknown code, a pen width far out of range, a record without a separator, an
    // empty record and a 38 with one value instead of seven. The valid colour record comes last,
    // to show that reading goes on after all of them.
    const QByteArray page2 = QByteArray("99\x01" "1\x01\x02" "11\x01" "99999999\x01\x02"
                                        "x\x02" "\x02" "38\x01" "1\x01\x02" "20\x01" "255\x01\x02"
                                        "23\x01\x02");
    // Rebuild the file with the extra page before the index.
    const int32_t n = testprint::entier(octets, octets.size() - 4) / 4 - 2;
    ASSERT_EQ(n, 1);
    // Takes off the size field and the 12 bytes of the one-page index, which leaves the records
    // alone.
    const qsizetype debutIndex = octets.size() - 4 - 12;
    const QByteArray corps = octets.left(debutIndex) + page2;
    // Two pages need five integers, or 20 bytes: the count, two starts, the tail and the size. The
    // size stored last is 16, since it does not count itself.
    QByteArray index(20, '\0');
    qToLittleEndian<qint32>(2, index.data());
    qToLittleEndian<qint32>(1, index.data() + 4);
    // Page 2 begins right after the old tail, and debutIndex is an offset from 0, so one is added
    // for the file's positions, which count from 1.
    qToLittleEndian<qint32>(static_cast<qint32>(debutIndex + 1), index.data() + 8);
    qToLittleEndian<qint32>(static_cast<qint32>(corps.size() + 1), index.data() + 12);
    qToLittleEndian<qint32>(16, index.data() + 16);
    // The new bytes replace the job's own file under the same name, which is the one reopened
    // below.
    QFile f(sortie.NomFichierImpression());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(corps + index);
    f.close();
    prn::PictureCanvas apercu;
    ASSERT_TRUE(rouvrir(sortie, apercu));
    ASSERT_EQ(sortie.NbPage(), 2);
    sortie.ImprimerPage(2);
    // The colour shows that the record after the nonsense was run; the pen width of 1 shows that
    // 99999999 was not applied.
    EXPECT_EQ(sortie.ForeColor(), 255);
    EXPECT_EQ(sortie.DrawWidth(), 1);
}

TEST_F(ReplayTest, CachedProperties_AreRecordedOncePerPage)
{
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    sortie.setDrawWidth(1);
    // Setting the value already in force writes nothing, so this call adds no record.
    sortie.setDrawWidth(1);
    sortie.NewPage();
    // The same value is recorded again because the page has changed. A page can be replayed
    // without the one before it, so it must carry the settings it relies on.
    sortie.setDrawWidth(1);
    sortie.setDrawWidth(5); // the screen draws 2, the file keeps 5
    EXPECT_EQ(ecran.DrawWidth(), 2);
    sortie.NewPage();
    const QByteArray octets = terminer(sortie);
    // Two records for three calls with the value 1: one on each page, the repeat on page 1 being
    // dropped.
    EXPECT_EQ(octets.count("11\x01" "1\x01\x02"), 2);
    EXPECT_EQ(octets.count("11\x01" "5\x01\x02"), 1);
    EXPECT_EQ(sortie.NbPage(), 2);
}

TEST_F(ReplayTest, PageCoordinates_AllowForScaleLeft)
{
    // A printer job: the unprintable margins make ScaleLeft, the offsets come off it.
    clsVorSortieImp sortie;
    // A null canvas makes this a printer job, the case in which ScaleLeft is not zero.
    sortie.Initialise(nullptr, 1, 0, 0, 1, 0, false, QString());
    sortie.setDecalageGauche(100);
    sortie.setOrientation(1);
    const float gauche = sortie.ScaleLeft();
    EXPECT_FLOAT_EQ(gauche, 360 - 100); // a quarter inch less the offset
    sortie.setCurrentX(1000);
    // The device is given the page position less ScaleLeft: with a quarter-inch margin of 360 and
    // an offset of 100, that is 1000 - 260 = 740. Reading the property adds it back, so callers
    // see 1000.
    EXPECT_FLOAT_EQ(static_cast<float>(sortie.sortie().CurrentX()), 1000 - gauche);
    EXPECT_FLOAT_EQ(sortie.CurrentX(), 1000);
    // The job is dropped rather than ended, as it was started only to read coordinates.
    prn::printer().KillDoc();
}

TEST_F(ReplayTest, EndDoc_AfterNewPageAddsNoPage_AfterDrawingEndsThePage)
{
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    sortie.ImprimeTexte(QStringLiteral("a"), false);
    sortie.NewPage();
    sortie.EndDoc();
    // NewPage has already closed the page and nothing was drawn since, so EndDoc must not count
    // another one.
    EXPECT_EQ(sortie.NbPage(), 1);
    sortie.FermerFicImpression();

    clsVorSortieImp autre;
    commencerEcran(autre, ecran);
    autre.ImprimeTexte(QStringLiteral("a"), false);
    // Here the page is still open with a text on it, so EndDoc closes it, and the count is again
    // 1.
    autre.EndDoc();
    EXPECT_EQ(autre.NbPage(), 1);
}

TEST_F(ReplayTest, Pictures_LoadOnceByNameAndRefuseWhatQtCannotRead)
{
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    const QString image = ecrireImage(QStringLiteral("logo.png"));
    EXPECT_TRUE(sortie.ChargerImage(QStringLiteral("Élan"), image));
    // The second name differs from the first only by case, so it is the same picture; the call
    // still reports success.
    EXPECT_TRUE(sortie.ChargerImage(QStringLiteral("élan"), image));
    EXPECT_TRUE(sortie.EstImageChargee(QStringLiteral("ELAN")));
    float largeur = 0;
    float hauteur = 0;
    sortie.InfoImage(QStringLiteral("elan"), largeur, hauteur);
    EXPECT_NEAR(largeur, 0.5, 1e-3); // 48 pixels at 96 dots an inch
    // A third of an inch at 96 dots an inch is 32 pixels. The tolerance covers image files that
    // store their resolution in whole dots per metre.
    EXPECT_NEAR(hauteur, 1.0 / 3, 1e-3);

    QFile wmf(chemin(QStringLiteral("dessin.wmf")));
    ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
    wmf.write(QByteArray::fromHex("d7cdc69a0000"));
    wmf.close();
    // A refused file returns false and leaves its name unloaded, whether the content cannot be
    // read or the file does not exist.
    EXPECT_FALSE(sortie.ChargerImage(QStringLiteral("meta"), wmf.fileName()));
    EXPECT_FALSE(sortie.ChargerImage(QStringLiteral("absente"), chemin(QStringLiteral("non.png"))));
    EXPECT_FALSE(sortie.EstImageChargee(QStringLiteral("meta")));

    // A name without a folder is looked for in the pictures' folder.
    ctx().RepertoireImages = chemin(QString());
    EXPECT_TRUE(sortie.ChargerImage(QString(), QStringLiteral("logo.png")));
    EXPECT_TRUE(sortie.EstImageChargee(QString()));

    // A picture that is not loaded is neither drawn nor recorded.
    sortie.ImprimerImage(QStringLiteral("inconnue"), 0, 0, 1, 1, 0, 0, -1, -1);
    sortie.NewPage();
    const QByteArray octets = terminer(sortie);
    EXPECT_FALSE(octets.contains("33\x01"));
    // Every call to ChargerImage is recorded, including the repeated name and the two refusals:
    // Élan, élan, meta, absente and the last one make five. Dropping the repeats would change this
    // count.
    EXPECT_EQ(octets.count("35\x01"), 5);
}

TEST_F(ReplayTest, ARefusedFont_ShowsItsMessageAndKeepsThePreviousOne)
{
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    // The recorder is created after the job has started, so it holds only what the font change
    // shows.
    rt::ScriptedMsgBox boites;
    const QString avant = sortie.FontName();
    EXPECT_FALSE(sortie.InitFontName(QStringLiteral("Police Qui N'Existe Pas")));
    // The name is checked before it is put in force: after the refusal, text goes on in the font
    // that was current.
    EXPECT_EQ(sortie.FontName(), avant);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt,
              QStringLiteral("Font not found / Police inexistante : Police Qui N'Existe Pas"));
}

} // namespace
