// The program's numbered pictures, as VB's LoadResPicture gives them: icons 101 (the product
// logo), 102 (the forms' application icon), 104 to 111 and 301 to 308 (the picture buttons),
// all 32 x 32; bitmaps 201 (start-up background), 202 (English-version strip), 203 (loading
// strip) and 204 (the product signature). They are our own drawings, made in code.
// An unknown number, or a known number asked as the other kind, gives a null picture (VB's
// "resource not found"). Cursors are not carried.
#pragma once

#include <QPixmap>
#include <cstdint>

namespace rt {

enum ResourceKind : int16_t { vbResBitmap = 0, vbResIcon = 1, vbResCursor = 2 };

QPixmap LoadResPicture(int32_t id, int16_t kind);

} // namespace rt
