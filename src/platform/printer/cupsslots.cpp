// Input slots of a CUPS queue from its PPD. The PPD calls are the ones CUPS marks as old, yet
// they are the only way to the PPD's own slot names: the warnings are silenced here alone.
#include "printer/cupsslots.h"

#include <QFile>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>

namespace prn {

namespace {

struct FermerPpd {
    void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

// The PPD that CUPS copies into a temporary file, removed when done.
class FichierPpd {
public:
    explicit FichierPpd(const QString& queue)
    {
        if (const char* nom = cupsGetPPD(queue.toUtf8().constData()))
            chemin_ = QFile::decodeName(nom);
    }
    ~FichierPpd()
    {
        if (!chemin_.isEmpty())
            QFile::remove(chemin_);
    }
    FichierPpd(const FichierPpd&) = delete;
    FichierPpd& operator=(const FichierPpd&) = delete;
    const QString& chemin() const { return chemin_; }

private:
    QString chemin_;
};

} // namespace

int16_t binNumberOf(const QString& keyword, int rang)
{
    const QString k = keyword.toLower();
    if (k.startsWith(QLatin1String("auto")) || k == QLatin1String("default"))
        return 7;
    if (k.startsWith(QLatin1String("manual")))
        return 4;
    if (k == QLatin1String("upper") || k == QLatin1String("tray1") || k == QLatin1String("onlyone"))
        return 1;
    if (k == QLatin1String("lower") || k == QLatin1String("tray2"))
        return 2;
    if (k == QLatin1String("middle"))
        return 3;
    if (k.startsWith(QLatin1String("envelope")))
        return 5;
    if (k == QLatin1String("largecapacity"))
        return 11;
    if (k == QLatin1String("cassette"))
        return 14;
    return static_cast<int16_t>(kPaperUser + 1 + rang);
}

QList<PaperBinInfo> inputSlots(const QString& queue)
{
    QList<PaperBinInfo> bins;
    const FichierPpd fichier(queue);
    if (fichier.chemin().isEmpty())
        return bins;
    const std::unique_ptr<ppd_file_t, FermerPpd> ppd(ppdOpenFile(QFile::encodeName(fichier.chemin()).constData()));
    if (!ppd)
        return bins;
    const ppd_option_t* option = ppdFindOption(ppd.get(), "InputSlot");
    if (option == nullptr)
        return bins;
    int propres = 0;
    for (int i = 0; i < option->num_choices; ++i) {
        const ppd_choice_t& choix = option->choices[i];
        const QString mot = QString::fromUtf8(choix.choice);
        int16_t numero = binNumberOf(mot, propres);
        if (numero > kPaperUser)
            ++propres;
        bins.append(PaperBinInfo{numero, QString::fromUtf8(choix.text[0] != '\0' ? choix.text : choix.choice)});
    }
    return bins;
}

} // namespace prn

#pragma GCC diagnostic pop
