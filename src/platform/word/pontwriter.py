# The bridge between the letters and LibreOffice Writer. The word back end starts it with
# Debian's python3 (which holds python3-uno) and keeps it for the program's life. It starts its
# own Writer, in a user profile of its own under the folder VORA_WRITER_DOSSIER names (which the
# back end makes and removes; a temporary folder of its own when run alone), headless unless
# its first argument is "visible", then reads one JSON request a line on stdin and answers one
# JSON line on stdout: {"ok": true, "valeur": ...} or {"ok": false, "raison": "..."}. The first
# line it writes says whether Writer is ready; it waits for Writer as long as Writer runs, the
# back end judging whether the start progresses. It ends Writer and itself when stdin closes;
# Writer ends with it whatever way it ends (garder_le_groupe).
#
# Every argument is data: paths become file URLs, the macro's name must be a Basic name and is
# looked up in the document's modules; nothing received is ever evaluated.
import csv
import ctypes
import fcntl
import json
import os
import re
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

PR_SET_PDEATHSIG = 1
PR_SET_NAME = 15
# The watcher's name, by which the back end tells it from Writer's processes.
NOM_GARDE = b"vora-garde"
LIBC = ctypes.CDLL(None, use_errno=True)


def garder_le_groupe():
    # Writer ends with the bridge, however the bridge ends (killed with the program that started
    # it too): a watcher of the bridge's process group waits for the end of a pipe only the
    # bridge holds, then ends the group. soffice.bin, which oosplash starts, is no child of ours
    # and no death signal of ours reaches it; it stays in the group. Only when the bridge leads
    # its group, as the back end starts it: a bridge run from a shell shares the shell's.
    # Given the end of a pipe only the program holds (VORA_WRITER_VIE), the watcher leaves the
    # group, to outlive it, and seals the program's folder once the program and all the group
    # are gone (sceller).
    if os.getpgrp() != os.getpid():
        return None
    vie = bout_du_programme()
    lecture, ecriture = os.pipe()   # not inherited by what the bridge starts
    groupe = os.getpgrp()
    if os.fork() == 0:
        try:
            os.close(ecriture)
            nul = os.open(os.devnull, os.O_RDWR)
            os.dup2(nul, 0)
            os.dup2(nul, 1)
            LIBC.prctl(PR_SET_NAME, ctypes.c_char_p(NOM_GARDE), 0, 0, 0)
            if vie is not None:
                os.setpgid(0, 0)
            veiller(lecture, vie, groupe)
        finally:
            tuer(groupe)
            os._exit(0)
    os.close(lecture)
    if vie is not None:
        os.close(vie)
    return ecriture


def tuer(groupe):
    try:
        os.killpg(groupe, signal.SIGKILL)
    except OSError:  # all gone already
        pass


# The end of the program's pipe that the back end gives the bridge, or None. The program writes
# a byte in it when it ends the bridge itself; the pipe ends without one when the program dies.
def bout_du_programme():
    valeur = os.environ.pop("VORA_WRITER_VIE", "")
    try:
        fd = int(valeur)
        if stat.S_ISFIFO(os.fstat(fd).st_mode):
            os.set_inheritable(fd, False)
            return fd
    except (ValueError, OSError):
        pass
    return None


# Until the bridge ends (its pipe `pont`), the group then ended; and with the program's pipe
# `vie`, until the program ends the bridge itself, or dies: its folder is then sealed.
def veiller(pont, vie, groupe):
    ouverts = {pont} if vie is None else {pont, vie}
    while ouverts:
        for fd in select.select(list(ouverts), [], [])[0]:
            octet = os.read(fd, 1)
            if octet and fd == pont:
                continue
            ouverts.discard(fd)
            if fd == pont or not octet:
                tuer(groupe)
            if fd == vie and not octet:
                sceller(groupe)
                return


# The seal of the program's folder (winapi/workfolder.h): a file made in it once the program
# and every process of the group are gone, whose birth tells what they left there from what
# anyone put there later. Made while the folder's lock is ours: no clean-up looks at the folder
# meanwhile, and no live program holds it.
SCEAU = ".vora-scelle"


