// A settings file kept between calls: the bytes last read or written and, from the first call
// that needs it, an index of them (each section's lines and first keys, the sections by their
// first name, names compared as sameName does), so that a read finds its value and a write
// edits its line without looking through the file, whatever the size of the section.
// A write gives the bytes that editProfileBytes (profileedit.h) gives on the same file; the
// writes the index does not follow (a line above ASCII written or dropped, a whole section
// removed, names that would read back otherwise) are done by editProfileBytes, and the index
// is made again when next needed.
// A write that only adds lines at the end of the file says so and gives those lines, so that
// the file can take them as they are; the model's bytes are then made again only when asked,
// and a long run of such writes costs the same for each, whatever the size of the file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace winapi {

class ProfileModel {
public:
    explicit ProfileModel(QByteArray bytes);
    ProfileModel(const ProfileModel&) = delete;
    ProfileModel& operator=(const ProfileModel&) = delete;

    // The file's bytes as the model holds them (made again here after appended lines).
    const QByteArray& bytes();

    // The value of the first entry `key` in the first section `section`, if any.
    std::optional<QString> value(const QString& section, const QString& key);

    // WritePrivateProfileStringA's edit: `key` absent removes the section, `value` absent the key.
    // When the edit only adds lines at the end of the bytes, the bytes it adds; else nullopt.
    std::optional<QByteArray> write(const QString& section, const std::optional<QString>& key,
                                    const std::optional<QString>& value);

private:
    struct Line {
        QByteArrayView raw;   // without its line end
        bool blank = false;
        bool ascii = true;
        bool removed = false;
    };
    struct Section {
        std::vector<Line> lines;    // the "[name]" line first, except before the first header
        QHash<QString, int> keys;   // folded key -> its first entry line
        bool repeatedKeys = false;
    };

    void ensureIndex();
    void dropIndex();
    bool utf8() const;
    QString decode(const Line& line) const;
    std::optional<QString> headerName(const Line& line) const;
    std::optional<QString> entryKey(const Line& line) const;
    bool isBlank(const Line& line) const;
    void indexKeys(Section& section) const;
    // The edit on the index; false when it is one left to editProfileBytes.
    bool editIndex(const QString& section, const QString& key, const std::optional<QString>& value);
    // A line written now, held until the bytes are made again.
    QByteArrayView own(QByteArray line);
    void drop(Line& line);
    // The bytes made again from the lines, which then point into them.
    void rebuildBytes();
    // Whether lines added after the last one (or the section that holds it) end the file as
    // they are: the bytes are their own remake.
    bool appendsAtEnd(const Section& section, size_t insertAt) const;

    QByteArray bytes_;
    bool bom_ = false;
    bool canonical_ = false;          // bytes_ is what rebuildBytes makes of its lines
    bool stale_ = false;              // lines were appended since bytes_ was made
    std::optional<QByteArray> tail_;  // what the edit under way appended
    mutable std::optional<bool> utf8_;
    bool indexed_ = false;
    std::vector<Section> sections_;   // [0]: the lines before the first header
    qsizetype linesSize_ = 0;         // the bytes of the lines kept, with their CR LF
    QHash<QString, int> sectionByName_;
    std::deque<QByteArray> fresh_;    // lines written since the bytes were last made
};

} // namespace winapi
