// Stand-in for the library catalogue until the text catalogue is built: a library text is
// shown by its number, "(L" number ")", the form that captions use to name it.
// The catalogue replaces this unit; callers then use EntLib.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

QString texteLibrairie(int32_t numero);

} // namespace vora