def sceller(groupe):
    dossier = os.environ.get("VORA_WRITER_DOSSIER", "")
    fin = time.monotonic() + 120
    while dossier and groupe_vivant(groupe):
        if time.monotonic() > fin:
            return
        time.sleep(0.05)
    try:
        fd = os.open(dossier, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW)
    except OSError:
        return
    try:
        while True:
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                # A clean-up looks at it a moment.
                if time.monotonic() > fin:
                    return
                time.sleep(0.05)
        os.close(os.open(SCEAU, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600, dir_fd=fd))
    except OSError:
        pass
    finally:
        os.close(fd)


# Whether a process of the group is alive (one that ended but is not yet reaped writes nothing).
def groupe_vivant(groupe):
    for nom in os.listdir("/proc"):
        if not nom.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % nom, "rb") as f:
                ligne = f.read()
        except OSError:
            continue
        champs = ligne[ligne.rindex(b")") + 2:].split()
        if len(champs) > 2 and int(champs[2]) == groupe and champs[0] != b"Z":
            return True
    return False


GARDE = garder_le_groupe()


def repondre(ok, valeur=None, raison=""):
    sys.stdout.write(json.dumps({"ok": ok, "valeur": valeur, "raison": raison}) + "\n")
    sys.stdout.flush()


class Refus(Exception):
    pass


try:
    import uno
    from com.sun.star.beans import PropertyValue
except Exception as e:  # no python3-uno, or no LibreOffice below it
    repondre(False, raison="LibreOffice (python3-uno) absent : %s" % e)
    sys.exit(1)

NOM_BASIC = re.compile(r"[A-Za-z_][A-Za-z0-9_]{0,254}")


def proprietes(**valeurs):
    liste = []
    for nom, valeur in valeurs.items():
        p = PropertyValue()
        p.Name = nom
        p.Value = valeur
        liste.append(p)
    return tuple(liste)


def raison(e):
    if isinstance(e, Refus):
        return str(e)
    message = getattr(e, "Message", "") or str(e)
    return "%s : %s" % (type(e).__name__, message.strip()) if message else type(e).__name__


def programme_soffice():
    for chemin in (shutil.which("soffice"), "/usr/lib/libreoffice/program/soffice"):
        if chemin and os.access(chemin, os.X_OK):
            return chemin
    raise Refus("soffice introuvable")


