// The rich text reader: one pass over the text with a stack of character states.
#include "print/rtf.h"

#include "printer/fonts.h"
#include "winapi/codepage.h"

#include <QColor>
#include <QList>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace vora {

namespace {

// Turns a text into a QTextDocument, either as plain text or by reading its rich text controls.
// The reader moves one position forward through the text and writes through a cursor. An opening
// brace copies the current character state and a closing brace drops the copy, so a format change
// ends with its group. Control words alter the top state, insert a break or set the alignment,
// which belongs to the paragraph and not to the state. The colour table is shared by the whole
// reader, so its entries outlive the group that defines them.
struct Etat {
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    // Font size in half points: 24 gives 12 points, the size of the document's default font.
    int demiPoints = 24;
    // Index into couleurs_, resolved only when text is written.
    int couleur = 0;
    bool ignorer = false; // inside a skipped destination
};

class Lecteur {
public:
    // The text is kept by reference, so both it and the document must outlive the reader.
    Lecteur(const QString& texte, QTextDocument& document)
        : texte_(texte), curseur_(&document)
    {
    }

    void lire()
    {
        // The base state is never popped, which keeps pile.back() valid even for text outside all
        // groups.
        std::vector<Etat> pile{Etat{}};
        while (pos_ < texte_.size()) {
            const QChar c = texte_[pos_++];
            if (c == u'{') {
                // The copy includes ignorer, so groups nested in a skipped destination are skipped
                // too.
                pile.push_back(pile.back());
                groupeNeuf_ = true;
                continue;
            }
            if (c == u'}') {
                if (pile.back().ignorer && dansTableCouleurs_)
                    dansTableCouleurs_ = false;
                // A surplus closing brace is ignored instead of emptying the stack.
                if (pile.size() > 1)
                    pile.pop_back();
                groupeNeuf_ = false;
                continue;
            }
            const bool debutGroupe = groupeNeuf_;
            groupeNeuf_ = false;
            // Handled before the ignorer test, because control words inside the colour table must
            // still be read.
            if (c == u'\\') {
                motDeControle(pile.back(), debutGroupe);
                continue;
            }
            // Raw line ends only wrap the source; paragraphs come from control words.
            if (c == u'\r' || c == u'\n')
                continue;
            if (pile.back().ignorer) {
                // Each semicolon closes one colour. In "{\colortbl;\red255;}" the first stores
                // entry 0 as 0,0,0 and the second stores entry 1 as 255,0,0.
                if (dansTableCouleurs_ && c == u';')
                    finCouleur();
                continue;
            }
            ecrire(pile.back(), QString(c));
        }
    }

private:
    // Reads what follows a backslash: one non-letter is a symbol, otherwise letters, an optional
    // signed number and one optional space. "\fs28 Titre" gives the word fs and 28, and reading
    // resumes at the T.
    void motDeControle(Etat& etat, bool debutGroupe)
    {
        if (pos_ >= texte_.size())
            return;
        const QChar c = texte_[pos_];
        if (!c.isLetter()) {
            ++pos_;
            symbole(etat, c, debutGroupe);
            return;
        }
        const qsizetype debut = pos_;
        while (pos_ < texte_.size() && texte_[pos_].isLetter())
            ++pos_;
        const QString mot = texte_.mid(debut, pos_ - debut);
        bool aParametre = false;
        int parametre = 0;
        const qsizetype debutNombre = pos_;
        if (pos_ < texte_.size() && texte_[pos_] == u'-')
            ++pos_;
        while (pos_ < texte_.size() && texte_[pos_].isDigit())
            ++pos_;
        if (pos_ > debutNombre) {
            // toInt sets aParametre, so a number too large for an int counts as no parameter and
            // leaves 0.
            parametre = texte_.mid(debutNombre, pos_ - debutNombre).toInt(&aParametre);
        }
        if (pos_ < texte_.size() && texte_[pos_] == u' ')
            ++pos_; // the delimiter belongs to the word
        appliquer(etat, mot, aParametre, parametre, debutGroupe);
    }

    void symbole(Etat& etat, QChar c, bool debutGroupe)
    {
        // Everything up to the closing brace is dropped, including the destination word after the
        // star.
        if (c == u'*' && debutGroupe) {
            etat.ignorer = true;
            return;
        }
        if (etat.ignorer)
            return;
        // Two hex digits name a Windows-1252 character: "\'e9" gives 0xE9, an é. Near the end of
        // the text pos_ may pass the size, which the "less than" tests elsewhere tolerate.
        if (c == u'\'') {
            const int code = texte_.mid(pos_, 2).toInt(nullptr, 16);
            pos_ += 2;
            ecrire(etat, QString(winapi::windows1252Char(code & 0xFF)));
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            ecrire(etat, QString(c));
        } else if (c == u'~') {
            ecrire(etat, QString(QChar(0xA0)));
        } else if (c == u'_') {
            ecrire(etat, QStringLiteral("-"));
        } else if (c == u'\r' || c == u'\n') {
            // A backslash before a line end acts like \par; with CR LF, the LF is then skipped by
            // lire, so only one paragraph results.
            nouveauParagraphe();
        }
    }

