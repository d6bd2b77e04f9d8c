// Archives made and read with libzip directly, for the zip tests: crafted entries (any
// name, links, AES), the entry names of an archive, and files on the disk.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <vector>

#include <zip.h>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ziptest {

struct Entry {
    Entry(QByteArray n, QByteArray d, bool l = false, uint16_t e = ZIP_EM_NONE, QByteArray p = {})
        : name(std::move(n)), data(std::move(d)), link(l), encryption(e), password(std::move(p))
    {
    }
    QByteArray name;
    QByteArray data;
    bool link = false;           // a symbolic link whose target is `data`
    uint16_t encryption = ZIP_EM_NONE;
    QByteArray password;
    std::optional<mode_t> mode;  // a regular file's mode, as an archive made on Unix gives it
};

// Writes an archive holding the entries, as given (no check on the names).
inline bool makeArchive(const QString& path, const std::vector<Entry>& entries)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    for (const Entry& e : entries) {
        // The entries outlive zip_close, so libzip may read their bytes in place.
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.constData(), src, ZIP_FL_OVERWRITE);
        if (i < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        if (e.link)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        else if (e.mode)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFREG | *e.mode) << 16);
        if (e.encryption != ZIP_EM_NONE)
            zip_file_set_encryption(za, zip_uint64_t(i), e.encryption, e.password.constData());
    }
    return zip_close(za) == 0;
}

// The entry names of an archive in index order (empty when it cannot be opened).
inline QStringList entryNames(const QString& path)
{
    QStringList names;
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
    zip_discard(za);
    names.sort();
    return names;
}

// The encryption method of an entry (ZIP_EM_NONE when absent).
inline uint16_t encryptionOf(const QString& path, const QString& entry)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return ZIP_EM_NONE;
    zip_stat_t st;
    uint16_t method = ZIP_EM_NONE;
    if (zip_stat(za, entry.toUtf8().constData(), 0, &st) == 0)
        method = st.encryption_method;
    zip_discard(za);
    return method;
}

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every path under a folder, relative to it, sorted (links not followed).
inline QStringList tree(const QString& folder)
{
    QStringList paths;
    QDir base(folder);
    std::vector<QString> todo{folder};
    while (!todo.empty()) {
        const QString dir = todo.back();
        todo.pop_back();
        for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            paths.append(base.relativeFilePath(info.filePath()));
            if (info.isDir() && !info.isSymLink())
                todo.push_back(info.filePath());
        }
    }
    paths.sort();
    return paths;
}

} // namespace ziptest
