// Translation of a control's caption, with its access letter by the control's depth.
#include "core/catalogue.h"

#include "runtime/buttons.h"
#include "runtime/frame.h"
#include "runtime/label.h"
#include "runtime/menu.h"

#include <optional>

namespace vora {
namespace {

// The caption of the kinds that have one; nothing for the others.
std::optional<QString> lireCaption(const rt::Control& controle)
{
    if (const auto* c = dynamic_cast<const rt::ButtonControl*>(&controle))
        return c->caption();
    if (const auto* c = dynamic_cast<const rt::Label*>(&controle))
        return c->caption();
    if (const auto* c = dynamic_cast<const rt::Frame*>(&controle))
        return c->caption();
    if (const auto* c = dynamic_cast<const rt::Menu*>(&controle))
        return c->caption();
    return std::nullopt;
}

void ecrireCaption(rt::Control& controle, const QString& caption)
{
    if (auto* c = dynamic_cast<rt::ButtonControl*>(&controle))
        c->setCaption(caption);
    else if (auto* c = dynamic_cast<rt::Label*>(&controle))
        c->setCaption(caption);
    else if (auto* c = dynamic_cast<rt::Frame*>(&controle))
        c->setCaption(caption);
    else if (auto* c = dynamic_cast<rt::Menu*>(&controle))
        c->setCaption(caption);
}

// On the form, or in a container that is itself on the form; a control inside a tab control,
// or whose container lies in another container (a tab page's frame, a frame in a frame), is
// deeper.
bool presDuFormulaire(const rt::Control& controle)
{
    const rt::Control* conteneur = controle.container();
    return !conteneur || (conteneur->typeName() != QLatin1String("SSTab") && !conteneur->container());
}

} // namespace

void xLIB_TraduireCaption(rt::Control& controle, bool accelerateur)
{
    const std::optional<QString> lu = lireCaption(controle);
    if (!lu || lu->isEmpty() || *lu == QLatin1String("..."))
        return;
    QString caption = *lu;
    bool mettre = false;
    if (caption.startsWith(QLatin1String("-&")))
        caption.remove(0, 2);
    else
        mettre = accelerateur && (caption.contains(QLatin1Char('&')) || presDuFormulaire(controle));
    const QString converti = xLIB_ConvCaption(caption, true);
    if (mettre) {
        const QChar premier = converti.isEmpty() ? QChar() : converti.at(0).toUpper();
        if (converti.contains(QLatin1Char('&')) || premier < QLatin1Char('A') || premier > QLatin1Char('Z'))
            mettre = false;
    }
    ecrireCaption(controle, mettre ? QLatin1Char('&') + converti : converti);
}

} // namespace vora