    void appliquer(Etat& etat, const QString& mot, bool aParametre, int parametre,
                   bool debutGroupe)
    {
        static const QStringList destinations = {
            QStringLiteral("fonttbl"), QStringLiteral("stylesheet"), QStringLiteral("info"),
            QStringLiteral("pict"), QStringLiteral("header"), QStringLiteral("footer"),
            QStringLiteral("object"), QStringLiteral("listtable"),
            QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
            QStringLiteral("generator"), QStringLiteral("xmlnstbl")};
        // The table's text is skipped like any destination, but dansTableCouleurs_ lets its colour
        // words and semicolons through.
        if (mot == QStringLiteral("colortbl") && debutGroupe) {
            etat.ignorer = true;
            dansTableCouleurs_ = true;
            return;
        }
        if (debutGroupe && destinations.contains(mot)) {
            etat.ignorer = true;
            return;
        }
        // Must precede the formatting words, so that nothing in a skipped group writes text or
        // changes the alignment.
        if (etat.ignorer) {
            if (dansTableCouleurs_) {
                if (mot == QStringLiteral("red")) rouge_ = parametre;
                else if (mot == QStringLiteral("green")) vert_ = parametre;
                else if (mot == QStringLiteral("blue")) bleu_ = parametre;
            }
            return;
        }
        // A switch without a number is on: \b and \b1 start bold, \b0 ends it.
        const bool actif = !aParametre || parametre != 0;
        if (mot == QStringLiteral("par")) nouveauParagraphe();
        else if (mot == QStringLiteral("line")) ecrire(etat, QString(QChar::LineSeparator));
        else if (mot == QStringLiteral("tab")) ecrire(etat, QStringLiteral("\t"));
        else if (mot == QStringLiteral("b")) etat.gras = actif;
        else if (mot == QStringLiteral("i")) etat.italique = actif;
        else if (mot == QStringLiteral("ul")) etat.souligne = actif;
        else if (mot == QStringLiteral("ulnone")) etat.souligne = false;
        else if (mot == QStringLiteral("fs") && aParametre && parametre > 0) etat.demiPoints = parametre;
        else if (mot == QStringLiteral("cf") && aParametre) etat.couleur = parametre;
        else if (mot == QStringLiteral("plain")) {
            // \plain resets character formatting only; the paragraph keeps its alignment.
            const bool ignorer = etat.ignorer;
            etat = Etat{};
            etat.ignorer = ignorer;
        } else if (mot == QStringLiteral("ql")) aligner(Qt::AlignLeft);
        else if (mot == QStringLiteral("qc")) aligner(Qt::AlignHCenter);
        else if (mot == QStringLiteral("qr")) aligner(Qt::AlignRight);
        else if (mot == QStringLiteral("qj")) aligner(Qt::AlignJustify);
        else if (mot == QStringLiteral("pard")) aligner(Qt::AlignLeft);
        else if (mot == QStringLiteral("u") && aParametre) {
            // Values above 32767 are written as negative numbers, and the mask restores them:
            // -3913 becomes 61623, or 0xF0B7.
            ecrire(etat, QString(QChar(static_cast<char16_t>(parametre & 0xFFFF))));
            // The stand-in character that follows is for readers without Unicode.
            if (pos_ < texte_.size() && texte_[pos_] == u'\\' && pos_ + 1 < texte_.size()
                && texte_[pos_ + 1] == u'\'')
                pos_ += 4;
            else if (pos_ < texte_.size() && texte_[pos_] != u'\\' && texte_[pos_] != u'{'
                     && texte_[pos_] != u'}')
                ++pos_;
        }
    }

    void finCouleur()
    {
        // Append order is the index that \cf uses. Clearing the channels makes a component left
        // out of the next entry count as 0.
        couleurs_.append(QColor(rouge_, vert_, bleu_));
        rouge_ = vert_ = bleu_ = 0;
    }

    void aligner(Qt::Alignment alignement)
    {
        // Starts from the current format so that the paragraph's other properties survive.
        QTextBlockFormat format = curseur_.blockFormat();
        format.setAlignment(alignement);
        curseur_.setBlockFormat(format);
    }

    void nouveauParagraphe()
    {
        const Qt::Alignment alignement = curseur_.blockFormat().alignment();
        curseur_.insertBlock();
        aligner(alignement);
    }

    void ecrire(const Etat& etat, const QString& texte)
    {
        // Built afresh for each insertion, so nothing carries over from the text before the
        // cursor. No family is set; it comes from the document's default font.
        QTextCharFormat format;
        format.setFontWeight(etat.gras ? QFont::Bold : QFont::Normal);
        format.setFontItalic(etat.italique);
        format.setFontUnderline(etat.souligne);
        format.setFontPointSize(etat.demiPoints / 2.0);
        // Entry 0 of the colour table is the automatic colour (black).
        if (etat.couleur > 0 && etat.couleur < couleurs_.size())
            format.setForeground(couleurs_[etat.couleur]);
        else
            format.setForeground(QColor(Qt::black));
        curseur_.insertText(texte, format);
    }

    const QString& texte_;
    qsizetype pos_ = 0;
    QTextCursor curseur_;
    // True only between an opening brace and the next character; destination words count only
    // there.
    bool groupeNeuf_ = false;
    bool dansTableCouleurs_ = false;
    QList<QColor> couleurs_;
    int rouge_ = 0, vert_ = 0, bleu_ = 0;
};

} // namespace

std::unique_ptr<QTextDocument> lireTexteRtf(const QString& texte)
{
    auto document = std::make_unique<QTextDocument>();
    QFont police(prn::resolveFontFamily(QStringLiteral("Arial")).value_or(QStringLiteral("Arial")));
    police.setPointSizeF(12.0);
    document->setDefaultFont(police);
    document->setDocumentMargin(0);
    // Leading blanks are disregarded for this test only. An empty text takes this branch and gives
    // an empty document.
    if (!texte.trimmed().startsWith(QStringLiteral("{\\rtf"))) {
        document->setPlainText(texte);
        return document;
    }
    Lecteur(texte, *document).lire();
    return document;
}

} // namespace vora
