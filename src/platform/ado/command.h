// The ADO Command with "?" markers: CommandText, ActiveConnection, Parameters (Refresh asks the
// server to describe the statement, in one round trip: one parameter per marker, typed as the
// server infers it, and the columns of its rows), and Execute for statements that return no rows.
// A recordset opens on it with Recordset::Open(Command&), which runs the statement the session
// keeps parsed by its text (Connection::runKept).
//   Values are given as text parameters, never pasted into the statement.
//   Left out: Append/CreateParameter (parameters come from Refresh), named parameters,
//   output parameters, stored procedures, Prepared.
#pragma once

#include "ado/connection.h"
#include "ado/dialect.h"
#include "ado/types.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace ado {

class Parameter {
public:
    DataType Type() const { return type_; }
    QVariant Value() const { return value_; }
    // err::MultipleStep when the value cannot become the parameter's type.
    int32_t setValue(const QVariant& value);
    uint32_t serverType() const { return typeOid_; }

private:
    friend class Parameters;
    friend class Command;
    DataType type_ = DataType::VarChar;
    uint32_t typeOid_ = 0;
    QVariant value_;
};

class Command;

class Parameters {
public:
    int Count() const { return int(items_.size()); }
    Parameter* Item(int index) { return index >= 0 && index < Count() ? &items_[size_t(index)] : nullptr; }
    const Parameter* Item(int index) const
    {
        return index >= 0 && index < Count() ? &items_[size_t(index)] : nullptr;
    }
    int32_t Refresh();

private:
    friend class Command;
    explicit Parameters(Command* owner) : owner_(owner) {}
    Command* owner_;
    std::vector<Parameter> items_;
};

class Command {
public:
    Command() : parameters_(this) {}
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    Connection* ActiveConnection() const { return conn_; }
    void setActiveConnection(Connection* conn) { conn_ = conn; }
    QString CommandText() const { return text_; }
    void setCommandText(const QString& text);
    Parameters& parameters() { return parameters_; }
    const Parameters& parameters() const { return parameters_; }

    int32_t Execute(int32_t* recordsAffected = nullptr);

    const Error& lastError() const { return lastError_; }

    // --- for Recordset: the PostgreSQL text and the parameter values as the server's text.
    int32_t prepare(QString& pgSql, ParamValues& values);
    // The columns of its rows as the last Refresh described them; null before one.
    const PGresult* columns() const { return description_.get(); }

private:
    friend class Parameters;
    int32_t fail(const Error& e);
    // The text rewritten for the server, once.
    const dialect::Statement& rewritten();

    Connection* conn_ = nullptr;
    QString text_;
    std::optional<dialect::Statement> rewritten_;
    pg::Result description_;
    Parameters parameters_;
    Error lastError_;
};

} // namespace ado
