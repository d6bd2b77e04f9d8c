// The export of a grid to a file (output 3) or to the clipboard (output 4), through the
// grid's source (xSourceExport) and the options of the file or clipboard tab.
#include "gridprint/frmParamImpBrs.h"

#include "core/controles.h"
#include "core/conversions.h"
#include "runtime/controls.h"

namespace vora {

// The vora:: prefix is needed because this member hides the free function of the same name. False
// tells cmdImprimer_Click not to show the panel.
bool frmParamImpBrs::xOuvrirFichierExport()
{
    NoFichierExport = vora::xOuvrirFichierExport(LIB_LireCtrl(txtNomFichier));
    return NoFichierExport != nullptr;
}

// Without a source, xExporterGrille writes nothing and reports success.
std::unique_ptr<SourceExport> frmParamImpBrs::xSourceExport()
{
    return nullptr;
}

// False means that the export itself failed. A null source, a file that is not open or a print
// output all return true without writing.
bool frmParamImpBrs::xExporterGrille(bool& FinTraitement)
{
    const int16_t sortie = xSortie();
    std::unique_ptr<SourceExport> source = xSourceExport();
    if (source == nullptr)
        return true;
    OptionsExport o;
    o.entetesSup = ImprimerEntetesSup;
    xReglesExport(o);
    if (sortie == SortieFichier) {
        if (NoFichierExport == nullptr)
            return true;
        o.sortie = SortieExport::Fichier;
        o.delimiteur = DelimiteurExport(LIB_LireCtrl(cboDelimiteur));
        o.titres = LIB_CBool(LIB_LireCtrl(chkImpEntete));
        o.majSansAccent = LIB_LireCtrl(cboConversion) == u"02";
        o.tableCar = LIB_LireCtrl(cboTableCar);
        if (ExporterVersFichier(*source, o, *NoFichierExport, FinTraitement))
            return true;
        // Dropping the file here leaves xFermerFichierExport with a null pointer, so it does not
        // call Fermer() after a failed write.
        NoFichierExport.reset();
        return false;
    }
    if (sortie == SortiePressePapiers) {
        o.sortie = SortieExport::PressePapiers;
        o.titres = LIB_CBool(LIB_LireCtrl(chkEnteteClipBoard));
        o.majSansAccent = LIB_LireCtrl(cboConversionClipBoard) == u"02";
        // The text is gathered in TamponPressePapiers; PG_TraitementMassif moves it to the
        // clipboard afterwards.
        PressePapiersExport tampon(TamponPressePapiers);
        return ExporterGrille(*source, o, tampon, FinTraitement);
    }
    return true;
}

// Can be called when the opening failed or the file was already dropped, as a null pointer is
// skipped.
void frmParamImpBrs::xFermerFichierExport()
{
    if (NoFichierExport != nullptr)
        NoFichierExport->Fermer();
    NoFichierExport.reset();
}

} // namespace vora
