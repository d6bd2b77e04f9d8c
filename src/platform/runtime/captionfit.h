// Captions made whole as a form shows. The forms' twips sizes were laid out for the old
// desktop font; the font that stands in for it (formfont.h) is close but not equal, and a
// translated caption may be longer than the one the layout was made for. Rather than cut it,
// the control grows into the free room beside it, and the window grows when the control
// reaches its edge or when the title is wider than the window.
//
// Grown: labels, command buttons, check and option boxes, one line of caption wide. A label
// grows on the side its text leans away from (both sides when centred), the others to the
// right; the room on the other side serves after. Room ends at the container's edge and at
// any other control of the same container (hidden ones included: they may show later) level
// with the grown one; a control that lies behind the whole grown one (a frame drawn with a
// shape) does not count. Wrapped text, frames, panels and tabs are left as they are.
// The new sizes are the controls' own (Left and Width in twips change), so code that reads them
// and a later resize work from what shows.
#pragma once

namespace rt {

class Form;

// Grows every control of the form whose caption does not show whole, and the window for its
// title. Form::show calls it each time the window comes up, after Load; a form may run it
// sooner, while hidden, to know the size it will show at (a second run finds nothing to do).
void fitCaptions(Form& form);

} // namespace rt
