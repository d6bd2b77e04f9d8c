#pragma once
// The parser of the SQL dialect the library sends. It never throws and never crashes on any
// input: an unreadable statement answers nullopt with the status to report.
#include "xql/ast.h"

#include <optional>

namespace xql {

std::optional<Statement> parseStatement(const QString& sql, int16_t& status);

// True when the statement returns rows (a SELECT).
inline bool returnsRows(const Statement& s) { return std::holds_alternative<Select>(s); }

} // namespace xql
