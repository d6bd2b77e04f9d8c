// Security statements of the embedded engine.
#include "dictionary/securite.h"

#include "core/reglages.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/structure.h"

#include <QRegularExpression>
#include <QVariant>

namespace vora {

namespace {

// Builds the statements that switch the engine's security on and off or grant a read-only login,
// and hands each to LIB_ExecSQL. Login and password go into the GRANT unquoted, so both must pass
// this test before any text is joined. The strings that carry a password are overwritten once
// their statement has run.
bool loginValide(const QString& texte)
{
    static const QRegularExpression regle(QStringLiteral("^VORA[A-Z0-9]{1,4}$"), QRegularExpression::CaseInsensitiveOption);
    return regle.match(texte).hasMatch();
}

} // namespace

bool xSecuriteActive()
{
    InfoTableDDF info;
    // The embedded engine keeps the name as "X$User", the server's catalogue in capitals; both
    // compare names exactly.
    return LIB_InfoTable(QStringLiteral("X$User"), info) || LIB_InfoTable(QStringLiteral("X$USER"), info);
}

int16_t xActiverSecurite()
{
    QVariant motDePasse;
    xLIB_UsagerParDefaut(motDePasse);
    QString sql = QStringLiteral("SET SECURITY = ") + motDePasse.toString();
    const int16_t statut = LIB_ExecSQL(sql, false, false, false);
    sql.fill(u'\0');
    return statut;
}

int16_t xDeActiverSecurite()
{
    return LIB_ExecSQL(QStringLiteral("SET SECURITY = NULL"), true, false, false);
}

int16_t xActiverSecuriteAccesLecture(QString CodeUsager, QString MotDePasse)
{
    // A password passed with an empty user code is dropped too: both values then come from the
    // settings.
    if (CodeUsager.isEmpty()) {
        CodeUsager = xLIB_Reglage(QStringLiteral("UsagerLectureDefaut"));
        MotDePasse = xLIB_Reglage(QStringLiteral("MotDePasseLectureDefaut"));
        if (MotDePasse.isEmpty())
            MotDePasse = CodeUsager;
    }
    if (!loginValide(CodeUsager) || !loginValide(MotDePasse))
        return -1;
    // The status is dropped so that a login that could not be revoked does not stop the GRANT,
    // whose status the caller gets.
    LIB_ExecSQL(QStringLiteral("REVOKE LOGIN FROM ") + CodeUsager, false, false, false);
    QString sql = QStringLiteral("GRANT LOGIN TO ") + CodeUsager + QStringLiteral(" : ") + MotDePasse
                  + QStringLiteral(" IN GROUP ") + QStringLiteral("LECTURE");
    const int16_t statut = LIB_ExecSQL(sql, false, false, false);
    sql.fill(u'\0');
    return statut;
}

} // namespace vora
