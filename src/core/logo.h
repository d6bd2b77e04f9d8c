// The product's logo and signature at the head of the library's windows (the about box, the
// progress panel, the database upkeep).
#pragma once

namespace rt {
class Image;
class PictureBox;
} // namespace rt

namespace vora {

// `logo` receives icon resource 101 and `signature` bitmap resource 204; a picture that
// cannot be had leaves its control empty.
void xLIB_ChargerLogo(rt::PictureBox& logo, rt::Image& signature);

} // namespace vora
