// DOS wildcard matching, iterative with one back-track point (no recursion, linear memory).
#include "inet/wildcard.h"

namespace inet {

namespace {
// Matches names against DOS patterns: special patterns are settled first, and a walk with two
// cursors does the rest, ignoring case.
bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

bool globMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            // The star takes nothing at first; its place is kept for a retry.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // The last star takes one more character and the rest is tried again: for "*.txt" on
            // "a.b.txt" it grows to "a.b".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}
} // namespace

bool matchesDosPattern(const QString& pattern, const QString& name)
{
    if (pattern.isEmpty() || pattern == u"*" || pattern == u"*.*")
        return true;
    if (pattern.endsWith(u'.')) {
        if (name.contains(u'.'))
            return false;
        return globMatch(QStringView(pattern).chopped(1), name);
    }
    return globMatch(pattern, name);
}

} // namespace inet
