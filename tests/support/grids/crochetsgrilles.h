// The grids' dialogs (the query grid's search and its last search, the print set-ups of both
// grids) are hooks the program installs once when it starts, and no reset puts them back. A
// case that replaces or clears them holds a CrochetsGrilles, which gives them back as the case
// found them, so that the cases after it in the same process still have their dialogs.
// Every program that includes this header also checks, after each case, that no dialog the
// case started with is gone.
#pragma once

#include "grids/clsBrowser.h"
#include "grids/clsBrowserMan.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace test {

class CrochetsGrilles {
public:
    CrochetsGrilles() = default;
    ~CrochetsGrilles()
    {
        vora::clsBrowser::DialogueRecherche() = recherche_;
        vora::clsBrowser::DerniereRecherche() = derniere_;
        vora::clsBrowser::DialogueImpression() = impression_;
        vora::clsBrowserMan::DialogueImpression() = impressionMan_;
    }
    CrochetsGrilles(const CrochetsGrilles&) = delete;
    CrochetsGrilles& operator=(const CrochetsGrilles&) = delete;

    // The names of the dialogs held here that are no longer installed.
    std::string perdus() const
    {
        std::string noms;
        const auto perdu = [&noms](bool avant, bool maintenant, const char* nom) {
            if (avant && !maintenant)
                noms += noms.empty() ? nom : std::string(", ") + nom;
        };
        perdu(bool(recherche_), bool(vora::clsBrowser::DialogueRecherche()), "clsBrowser::DialogueRecherche");
        perdu(bool(derniere_), bool(vora::clsBrowser::DerniereRecherche()), "clsBrowser::DerniereRecherche");
        perdu(bool(impression_), bool(vora::clsBrowser::DialogueImpression()), "clsBrowser::DialogueImpression");
        perdu(bool(impressionMan_), bool(vora::clsBrowserMan::DialogueImpression()),
              "clsBrowserMan::DialogueImpression");
        return noms;
    }

private:
    std::function<bool(vora::clsBrowser::ArgumentsRecherche&)> recherche_ = vora::clsBrowser::DialogueRecherche();
    std::function<QString(vora::clsBrowser::ArgumentsRecherche&)> derniere_ = vora::clsBrowser::DerniereRecherche();
    std::function<void(vora::clsBrowser&)> impression_ = vora::clsBrowser::DialogueImpression();
    std::function<void(vora::clsBrowserMan&)> impressionMan_ = vora::clsBrowserMan::DialogueImpression();
};

// Whether a hook holds that very function.
template <class Signature, class Fonction>
bool tient(const std::function<Signature>& crochet, Fonction fonction)
{
    const Fonction* cible = crochet.template target<Fonction>();
    return cible != nullptr && *cible == fonction;
}

namespace detail {

// Notes the dialogs when a case starts; a case that ends without one of them fails, and the
// dialogs go back for the next case.
class VerificationCrochetsGrilles : public ::testing::EmptyTestEventListener {
    std::unique_ptr<CrochetsGrilles> debut_;

    void OnTestStart(const ::testing::TestInfo&) override { debut_ = std::make_unique<CrochetsGrilles>(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Appended listeners hear of a case's end before the printer: the failure counts.
        if (debut_ && !debut_->perdus().empty())
            ADD_FAILURE() << "the case left the grids without " << debut_->perdus();
        debut_.reset();
    }
};

inline const bool verificationCrochetsGrilles = [] {
    // The listeners' list owns it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new VerificationCrochetsGrilles);
    return true;
}();

} // namespace detail

} // namespace test
