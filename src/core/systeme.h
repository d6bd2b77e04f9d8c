// Operating-system services: splitting a path, opening a document or an address with the
// desktop's opener, starting a program, copying a file with a Retry/Cancel prompt, and
// letting events run.
//
// Programs and documents are always started with an argument list: no text of the caller
// is read by a shell. The window style of LIB_Executer has no meaning here and is ignored.
// The window services see the program's own forms only: another program's windows are the
// window manager's business on Linux.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>

class QWidget;

namespace rt {
class Form;
} // namespace rt

namespace vora {

// Folder part (up to and including the last "/" or "\"; empty without one) or file part
// (what follows it; the whole path without one).
QString LIB_ExtraireChemin(const QString& chemin, bool partieRepertoire);

// Opens a document, a program or an address (web page, mail) as the desktop does, with
// `repertoire` as working folder. An empty file shows kind -2 (library text 2562) and gives
// false. On failure with afficherErreurs, shows kind 6 with the reason: library text 4854
// (file not found), 4853 (no program associated) or the opener's result number. True once
// the document is in the opener's hands: the desktop's opener may answer a failure later,
// which is shown then.
bool LIB_AppelerObjet(QWidget* proprietaire, const QString& fichier, bool afficherErreurs, const QString& repertoire);
// The same for a caller that answers a failure its own way: `echec` gets the opener's answer
// (as OuvreurBureau gives it) now or when the desktop's opener answers later, and nothing is
// shown. An empty file is refused as LIB_AppelerObjet refuses it.
bool xLIB_AppelerObjet(const QString& fichier, const QString& repertoire, const std::function<void(int32_t)>& echec);
// Asks the desktop now, in the background, which program it opens documents of `fichier`'s type
// with (the file need not exist yet), so that a document of that type opened later (the upkeep
// journal at the end of its job) does not wait for the question. Nothing for an address, or when
// the desktop's answer for that type is known already.
void xLIB_PreparerAppel(const QString& fichier, const QString& repertoire = QString());
// LIB_AppelerObjet's message for the opener's failing answer.
void xLIB_SignalerEchecAppel(const QString& fichier, int32_t resultat);

// The desktop's opener, replaceable for tests. It answers as the system's opener does:
// above 32 when opened, 2 when the file does not exist, 31 when nothing can open it.
// The system's own is the desktop's xdg-open: the call goes on once it has started (it may
// stay as long as the program it runs for the document), and a failure it answers later is
// shown then, from the event loop, when the caller asked for errors. For a document the
// desktop's program for its type (the type known from its name) is looked at first: none, or
// one that runs in a terminal, is answered 31 at once, nothing started. The desktop is asked
// for a type's program once (xdg-mime query default), again only once its associations
// changed, and ahead of time in the background by xLIB_PreparerAppel.
using OuvreurBureau = std::function<int32_t(const QString& fichier, const QString& repertoire)>;
OuvreurBureau installerOuvreurBureau(OuvreurBureau ouvreur);
// The desktop openers started whose answer has not come yet (tests).
int xLIB_OuvreursEnAttente();

// Starts a program with the arguments of the text (split at blanks, "..." groups words; no
// shell reads it). A missing program shows kind 14 titled "Erreur / Error" and gives 0; a
// program that cannot start shows kind 10 and gives 0. Otherwise gives the new process's
// number. Non-empty arguments receive a leading blank, as the caller's variable did.
QVariant LIB_Executer(const QString& programme, int32_t styleFenetre, QString& arguments);
QVariant LIB_Executer(const QString& programme, int32_t styleFenetre = 1);
// The same with the arguments already apart: each reaches the program as it is.
QVariant LIB_Executer(const QString& programme, int32_t styleFenetre, const QStringList& arguments);

// Copies a file over any existing target. 0 on success, else the run time's error number
// (53 missing source, 76 missing target folder, 70 or 75 when it cannot be written). With
// afficherErreurs, asks Retry/Cancel (kind 14, title by LangueUsager) and starts again on Retry.
int32_t LIB_CopierFichier(const QString& source, const QString& cible, bool afficherErreurs);

// Lets pending events run, at most once a second (the clock going back, past midnight,
// counts as a new second).
void LIB_DoEvents();

// Whether LIB_DoEvents would let the events run now, the pass then counted as made: for long
// work that runs its events its own way (as one of the library's waits) at LIB_DoEvents' pace.
bool xLIB_PassageDoEvents();

// Lets events run again and again until `secondes` have passed on the library's clock, or
// the clock goes back (midnight ends the wait).
void LIB_Attendre(float secondes);

// True when the window handle names a form of the program that is shown and has a border
// (any BorderStyle but none).
bool xLIB_FenetreVisible(int32_t& hWnd);

// The captions of the program's loaded forms, in load order, that xLIB_FenetreVisible
// accepts, the given form left out. Callers of the library use none of them.
QStringList xLIB_ListerFenetres(const rt::Form& form);

// Forgets the time of the last event pass (for tests).
void xLIB_ReinitialiserDoEvents();

} // namespace vora
