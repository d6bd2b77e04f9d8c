// The demo's files.
#include "testharness/demo/fichiersdemo.h"
#include "testharness/demo/modelelettre.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QList>
#include <utility>

namespace vora::demo {

namespace {

QByteArray u8(const char* t)
{
    return QByteArray(t);
}

// A picture of the print test form, in the Windows bitmap format its file name gives: a band
// of `fond` with a disc and a bar of `motif`, twice as wide as high as the page draws it.
QByteArray imageBmp(QColor fond, QColor motif)
{
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(fond);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(motif);
        p.drawEllipse(QRect(20, 20, 80, 80));
        p.drawRect(QRect(120, 50, 100, 20));
    }
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "BMP");
    return octets;
}

// The files, by their path in the folder, and their bytes.
QList<std::pair<QString, QByteArray>> fichiers()
{
    const QByteArray page = u8("<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                               "<body><h1>%1</h1><p>%2</p></body></html>\n");
    const auto html = [&page](const char* titre, const char* texte) {
        return QString::fromUtf8(page).arg(QString::fromUtf8(titre), QString::fromUtf8(texte)).toUtf8();
    };
    return {
        {QStringLiteral("Zip/Lisezmoi.txt"), u8("Fichiers de démonstration que le bouton Zip compresse.\n")},
        {QStringLiteral("Zip/Clients.csv"), u8("NOCLIENT;NOMCLIENT\n10000101;Ville de Lévis\n10000102;Commission scolaire des Rives\n")},
        {QStringLiteral("Zip/Notes.txt"), u8("Première note.\nDeuxième note.\n")},
        // The DOS code page (850): é is 0x82, è 0x8A, ô 0x93, É 0x90.
        {QStringLiteral("Conversion/Source.txt"),
         u8("Liste des clients (page de code DOS)\r\nVille de L\x82vis\r\nMunicipalit\x82 de Saint-Henri\r\n"
            "Biblioth\x8Aque de Saint-Henri\r\n\x90" "cole C\x93t\x82-Nord\r\n")},
        {QStringLiteral("Lettre.doc"),
         u8("{\\rtf1\\ansi\\ansicpg1252 Madame, Monsieur,\\par\\par Voici la lettre de d\\'e9monstration du "
            "programme de test.\\par}")},
        {QStringLiteral("Test.html"), html("Page de démonstration", "La page que le bouton Lib_AppelerObjet ouvre.")},
        {QStringLiteral("Aide.htm"), html("Aide du programme de test", "La page que le bouton Lib_AfficheAide ouvre.")},
        {QStringLiteral("Reference.htm"), html("Référence", "Accès binaire aux fichiers.")},
        {QStringLiteral("image1.bmp"), imageBmp(QColor(0x1F, 0x4E, 0x79), Qt::white)},
        {QStringLiteral("image2.bmp"), imageBmp(QColor(0xF2, 0xF2, 0xF2), QColor(0x38, 0x76, 0x1D))},
        {QStringLiteral("Utilitaires.txt"),
         u8("Attribute VB_Name = \"Utilitaires\"\r\n' Les utilitaires de la librairie.\r\nOption Explicit\r\n")},
    };
}

} // namespace

bool CreerFichiersDemo(const QString& dossier, QString& erreur)
{
    const QDir d(dossier);
    for (const auto& [nom, octets] : fichiers()) {
        const QString chemin = d.filePath(nom);
        QSaveFile f(chemin);
        if (!QDir().mkpath(QFileInfo(chemin).absolutePath()) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(octets) != octets.size() || !f.commit()) {
            erreur = chemin;
            return false;
        }
    }
    const QString modele = d.filePath(QStringLiteral("LET101.DOT"));
    if (!EcrireModeleLettre(modele, QStringLiteral("(menu des lettres ouvert)"))) {
        erreur = modele;
        return false;
    }
    return true;
}

} // namespace vora::demo
