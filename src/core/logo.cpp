// The logo and signature of the library's window headers.
#include "core/logo.h"

#include "runtime/pictures.h"
#include "runtime/resources.h"

namespace vora {

void xLIB_ChargerLogo(rt::PictureBox& logo, rt::Image& signature)
{
    logo.setPicture(rt::LoadResPicture(101, rt::vbResIcon));
    signature.setPicture(rt::LoadResPicture(204, rt::vbResBitmap));
}

} // namespace vora
