// The fields of a request that the program found by a text: programs set and read the same
// few fields row after row, in the same order, so the text asked next is most often the one
// after the last found.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace vora {

// A field found by a text: the text as the program gave it, the field's number and the name
// the field had then (the caller checks it still does).
struct ChampTrouve {
    QString texte;
    int16_t no = -1;
    QString nom;
};

class MemoireChamps {
public:
    // What was kept for `texte` (the same characters), or null.
    const ChampTrouve* trouver(const QString& texte);
    // Keeps the field found by `texte` (in place of what was kept for it).
    void retenir(const QString& texte, int16_t no, const QString& nom);
    // Forgets every field: the request's fields were described anew.
    void clear();

private:
    std::vector<ChampTrouve> trouves_;   // in the order first asked
    QHash<QString, qsizetype> places_;   // the place in trouves_ of each text
    qsizetype prochain_ = 0;             // the place of the one expected next
};

// The same characters; the pointers first, for a text shared with the one kept.
inline bool memeTexte(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace vora
