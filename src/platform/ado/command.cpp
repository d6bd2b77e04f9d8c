// The Command: its text rewritten once, parameters described by the server, values as text.
#include "ado/command.h"

#include "ado/dialect.h"
#include "ado/language.h"

namespace ado {

// The value is encoded here only as a test and the text is dropped: prepare encodes it again when
// the command runs. A value refused leaves the former one in place.
int32_t Parameter::setValue(const QVariant& value)
{
    bool ok = true;
    if (typeOid_ != 0)
        encodeValue(typeOid_, value, ok);
    if (!ok)
        return err::MultipleStep;
    value_ = value;
    return 0;
}

// Keeps the error here and, unless its number is 0, on the connection too; returning the number
// lets a caller fail in one expression.
int32_t Command::fail(const Error& e)
{
    lastError_ = e;
    if (conn_ && e.Number != 0)
        conn_->fail(e);
    return e.Number;
}

// Whatever was derived from the former text goes with it, parameter values included, so values are
// set after the text.
void Command::setCommandText(const QString& text)
{
    text_ = text;
    parameters_.items_.clear();
    rewritten_.reset();
    description_.reset();
}

const dialect::Statement& Command::rewritten()
{
    if (!rewritten_)
        rewritten_ = conn_ ? conn_->rewritten(text_) : dialect::rewrite(text_);
    return *rewritten_;
}

// Builds the list anew, so values already set are lost; a failure before that point leaves the
// former list and its values as they were.
int32_t Parameters::Refresh()
{
    Command& c = *owner_;
    if (!c.conn_ || !c.conn_->isOpen())
        return c.fail(makeError(err::ConnectionUnusable));
    const dialect::Statement& st = c.rewritten();
    // For a refused statement, sql carries the reason, not something to run.
    if (st.kind == dialect::Kind::Refused)
        return c.fail(makeError(err::ErrorsInCommand, st.sql));
    if (st.kind != dialect::Kind::Sql)
        return c.fail(makeError(err::NotAllowedInContext,
                                      inLanguage("la commande n'a pas de paramètres", "the command has no parameters")));
    Error e;
    pg::Result r = c.conn_->describe(st.sql.toUtf8(), &e);
    if (!r)
        return c.fail(e);
    c.description_.reset();
    items_.clear();
    const int n = PQnparams(r.get());
    for (int i = 0; i < n; ++i) {
        Parameter p;
        p.typeOid_ = PQparamtype(r.get(), i);
        p.type_ = shapeOf(p.typeOid_, -1, true).type;
        items_.push_back(p);
    }
    // Moved only now, since the loop above still reads r; columns() answers from it afterwards.
    c.description_ = std::move(r);
    return 0;
}

int32_t Command::prepare(QString& pgSql, ParamValues& values)
{
    if (!conn_ || !conn_->isOpen())
        return fail(makeError(err::ConnectionUnusable));
    const dialect::Statement& st = rewritten();
    if (st.kind == dialect::Kind::Refused)
        return fail(makeError(err::ErrorsInCommand, st.sql));
    // BEGIN, COMMIT and ROLLBACK stop here, whereas Connection::Execute carries them out.
    if (st.kind != dialect::Kind::Sql)
        return fail(makeError(err::NotAllowedInContext, inLanguage("ce n'est pas une instruction", "not a statement")));
    // Asked of the server only while the list is empty: a later run with the same text keeps its
    // parameters and saves the round trip.
    if (st.parameters > 0 && parameters_.Count() == 0) {
        if (int32_t rc = parameters_.Refresh(); rc != 0)
            return rc;
    }
    if (parameters_.Count() != st.parameters)
        return fail(makeError(err::ErrorsInCommand,
                                   inLanguage("%1 marqueurs, %2 paramètres", "%1 markers, %2 parameters")
                                                         .arg(st.parameters)
                                                         .arg(parameters_.Count())));
    // Values go in marker order; if one fails, the list stays partly filled and pgSql untouched.
    values.clear();
    for (const Parameter& p : parameters_.items_) {
        bool ok = true;
        values.push_back(encodeValue(p.typeOid_, p.value_, ok));
        if (!ok)
            return fail(makeError(err::MultipleStep));
    }
    pgSql = st.sql;
    return 0;
}

int32_t Command::Execute(int32_t* recordsAffected)
{
    if (recordsAffected)
        *recordsAffected = 0;
    QString sql;
    ParamValues values;
    if (int32_t rc = prepare(sql, values); rc != 0)
        return rc;
    Error e;
    pg::Result r = conn_->statement(sql.toUtf8(), values, &e);
    if (!r)
        return fail(e);
    // "UPDATE 3" gives 3; a command that counts no rows gives an empty text, hence 0.
    if (recordsAffected)
        *recordsAffected = QByteArray(PQcmdTuples(r.get())).toInt();
    return 0;
}

} // namespace ado
