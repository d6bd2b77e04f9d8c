// The print job's page counter, its end, and the handling of printer errors.
#include "print/libimpri.h"

#include "core/message.h"
#include "core/systeme.h"
#include "core/catalogue.h"

#include "winapi/vberror.h"

namespace vora {

namespace {

float& pauseEntrePages()
{
    static float secondes = 0.1f;
    return secondes;
}

} // namespace

void xIMP_PauseEntrePages(float secondes)
{
    pauseEntrePages() = secondes;
}

void IMP_NouvellePage(bool* Fin)
{
    EtatImpression& e = impression();
    if (Fin != nullptr)
        *Fin = false;
    if (PageActive() && e.SortieImpression) {
        e.SortieImpression->setCurrentX(0);
        e.SortieImpression->setCurrentY(0);
        e.SortieImpression->NewPage();
    }
    ++e.NoPageCourante;
    if (Fin != nullptr && e.NoPageCourante > e.DernierePage)
        *Fin = true;
    if (pauseEntrePages() > 0)
        LIB_Attendre(pauseEntrePages());
}

void IMP_FinDocument()
{
    EtatImpression& e = impression();
    if (!e.SortieImpression)
        return;
    e.SortieImpression->EndDoc();
    e.NoPageCourante = 1;
}

bool IMP_Erreur()
{
    const int32_t numero = winapi::Err().number;
    int32_t texte = 0;
    switch (numero) {
    case 482: texte = 504; break;
    case 483: texte = 505; break;
    case 484: texte = 506; break;
    default: break;
    }
    bool fini = true;
    if (texte != 0)
        fini = LIB_Message(EntLib(texte), 15) != 4;
    else
        LIB_Message(QString(), 10);
    if (!fini)
        return false;
    try {
        IMP_FinDocument();
    } catch (const std::exception&) {
        // The document may already be lost with the printer: the job still ends.
    }
    // What IMP_fin does for a printer job: the output is released.
    impression().SortieImpression.reset();
    return true;
}

} // namespace vora
