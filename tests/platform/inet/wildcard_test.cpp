// DOS wildcards as a listing filter.
#include "inet/wildcard.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* pattern;
    const char* name;
    bool fits;
};

class DosPattern : public testing::TestWithParam<Case> {};

TEST_P(DosPattern, FitsAsDosWould)
{
    const Case& c = GetParam();
    EXPECT_EQ(inet::matchesDosPattern(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.fits)
        << c.pattern << " / " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, DosPattern, testing::Values(
    // every name
    Case{"*.*", "readme.txt", true}, Case{"*.*", "Makefile", true}, Case{"*.*", ".profile", true},
    Case{"*", "no dot", true}, Case{"", "anything", true},
    // extension and stem
    Case{"*.txt", "notes.txt", true}, Case{"*.txt", "notes.TXT", true}, Case{"*.txt", "notes.txt.bak", false},
    Case{"*.txt", "txt", false}, Case{"rapport*", "rapport 2021.pdf", true}, Case{"rapport*", "RAPPORT", true},
    Case{"rapport*", "le rapport", false}, Case{"*port*", "rapport.doc", true},
    // "?" is exactly one character (a blank replaced by "?" stays one character)
    Case{"a?c.zip", "abc.zip", true}, Case{"a?c.zip", "ac.zip", false}, Case{"a?c.zip", "abbc.zip", false},
    Case{"mon?fichier*.txt", "mon fichier 1.txt", true}, Case{"mon?fichier*.txt", "monfichier.txt", false},
    Case{"????", "abcd", true}, Case{"????", "abc", false},
    // back-tracking over several stars
    Case{"*a*b*c", "xaybzc", true}, Case{"*a*b*c", "xaybzcb", false}, Case{"**.*x", "a.bx", true},
    // a trailing dot: names without extension
    Case{"*.", "Makefile", true}, Case{"*.", "a.txt", false}, Case{"Make*.", "Makefile", true},
    // exact names, letter case ignored, accents kept apart
    Case{"Été.txt", "été.TXT", true}, Case{"ete.txt", "été.txt", false}, Case{"x", "y", false}));

} // namespace
