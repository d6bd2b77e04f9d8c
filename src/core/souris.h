// LIB_Souris: a stack of at most 40 mouse pointers over the screen's pointer
// (rt::Screen().MousePointer). Codes are the run time's MousePointer values (0 default,
// 1 arrow, 11 hourglass ...). A push past 40 is refused: the pointer stays, nothing is
// pushed, and a message names the caller's fault.
#pragma once

#include <cstdint>

namespace vora {

constexpr int kProfondeurSouris = 40;

// Code not 0: pushes the screen's pointer and shows the code. Code 0 (or none): shows the
// pointer on top and pops it; with an empty stack, shows the default pointer.
void LIB_Souris(int16_t pointeur = 0);

// Empties the stack (start-up).
void xLIB_ViderPileSouris();

// The stack's depth.
int16_t xLIB_ProfondeurSouris();

// The screen's pointer as a code (0 when none is set).
int16_t xLIB_PointeurEcran();

} // namespace vora
