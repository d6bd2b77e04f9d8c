#include "core/langueqt.h"

#include "runtime/reset.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

void reinitialiser()
{
    retirerTraducteur();
    QLocale::setDefault(localeDeDepart());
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
