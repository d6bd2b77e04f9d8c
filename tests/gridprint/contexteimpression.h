// The library context of a print test over a database: the numbered library catalogue, the
// settings and print files in the test's own Windows folder, a user and a task, and no pause
// between pages.
#pragma once

#include "core/contexte.h"
#include "print/libimpri.h"
#include "support/catalogues.h"

#include <QString>

inline void preparerContexteImpression(const QString& windows)
{
    test::chargerCatalogueLibrairieNumerote(windows, QStringLiteral("FRA"));
    vora::ContexteLibrairie& c = vora::ctx();
    c.CodeProjet = QStringLiteral("VORTST");
    c.RepertoireIni = windows + u'/';
    c.RepertoireImpression = windows + u'/';
    c.CodeUsager = QStringLiteral("TEST");
    c.NoTache = QStringLiteral("1");
    vora::xIMP_PauseEntrePages(0);
}
