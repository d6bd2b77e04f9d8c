// The detail of the engine's last failure.
#include "xql/failure.h"

namespace xql {
namespace {

QString& detail()
{
    static QString text;
    return text;
}

} // namespace

void clearFailure()
{
    detail().clear();
}

void noteFailure(const QString& path, const QString& reason)
{
    detail() = reason.isEmpty() ? path : path + QStringLiteral(" : ") + reason;
}

const QString& failureDetail()
{
    return detail();
}

} // namespace xql
