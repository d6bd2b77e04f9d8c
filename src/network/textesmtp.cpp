// Reply recognition, body transparency and the Date header of the SMTP mail dialog.
#include "network/textesmtp.h"

#include <QLocale>
#include <QStringList>

namespace vora {

// Recognises server replies and prepares the text of outgoing mail. The functions share no state.
// A reader can append received text and call this one again until it returns true; until then code
// is left untouched.
bool reponseSmtpComplete(const QString& recu, QString& code)
{
    qsizetype debut = 0;
    for (;;) {
        const qsizetype fin = recu.indexOf(u'\n', debut);
        if (fin < 0)
            return false;
        QString ligne = recu.mid(debut, fin - debut);
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        if (ligne.size() < 4 || ligne.at(3) != u'-') {
            code = ligne.left(3);
            return true;
        }
        debut = fin + 1;
    }
}

QString corpsSmtp(const QString& message)
{
    QString unifie = message;
    // CR LF must be reduced first: replacing CR alone beforehand would turn each pair into two
    // line ends.
    unifie.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lignes = unifie.split(u'\n');
    for (QString& ligne : lignes) {
        if (ligne.startsWith(u'.'))
            ligne.prepend(u'.');
    }
    return lignes.join(QStringLiteral("\r\n"));
}

QString dateCourriel(const QDateTime& moment)
{
    const QLocale anglais = QLocale::c();
    const int decalage = moment.offsetFromUtc() / 60;
    // The sign is written separately, so the division works on a positive value: -210 minutes
    // gives "-0330".
    const int absolu = decalage < 0 ? -decalage : decalage;
    return anglais.toString(moment, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) +
           (decalage < 0 ? u'-' : u'+') + QStringLiteral("%1%2").arg(absolu / 60, 2, 10, QChar(u'0')).arg(absolu % 60, 2, 10, QChar(u'0'));
}

bool surUneLigne(const QString& texte)
{
    return !texte.contains(u'\r') && !texte.contains(u'\n');
}

} // namespace vora
