// A text of fixed length: what is stored is padded on the right with blanks or cut to N
// characters; a new one holds N NUL characters, as a fixed-length field does when the
// program loads.
#pragma once

#include <QString>

namespace vora {

template <int N>
class TexteFixe {
public:
    TexteFixe() : texte_(N, QChar(u'\0')) {}
    TexteFixe(const QString& t) { *this = t; }   // NOLINT: assigned like a text
    TexteFixe& operator=(const QString& t)
    {
        texte_ = t.left(N).leftJustified(N, u' ');
        return *this;
    }
    operator const QString&() const { return texte_; }   // NOLINT: read like a text
    const QString& texte() const { return texte_; }
    bool operator==(const QString& t) const { return texte_ == t; }
    bool operator==(QStringView t) const { return QStringView(texte_) == t; }

private:
    QString texte_;
};

} // namespace vora
