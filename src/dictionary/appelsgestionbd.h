// The caller's side of a conversion: the object handed to frmLIBGestionBD::Conversion approves
// each rebuilt table before the table is replaced. The old system found the method by name at
// run time; a caller here derives from this class, and a member left as is is "not
// implemented", which the conversion's probe detects.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace rt {
class Label;
} // namespace rt

namespace vora {

class AppelsGestionBD {
public:
    virtual ~AppelsGestionBD() = default;
    // The verdict on `NomTable`, whose rows now stand copied and counted in `NomTableTempo`
    // ("RECTABLE"): 0 approves, any other value refuses the rebuild. `AfficheInfo` is the upkeep
    // form's information label, whose caption the call-back may set. nullopt: not implemented.
    virtual std::optional<int16_t> PG_frmLIBGestionBD(QString& NomTable, const QString& NomTableTempo,
                                                      rt::Label* AfficheInfo)
    {
        (void)NomTable;
        (void)NomTableTempo;
        (void)AfficheInfo;
        return std::nullopt;
    }
};

} // namespace vora
