/*
 * Points TMPDIR at a fresh folder on construction and puts the earlier setting back on
 * destruction, just before the folder goes.
 */
#include "support/programme/temporaire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace test {

TemporaireDuProgramme::TemporaireDuProgramme(const char* programme)
{
    dossier_.emplace(QDir::tempPath() + u'/' + QFileInfo(QFile::decodeName(programme)).fileName()
                     + QStringLiteral("-XXXXXX"));
    if (!dossier_->isValid()) {
        dossier_.reset(); // the run's TMPDIR as it is
        return;
    }
    ::chmod(QFile::encodeName(dossier_->path()).constData(), 01777);
    // Stays empty when TMPDIR was unset, so that the destructor unsets it again rather than
    // setting an empty value.
    if (qEnvironmentVariableIsSet("TMPDIR"))
        ancien_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dossier_->path()));
}

TemporaireDuProgramme::~TemporaireDuProgramme()
{
    // Without a folder, TMPDIR was never changed.
    if (!dossier_)
        return;
    if (ancien_)
        qputenv("TMPDIR", *ancien_);
    else
        qunsetenv("TMPDIR");
}

} // namespace test
