// Library tests that mail through the smtp fixture's server on 127.0.0.1: the library pointed
// at it (server, port, default sender, French, product "VOR"), and the messages the server
// stored read back by a mark that the test put in them.
#pragma once

#include "support/core/environnement.h"
#include "support/smtp/smtp_mailbox.h"

#include <QDirIterator>

class EnvoiSmtp : public EnvironnementLibrairie {
protected:
    wstest::SmtpFacts faits;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        faits = wstest::SmtpFacts::fromFixture();
        if (test::arreterSansServeur(faits.absence()))
            return;
        ASSERT_EQ(faits.host, "127.0.0.1");
        vora::ContexteLibrairie& c = vora::ctx();
        c.LangueUsager = QStringLiteral("FRA");
        c.ServeurCourrielDefaut = QStringLiteral("127.0.0.1");
        c.PortSMTP = faits.port;
        c.CourrielExpediteurDefaut = QStringLiteral("jorel@vora.example");
        c.PrefixeProduit = QStringLiteral("VOR");
    }

    // The message that the server stored with `marque` in it; empty when none.
    QByteArray courrielAvec(const QString& marque) const
    {
        QDirIterator it(faits.mailDir, {QStringLiteral("message-*.eml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray contenu = wstest::readFile(it.next());
            if (contenu.contains(marque.toUtf8()))
                return contenu;
        }
        return {};
    }
};
