// What a menu shows on its separator rows, drawn by the style as a person sees it: a
// separator row holds one unbroken line and nothing beside it (no text left of the line).
#pragma once

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QString>
#include <QStringList>

namespace test {

struct BilanSeparateurs {
    int nets = 0;         // visible separators that show their line alone
    QStringList fautes;   // one entry for each of the others, naming its row
};

// The visible separators of `menu`, as drawn. The menu is shown for the drawing and hidden after.
inline BilanSeparateurs separateursDessines(QMenu& menu)
{
    menu.popup(QPoint(0, 0));
    const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The menu's frame is no part of a row.
    const int cadre = menu.style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu) + 1;
    BilanSeparateurs bilan;
    int rang = 0;
    for (QAction* a : menu.actions()) {
        ++rang;
        if (!a->isSeparator() || !a->isVisible())
            continue;
        const QRect r = menu.actionGeometry(a).intersected(image.rect().adjusted(cadre, 0, -cadre, 0));
        const QRgb fond = image.pixel(r.center().x(), r.top());
        // The columns that hold ink: one run from the left margin to the right one.
        int premiere = -1;
        int derniere = -1;
        int colonnesEncrees = 0;
        for (int x = r.left(); x <= r.right(); ++x) {
            bool encre = false;
            for (int y = r.top(); y <= r.bottom() && !encre; ++y)
                encre = qGray(image.pixel(x, y)) + 40 < qGray(fond) || qGray(fond) + 40 < qGray(image.pixel(x, y));
            if (!encre)
                continue;
            ++colonnesEncrees;
            premiere = premiere < 0 ? x : premiere;
            derniere = x;
        }
        if (colonnesEncrees > 0 && colonnesEncrees == derniere - premiere + 1)
            ++bilan.nets;
        else
            bilan.fautes << QStringLiteral("row %1 (\"%2\"): %3 inked columns from %4 to %5")
                          .arg(rang)
                          .arg(a->text())
                          .arg(colonnesEncrees)
                          .arg(premiere)
                          .arg(derniere);
    }
    menu.hide();
    return bilan;
}

} // namespace test
