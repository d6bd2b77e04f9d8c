// Library texts named by number until the catalogue exists.
#include "core/catalogueprovisoire.h"

namespace vora {

QString texteLibrairie(int32_t numero)
{
    return QStringLiteral("(L%1)").arg(numero);
}

} // namespace vora
