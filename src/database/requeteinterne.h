// A request that a library routine opens for itself: opened for reading (or in the mode
// asked, std::nullopt being the open's default mode) with its errors shown, given its "@" parameters through the layer's substitution (names, codes and typed
// values reach the engine as bound values, never as SQL text), read without lock, and closed
// when it leaves its scope. Works on both engines through the request routines.
#pragma once

#include "database/donnees.h"
#include "database/lecture.h"
#include "database/parametres.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vora {

// Gives the parameters to an open request (LIB_SubstSQL); its status.
int16_t xLIB_SubstParametres(int16_t noRequete, const ParametresSQL& parametres);

class RequeteInterne {
public:
    explicit RequeteInterne(const QString& texteSQL, const ParametresSQL& parametres = {},
                            std::optional<int16_t> modeOuverture = SQL_LECTURE);
    ~RequeteInterne();
    RequeteInterne(const RequeteInterne&) = delete;
    RequeteInterne& operator=(const RequeteInterne&) = delete;

    // 0 when the request opened and took its parameters, else that failure's status.
    int16_t statut() const { return statut_; }
    int16_t numero() const { return numero_; }
    // Reads without lock (the first record by default); a failed opening's status comes back.
    int16_t lire(int16_t operation = SQL_PREMIER);
    // The field of the current record as text (LIB_Champ), trimmed.
    QString champ(const QVariant& champ) const;

private:
    int16_t numero_ = REQNULL;
    int16_t statut_ = 0;
};

} // namespace vora