class Writer:
    def __init__(self, visible):
        self.visible = visible
        donne = os.environ.get("VORA_WRITER_DOSSIER", "")
        self.sien = not donne
        self.dossier = donne or tempfile.mkdtemp(prefix="vora-writer-")
        self.documents = []
        self.fusions = 0
        tuyau = "vora-writer-%d" % os.getpid()
        profil = uno.systemPathToFileUrl(os.path.join(self.dossier, "profil"))
        commande = [programme_soffice(), "-env:UserInstallation=" + profil, "--norestore", "--nologo",
                    "--nodefault", "--nolockcheck", "--accept=pipe,name=%s;urp;" % tuyau]
        if not visible:
            commande += ["--headless", "--invisible"]
        pont = os.getpid()

        def finir_avec_le_pont():
            # Killed when the bridge dies; already orphaned, it goes at once.
            LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
            if os.getppid() != pont:
                os._exit(1)

        self.soffice = subprocess.Popen(commande, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=finir_avec_le_pont)
        local = uno.getComponentContext()
        resolveur = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        while True:
            try:
                self.ctx = resolveur.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % tuyau)
                break
            except Exception:
                if self.soffice.poll() is not None:
                    raise Refus("Writer s'est arrêté au démarrage (%d)" % self.soffice.returncode)
                time.sleep(0.2)
        self.smgr = self.ctx.ServiceManager
        self.bureau = self.smgr.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx)

    def terminer(self):
        for doc in self.documents:
            try:
                doc.close(True)
            except Exception:
                pass
        try:
            self.bureau.terminate()
        except Exception:
            pass
        try:
            self.soffice.wait(10)
        except Exception:
            self.soffice.kill()
        if self.sien:
            shutil.rmtree(self.dossier, ignore_errors=True)

    # The current document: the last one opened that is still open.
    def courant(self):
        while self.documents:
            doc = self.documents[-1]
            try:
                doc.getURL()
                return doc
            except Exception:  # closed by the user
                self.documents.pop()
        raise Refus("aucun document ouvert")

    def charger(self, chemin, **options):
        if not os.path.isfile(chemin):
            raise Refus("fichier introuvable : " + chemin)
        url = uno.systemPathToFileUrl(os.path.abspath(chemin))
        doc = self.bureau.loadComponentFromURL(url, "_blank", 0, proprietes(MacroExecutionMode=4, **options))
        if doc is None:
            raise Refus("Writer n'a pas pu ouvrir " + chemin)
        return doc

    def ouvrir(self, fichier, motDePasse="", lectureSeule=False):
        url = uno.systemPathToFileUrl(os.path.abspath(fichier)) if os.path.isfile(fichier) else None
        for doc in list(self.documents):
            try:
                if doc.getURL() == url:  # already open: it becomes the current one
                    self.documents.remove(doc)
                    self.documents.append(doc)
                    return None
            except Exception:
                self.documents.remove(doc)
        options = {"Hidden": not self.visible, "ReadOnly": bool(lectureSeule)}
        if motDePasse:
            options["Password"] = motDePasse
        doc = self.charger(fichier, **options)
        if not doc.supportsService("com.sun.star.text.TextDocument"):
            doc.close(True)
            raise Refus("pas un document texte : " + fichier)
        self.documents.append(doc)
        return None

    def fenetre(self, etat):
        if not self.visible or not self.documents:
            return None
        fenetre = self.courant().getCurrentController().getFrame().getContainerWindow()
        if etat == "reduire":
            fenetre.IsMinimized = True
        elif etat == "agrandir":
            fenetre.IsMinimized = False
            fenetre.IsMaximized = True
        else:
            fenetre.IsMinimized = False
            fenetre.IsMaximized = False
        return None

    # Attaching a template: the document names it, and its Basic modules come into the
    # document, as the attached template's macros do in Word.
    def modele(self, fichier):
        doc = self.courant()
        modele = self.charger(fichier, Hidden=True, ReadOnly=True, AsTemplate=False)
        try:
            source, cible = modele.BasicLibraries, doc.BasicLibraries
            for nomBib in source.getElementNames():
                source.loadLibrary(nomBib)
                bib = source.getByName(nomBib)
                if not cible.hasByName(nomBib):
                    cible.createLibrary(nomBib)
                cible.loadLibrary(nomBib)
                dest = cible.getByName(nomBib)
                for module in bib.getElementNames():
                    code = bib.getByName(module)
                    if dest.hasByName(module):
                        dest.replaceByName(module, code)
                    else:
                        dest.insertByName(module, code)
        finally:
            modele.close(True)
        proprietesDoc = doc.DocumentProperties
        proprietesDoc.TemplateURL = uno.systemPathToFileUrl(os.path.abspath(fichier))
        proprietesDoc.TemplateName = os.path.splitext(os.path.basename(fichier))[0]
        return None

    def macro(self, nom, executer=1):
        if not NOM_BASIC.fullmatch(nom or ""):
            raise Refus("nom de macro non valide : %r" % nom)
        doc = self.courant()
        entete = re.compile(r"^\s*(?:(?:public|private)\s+)?(?:sub|function)\s+%s\b" % re.escape(nom), re.I | re.M)
        bibliotheques = doc.BasicLibraries
        for nomBib in bibliotheques.getElementNames():
            if not NOM_BASIC.fullmatch(nomBib):
                continue
            bibliotheques.loadLibrary(nomBib)
            bib = bibliotheques.getByName(nomBib)
            for module in bib.getElementNames():
                if NOM_BASIC.fullmatch(module) and entete.search(bib.getByName(module)):
                    if executer:
                        url = "vnd.sun.star.script:%s.%s.%s?language=Basic&location=document" % (nomBib, module, nom)
                        doc.getScriptProvider().getScript(url).invoke((), (), ())
                    return None
        raise Refus("macro introuvable : " + nom)

    # The merge source: the data file's first line names its separators, the key file beside it
    # lists the field names; both become a CSV table of a data source that the document uses.
    def source(self, fichier):
        doc = self.courant()
        if not os.path.isfile(fichier):
            raise Refus("fichier de fusion introuvable : " + fichier)
        with open(fichier, "rb") as f:
            texte = f.read().decode("cp1252")
        premiere, _, donnees = texte.partition("\n")
        champ = re.search(r"champ\s*=\s*(\S+)", premiere, re.I)
        enreg = re.search(r"enr\w*\s*=\s*(\S+)", premiere, re.I)
        if not champ or not enreg:
            raise Refus("séparateurs non trouvés dans la première ligne de " + fichier)
        base = os.path.splitext(fichier)[0]
        cles = [base + ext for ext in (".CLE", ".cle") if os.path.isfile(base + ext)]
        if not cles:
            raise Refus("fichier des champs introuvable : " + base + ".CLE")
        with open(cles[0], "rb") as f:
            noms = [ligne.strip() for ligne in f.read().decode("cp1252").splitlines() if ligne.strip()]
        if not noms:
            raise Refus("aucun champ dans " + cles[0])
        enregistrements = [e.strip("\r\n") for e in donnees.split(enreg.group(1)) if e.strip()]
        self.fusions += 1
        dossier = os.path.join(self.dossier, "fusion%d" % self.fusions)
        os.makedirs(dossier)
        with open(os.path.join(dossier, "donnees.csv"), "w", encoding="utf-8", newline="") as f:
            ecrivain = csv.writer(f, quoting=csv.QUOTE_ALL)
            ecrivain.writerow(noms)
            for e in enregistrements:
                ecrivain.writerow(e.split(champ.group(1))[:len(noms)])
        contexte = self.smgr.createInstanceWithContext("com.sun.star.sdb.DatabaseContext", self.ctx)
        ds = contexte.createInstance()
        ds.URL = "sdbc:flat:" + uno.systemPathToFileUrl(dossier)
        ds.Info = proprietes(Extension="csv", HeaderLine=True, FieldDelimiter=",", StringDelimiter='"',
                             CharSet="UTF-8")
        ds.DatabaseDocument.storeAsURL(uno.systemPathToFileUrl(dossier + ".odb"), ())
        nom = "VORA fusion %d" % self.fusions
        if contexte.hasByName(nom):
            contexte.revokeObject(nom)
        contexte.registerObject(nom, ds)
        connexion = ds.getConnection("", "")
        try:
            if not connexion.getTables().hasByName("donnees"):
                raise Refus("la source de fusion n'a pas de table")
        finally:
            connexion.close()
        reglages = doc.createInstance("com.sun.star.document.Settings")
        reglages.CurrentDatabaseDataSource = nom
        reglages.CurrentDatabaseCommand = "donnees"
        reglages.CurrentDatabaseCommandType = 0
        return None

    def nom(self):
        url = self.courant().getURL()
        return uno.fileUrlToSystemPath(url) if url else ""

    def enregistrer(self):
        self.courant().store()
        return None

    def fermer(self):
        doc = self.courant()
        self.documents.pop()
        doc.close(True)
        return None

    # What a test looks at: the current document's file, template, merge source and text.
    def etat(self):
        doc = self.courant()
        reglages = doc.createInstance("com.sun.star.document.Settings")
        return {"fichier": self.nom(), "modele": doc.DocumentProperties.TemplateURL,
                "source": reglages.CurrentDatabaseDataSource, "table": reglages.CurrentDatabaseCommand,
                "champs": self.champs(reglages.CurrentDatabaseDataSource), "texte": doc.getText().getString()}

    def champs(self, nomSource):
        if not nomSource:
            return []
        contexte = self.smgr.createInstanceWithContext("com.sun.star.sdb.DatabaseContext", self.ctx)
        connexion = contexte.getByName(nomSource).getConnection("", "")
        try:
            return list(connexion.getTables().getByName("donnees").getColumns().getElementNames())
        finally:
            connexion.close()


COMMANDES = {"ouvrir", "fenetre", "modele", "macro", "source", "nom", "enregistrer", "fermer", "etat"}


def main():
    try:
        writer = Writer(len(sys.argv) > 1 and sys.argv[1] == "visible")
    except Exception as e:
        repondre(False, raison=raison(e))
        return 1
    repondre(True, "pret")
    try:
        for ligne in sys.stdin:
            try:
                demande = json.loads(ligne)
                commande = demande.pop("cmd", "")
                if commande not in COMMANDES:
                    raise Refus("commande inconnue : %r" % commande)
                repondre(True, getattr(writer, commande)(**demande))
            except Exception as e:
                repondre(False, raison=raison(e))
            # A Writer that the user quit ends the bridge: the next letter starts both again.
            if writer.soffice.poll() is not None:
                break
    finally:
        writer.terminer()
    return 0


if __name__ == "__main__":
    sys.exit(main())
