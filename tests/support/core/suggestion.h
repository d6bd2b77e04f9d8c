// The suggestion box's fixture, shared by its tests with and without a mail server: a
// program VORPAIE of the product line, its organisation and its user, and the box left
// unloaded after each test.
#pragma once

#include "core/contexte.h"
#include "core/frmBoiteSuggestion.h"
#include "runtime/app.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"

class EnvironnementSuggestion : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        rt::App().setExeName(QStringLiteral("VORPAIE"));
        vora::ContexteLibrairie& c = vora::ctx();
        c.LangueUsager = QStringLiteral("FRA");
        c.PrefixeProduit = QStringLiteral("VOR");
        c.TitreLong = QStringLiteral("Paie");
        c.CodeOrganisme = QStringLiteral("123456");
        c.NomOrganisme = QStringLiteral("Collège du Nord");
        c.CodeUsager = QStringLiteral("JVASQ");
        c.PrenomUsager = QStringLiteral("Jorel");
        c.NomUsager = QStringLiteral("Vasquin");
    }

    void TearDown() override
    {
        if (vora::frmBoiteSuggestion* f = vora::frmBoiteSuggestion::instanceExistante())
            f->UnloadForm();
        EnvironnementLibrairie::TearDown();
    }

    // Runs LIB_BoiteSuggestion with `pendant` inside the box's modal display.
    static void ouvrir(const std::function<void(vora::frmBoiteSuggestion&)>& pendant)
    {
        const test::PendantAffichage etapes(
            [&](rt::Form& f) { pendant(static_cast<vora::frmBoiteSuggestion&>(f)); },
            QStringLiteral("frmBoiteSuggestion"));
        vora::LIB_BoiteSuggestion();
        EXPECT_EQ(vora::frmBoiteSuggestion::instanceExistante(), nullptr);
    }
};
