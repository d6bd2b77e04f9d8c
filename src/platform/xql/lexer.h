#pragma once
// Cuts a statement into tokens: names (letters, digits, _ $ #), numbers, quoted texts with ''
// escapes, @variables, operators and the outer-join marker "(+)".
#include <QString>
#include <vector>

namespace xql {

struct Token {
    enum class Kind { Name, Number, Text, Param, Symbol, OuterMark, End, Bad };
    Kind kind = Kind::End;
    QString text;   // names as written; texts without quotes; symbols as written
    int begin = 0, end = 0;   // position in the statement
    bool is(const char* word) const;   // a name equal to the word, case ignored
    bool sym(const char* s) const { return kind == Kind::Symbol && text == QLatin1String(s); }
};

// Characters the dialect does not use become Bad tokens, which the parser refuses
// everywhere but in a password.
std::vector<Token> tokenize(const QString& sql);

} // namespace xql
