#include "core/langueqt.h"

#include "runtime/reset.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <optional>

extern "C" int _nl_msg_cat_cntr; // GNU gettext's catalogue counter

namespace vora {

namespace {

const QString kNomTraducteur = QStringLiteral("vora.traductionsQt");

// The translator the program installed, owned by the application; none before the first call.
QTranslator* traducteurInstalle()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr ? app->findChild<QTranslator*>(kNomTraducteur, Qt::FindDirectChildrenOnly) : nullptr;
}

void retirerTraducteur()
{
    if (QTranslator* t = traducteurInstalle()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

const QLocale& localeDeDepart()
{
    static const QLocale depart;
    return depart;
}

// The messages' language and locale before the program first chose its language.
struct MessagesDeDepart {
    std::optional<QByteArray> langue;
    QByteArray locale;
};

std::optional<MessagesDeDepart>& messagesDeDepart()
{
    static std::optional<MessagesDeDepart> depart;
    return depart;
}

// The libraries that translate through gettext (the server engine's client library, the C
// library's system errors) speak the language LANGUAGE names, except under the plain C locale,
// which they never translate: C.UTF-8 reads the same and lets them.
void appliquerLangueMessages(bool anglais)
{
    std::optional<MessagesDeDepart>& depart = messagesDeDepart();
    const QByteArray actuelle(std::setlocale(LC_MESSAGES, nullptr));
    if (!depart)
        depart = MessagesDeDepart{
            qEnvironmentVariableIsSet("LANGUAGE") ? std::optional(qgetenv("LANGUAGE")) : std::nullopt, actuelle};
    qputenv("LANGUAGE", anglais ? "en" : "fr");
    ++_nl_msg_cat_cntr; // gettext's documented way to drop the translations it kept
    if (actuelle == "C" || actuelle == "POSIX")
        std::setlocale(LC_MESSAGES, "C.UTF-8");
}

void reinitialiser()
{
    retirerTraducteur();
    QLocale::setDefault(localeDeDepart());
    if (const std::optional<MessagesDeDepart>& depart = messagesDeDepart()) {
        if (depart->langue)
            qputenv("LANGUAGE", *depart->langue);
        else
            qunsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, depart->locale.constData());
        ++_nl_msg_cat_cntr;
    }
}

// The locale as the program started, noted before anything changes it.
[[maybe_unused]] const bool remis = (localeDeDepart(), rt::registerReset(&reinitialiser));

} // namespace

void xLIB_AppliquerLangueQt(const QString& langue)
{
    const bool anglais = langue == QStringLiteral("ENG");
    const QLocale::Language voulue = anglais ? QLocale::English : QLocale::French;
    const QLocale systeme = localeDeDepart();
    QLocale::setDefault(systeme.language() == voulue ? systeme
                                                     : QLocale(voulue, QLocale::Canada));
    appliquerLangueMessages(anglais);

    retirerTraducteur();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || anglais)
        return;   // Qt speaks English by itself
    auto* traducteur = new QTranslator(app);
    traducteur->setObjectName(kNomTraducteur);
    if (traducteur->load(QLocale(voulue), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traducteur);
    else
        delete traducteur;
}

} // namespace vora
