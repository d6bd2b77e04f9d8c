// A small reader of the rich text that the print routines are given: paragraphs and line
// breaks, bold, italic, underline, font size, colours of the colour table, left/centred/right
// paragraphs, "\'hh" and "\u" characters; font tables, style sheets, pictures and every other
// group marked as a destination are skipped, and other control words are ignored.
// A text that does not start with "{\rtf" is taken as plain text.
#pragma once

#include <QString>
#include <memory>

class QTextDocument;

namespace vora {

std::unique_ptr<QTextDocument> lireTexteRtf(const QString& texte);

} // namespace vora
