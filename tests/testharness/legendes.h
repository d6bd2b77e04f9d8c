// The walk over the forms: the program's own catalogues, and what a shown form's texts lack
// to show whole, one line a text.
#pragma once

#include "core/catalogue.h"
#include "core/contexte.h"
#include "datagrid/headerrooms.h"
#include "runtime/form.h"
#include "runtime/textroom.h"
#include "support/chemins.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStringList>

namespace legendes {

// The base of the program's own catalogues (Vuzuze50.FRA, .ENG), as the build made them.
inline QString baseProgramme()
{
    return test::chemin("VORA_CATALOGUES_PROGRAMME") + QStringLiteral("/Vuzuze50");
}

// The session reads the program's own catalogues in `langue` from their files, as a session in
// that language does (those the fixtures keep in memory are numbered ones).
inline void lireCataloguesProgramme(const char* langue)
{
    vora::ContexteLibrairie& c = vora::ctx();
    c.CatalogueEnMemoire = false;
    c.LangueUsager = QLatin1String(langue);
    c.BaseCatalogueApplication = c.BaseCatalogueLibrairie = baseProgramme();
    vora::xLIB_FermerEntete(vora::FichierCatalogueLibrairie());
    vora::xLIB_FermerEntete(vora::FichierCatalogueApplication());
    c.NbTextesLibrairie = vora::xLIB_OuvrirEntete(vora::FichierCatalogueLibrairie(), c.BaseCatalogueLibrairie,
                                                  c.LangueUsager, QStringLiteral("VOR"));
    c.NbTextesApplication = vora::xLIB_OuvrirEntete(vora::FichierCatalogueApplication(), c.BaseCatalogueApplication,
                                                    c.LangueUsager, c.PrefixeProduit);
}

// "frmX.lblY "caption" needs WxH, has WxH" for every text of the form cut short.
inline QStringList coupes(const rt::Form& forme)
{
    QStringList lignes;
    for (const rt::CutText& c : rt::cutTexts(forme, rt::gridTextRooms))
        lignes << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                      .arg(c.where, c.text)
                      .arg(c.needed.width())
                      .arg(c.needed.height())
                      .arg(c.room.width())
                      .arg(c.room.height());
    return lignes;
}

// "frmX.cmdY" for every command or 3-D button that shows neither a text nor a picture (drawn
// the same with its caption and its icon taken away), and "frmX.cmdY picture WxH in WxH" for one
// whose picture is larger than the room inside its frame (drawn cut).
inline QStringList boutonsIncomplets(const rt::Form& forme)
{
    QStringList incomplets;
    for (const rt::Control* c : forme.controls()) {
        auto* bouton = qobject_cast<QPushButton*>(c->widget());
        const QString type = c->typeName();
        if (!bouton || bouton->width() <= 0 || bouton->height() <= 0
            || (type != QLatin1String("CommandButton") && type != QLatin1String("SSCommand")))
            continue;
        const QString nom = forme.name() + u'.' + c->name() + (c->index() >= 0 ? QStringLiteral("(%1)").arg(c->index()) : QString());
        const QImage vu = bouton->grab().toImage();
        const QString texte = bouton->text();
        const QIcon icone = bouton->icon();
        bouton->setText(QString());
        bouton->setIcon(QIcon());
        const QImage vide = bouton->grab().toImage();
        bouton->setText(texte);
        bouton->setIcon(icone);
        if (vu == vide)
            incomplets << nom;
        if (icone.isNull())
            continue;
        QStyleOptionButton option;
        option.initFrom(bouton);
        const QSize place = bouton->style()->subElementRect(QStyle::SE_PushButtonContents, &option, bouton).size();
        const QSize image = bouton->iconSize();
        if (image.width() > place.width() || image.height() > place.height())
            incomplets << QStringLiteral("%1 picture %2x%3 in %4x%5")
                              .arg(nom)
                              .arg(image.width())
                              .arg(image.height())
                              .arg(place.width())
                              .arg(place.height());
    }
    return incomplets;
}

} // namespace legendes
