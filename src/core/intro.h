// The module routines over the start-up screen and the about box: what the entry routine,
// the data layer and the help menu call.
#pragma once

#include <QString>
#include <QVariant>

namespace vora {

// Optional Boolean (checked under the name "LIB_AfficheIntro"; another type ends the
// program). True: the about box, shown modally, then unloaded. False or absent: the start-up
// screen, shown without waiting, and IntroAffichee set.
void LIB_AfficheIntro(const QVariant& apropos = QVariant());
// Clears the start-up screen (recording its step count) and IntroAffichee.
void LIB_EffaceIntro();
// Reports work on the start-up screen while it shows (else nothing): a text, or one step of
// the loading strip when empty.
void LIB_AfficheTraitement(const QString& info = QString());
// Shows a long text, read-only with scroll bars, in a box titled `Entete`.
void LIB_AfficheTexte(const QString& Texte, const QString& Entete);
// The same for a journal: its last lines, where its result is written, in view.
void xLIB_AfficheJournal(const QString& Texte, const QString& Entete);

} // namespace vora
