// xLIB_MotPasse: the credentials that the installation keeps per usage code. They are
// installation settings (core/reglages.h): "IdentifiantsUsage.<code>.Usager" and
// "IdentifiantsUsage.<code>.MotDePasse". The values are secrets: never put them in a
// message, a journal or a trace.
#pragma once

#include <QString>

namespace vora {

// The password of the usage code, and its user name through `usager` for the codes that have
// one (MAJLOG, TRANSINT); any other code gives an empty text and leaves `usager` alone.
QString xLIB_MotPasse(const QString& codeUsage, QString& usager);

} // namespace vora
