#include "core/initialisation.h"

namespace vora {

void LIB_Initialise(QString&, QString&, QString&, QString&, int32_t&, int32_t&, QString&,
                    const QVariant&)
{
}

} // namespace vora
