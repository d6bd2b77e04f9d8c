// A library fixture with the regional values of a French-Canadian workstation (day-month-
// year with "-", "," decimals, blank thousands, ":" times) and a form to put controls on.
#pragma once

#include "core/contexte.h"
#include "core/masques.h"
#include "runtime/controls.h"
#include "runtime/system.h"
#include "support/core/environnement.h"

#include <QApplication>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class EnvironnementControles : public EnvironnementLibrairie {
protected:
    rt::Form form{QStringLiteral("frmTest")};

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        vora::xLIB_InitMasquesNommes();
        regional(QStringLiteral("1"), QStringLiteral("-"), QStringLiteral(","));
        vora::ctx().SeparateurMille = QStringLiteral(" ");
        vora::ctx().SeparateurHeure = QStringLiteral(":");
        vora::ctx().MasqueHeure = QStringLiteral("99:99");
        vora::ctx().AnneeJour = QStringLiteral("2026");
        vora::ctx().FormatMonetaire = QStringLiteral("0");
        vora::ctx().LangueUsager = QStringLiteral("FRA");
    }

    // Date order ("0" m-d-y, "1" d-m-y, "2" y-m-d), date separator and decimal separator.
    static void regional(const QString& ordre, const QString& sepDate, const QString& decimal)
    {
        vora::ctx().OrdreDate = ordre;
        vora::ctx().SeparateurDate = sepDate;
        vora::ctx().SeparateurDecimal = decimal;
        vora::ctx().MasqueDate = ordre == QStringLiteral("2") ? QStringLiteral("9999") + sepDate + QStringLiteral("99") + sepDate + QStringLiteral("99")
                                                      : QStringLiteral("99") + sepDate + QStringLiteral("99") + sepDate + QStringLiteral("9999");
    }

    // A masked edit box prepared as the library wants it (no prompt in Text, blank prompts).
    rt::MaskEdBox* boite(const QString& nom, const QString& tag)
    {
        auto* b = form.add<rt::MaskEdBox>(nom);
        b->setPromptInclude(false);
        b->setPromptChar(QStringLiteral(" "));
        b->setTag(tag);
        return b;
    }

    // Shows the form and lets the window system make it active (no clock involved: the
    // offscreen platform activates a shown window within a few event rounds).
    bool montrer()
    {
        form.show();
        for (int k = 0; k < 50 && QApplication::activeWindow() != form.window(); ++k)
            rt::DoEvents();
        return QApplication::activeWindow() == form.window();
    }

    QStringList messages() const
    {
        QStringList out;
        for (const rt::MsgBoxCall& c : boites.calls())
            out.append(c.prompt);
        return out;
    }
};
