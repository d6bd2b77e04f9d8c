// Text cutting: a text cut into lines that each fit a width, as a measurer gives widths.
// Lines break after blanks and hyphens and at line breaks (CR, or CR LF); a word wider than a
// whole line is split where it no longer fits; at most NbLignesMax lines are made, and a text
// cut short may end its last line with "...". Nothing is printed.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace vora {

// The width of a text in the unit of the width limit (TextWidth of the print output: twips).
using MesureTexte = std::function<double(const QString&)>;

// Lines go to elements 0, 1, ... of Lignes, which keeps its size (elements past the last
// line are left as they were); NbLignesMax defaults to that size and never exceeds it.
// Returns the number of lines.
int16_t IMP_DecouperTexte(const MesureTexte& Objet, const QString& Texte, QStringList& Lignes,
                          float Largeur, std::optional<int16_t> NbLignesMax = {},
                          bool PointsSuspension = true);

// One line into a single text (empty when nothing is left); NbLignesMax is always 1.
int16_t IMP_DecouperTexte(const MesureTexte& Objet, const QString& Texte, QString& Ligne,
                          float Largeur, std::optional<int16_t> NbLignesMax = {},
                          bool PointsSuspension = true);

} // namespace vora
