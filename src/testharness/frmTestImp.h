// frmTestImp: the print engine's test form and the reference example of the order in which a
// program uses the engine: start the job, load the pictures, then per page a header, a
// picture, fonts, texts, a grey text box, circles, rectangles and a text cut to a width, a new
// page, and at the end the end of the document and of the job. "Imprimer" opens the test
// database "TEST", composes the number of identical pages asked for to the preview (Écran) or
// to a printer, and closes the database. "Annuler" stops before the next page.
//
// The test database's folder and the print folder are the installation settings
// "TestImp.RepertoireDonnees" and "TestImp.RepertoireImpression"; the pictures are "image1.bmp"
// and "image2.bmp" of the folder "TestImp.RepertoireImages" (the program's folder when empty).
// A picture that does not load is named in a notice "Image non chargée" and left off the pages.
// A run-time error while printing goes to IMP_Erreur: when it ends the job, the form is marked
// cancelled and hides; after Retry the step that failed (the page count, or a whole page)
// runs again from its start.
#pragma once

#include "core/clsGraph.h"
#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QList>
#include <functional>
#include <memory>

namespace graph {
class Graph;
}
namespace rt {
class CheckBox;
class CommandButton;
class Label;
class TextBox;
} // namespace rt

namespace vora {

class frmTestImp : public rt::Form, public InstanceGlobale<frmTestImp> {
    Q_OBJECT

public:
    rt::CheckBox* chkEcran = nullptr;
    rt::Label* Label2 = nullptr;
    rt::TextBox* txtNbPage = nullptr;
    rt::CommandButton* cmdImprimer = nullptr;
    rt::CommandButton* cmdAnnulerImpression = nullptr;
    rt::CommandButton* cmdFermer = nullptr;
    rt::Label* Label1 = nullptr;
    rt::Label* lblPage = nullptr;
    graph::Graph* Graph1 = nullptr; // owned by the form's window
    QList<rt::Label*> EntChamp, Champ;

    // Prepares the form (LIB_InitForm, centred); True.
    bool LoadForm();
    // Binds the graph wrapper to Graph1 and shows the form modally; once hidden, True when the
    // last print was cancelled or abandoned. ClauseWhere has no effect.
    bool ShowForm(const QString& ClauseWhere = QString());
    // Unloads the form and forgets the instance.
    void UnloadForm();

    void cmdImprimer_Click();
    void cmdAnnulerImpression_Click() { annuler_ = true; }
    void cmdFermer_Click() { hide(); }

private:
    friend class InstanceGlobale<frmTestImp>;
    frmTestImp();

    // Composes the pages and ends the job.
    void xImprimerTest();
    // Loads the picture `fichier` of the pictures' folder under `nom`; when it does not load,
    // a notice names its file and False.
    bool chargerImage(const QString& nom, const QString& fichier);
    // The content of one page.
    void page(int16_t noPage);
    // Runs one step of the print; on a run-time error asks IMP_Erreur: the job ended (the
    // form marked cancelled and hidden) gives False, a retry runs the step again.
    bool etape(const std::function<void()>& instruction);

    bool annuler_ = false; // the cancel flag, handed to the engine at each new page
    bool logo1Charge_ = false; // the page's picture loaded
    std::unique_ptr<clsGraph> graph_;
};

} // namespace vora
