// Status normalisation and the status text table.
#include "database/statuts.h"

#include "database/donnees.h"
#include "database/moteur.h"
#include "winapi/vberror.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace vora {
namespace {

// Turns the raw results of the two database engines into one 16-bit status, and a status into
// English text. A raw result enters through xLIB_StatutNormalise, which answers success itself and
// leaves the rest to the current engine's driver; the Pervasive and SQL Server routines hold the
// two conversion rules. The SQL Server rule also writes DerniereErreurADO in the shared data, so
// the server's wording outlives the short status. Text lookup goes the other way: a status is
// tested against the runs of single codes, then looked up among the individual messages, and the
// layer ranges serve the codes outside those runs.
struct Plage {
    int16_t premier;
    int16_t dernier;
};

// The engine's single status codes, as inclusive runs.
constexpr Plage kCodesSimples[] = {
    {1, 69}, {71, 107}, {109, 115}, {130, 130}, {132, 134}, {136, 136}, {139, 140}, {143, 143},
    {147, 149}, {151, 151}, {161, 162}, {200, 200}, {202, 215}, {218, 232}, {234, 238},
    {241, 249}, {255, 266}, {269, 305}, {307, 354}, {357, 362}, {369, 370}, {373, 373},
    {380, 381}, {501, 558}, {562, 563}, {565, 570}, {800, 800}, {802, 813}, {815, 816},
    {818, 833}, {835, 854}, {856, 861}, {864, 866}, {868, 901}, {904, 910}, {913, 915},
    {2200, 2200},
};

// One message serves a whole run of codes. The text is read back as Latin-1, so a new message must
// keep to that character set.
struct PlageTexte {
    int16_t premier;
    int16_t dernier;
    const char* texte;
};

// These runs share no code with one another or with kCodesSimples, so their order does not affect
// the answer. A run added here that overlapped a single code would be hidden for that code,
// because the single codes are tested first.
constexpr PlageTexte kPlages[] = {
    {1001, 1021, "MicroKernel Error"},
    {2000, 2012, "Btrieve Requester Error"},
    {2101, 2122, "Scalable SQL Interface Component Error"},
    {2300, 2330, "Database Names Error"},
    {2900, 2922, "Inscribe Interpreter Error"},
    {3000, 3023, "MicroKernel Router Error"},
    {3103, 3126, "Pervasive Network Services Layer Error"},
    {7002, 7065, "Network Communications Error"},
    {8001, 8040, "Component Manager Error"},
};

// The engine's messages for the single codes. A listed code without its own line here
// reads as its layer's general error.
const QHash<int16_t, QString>& textesSimples()
{
    // Built on the first call and constant afterwards; the language makes that first construction
    // happen once even if two threads arrive together. The reference handed out stays valid until
    // the program ends.
    static const QHash<int16_t, QString> t = [] {
        // A line added here is reached only if its code also lies in kCodesSimples, since
        // xLIB_TexteStatut tests those runs before it looks in this table.
        const std::pair<int16_t, const char*> lignes[] = {
            {1, "The operation parameter is invalid"},
            {2, "The application encountered an I/O error"},
            {3, "The file is not open"},
            {4, "The application cannot find the key value"},
            {5, "The record has a key field containing a duplicate key value"},
            {6, "The key number parameter is invalid"},
            {7, "The key number has changed"},
            {8, "The current positioning is invalid"},
            {9, "The operation encountered the end-of-file"},
            {10, "The key field is not modifiable"},
            {11, "The specified filename is invalid"},
            {12, "The MicroKernel cannot find the specified file"},
            {13, "The MicroKernel could not open the extension file for an extended file"},
            {14, "The MicroKernel cannot create or open the pre-image file"},
            {15, "The application encountered an I/O error during pre-imaging"},
            {16, "The application encountered an expansion error"},
            {17, "The application encountered a close error"},
            {18, "The disk is full"},
            {19, "The application encountered an unrecoverable error"},
            {20, "The MicroKernel or Btrieve Requester is inactive"},
            {21, "The key buffer parameter is too short"},
            {22, "The data buffer parameter is too short"},
            {23, "The position block parameter is not 128 bytes long"},
            {24, "The page size or data buffer size is invalid"},
            {25, "The application cannot create the specified file"},
            {26, "The number of keys specified is invalid"},
            {27, "The key position is invalid"},
            {28, "The record length is invalid"},
            {29, "The key length is invalid"},
            {30, "The file specified is not a MicroKernel file"},
            {31, "The file is already extended"},
            {32, "The file cannot be extended"},
            {33, "The MicroKernel cannot unload"},
            {34, "The specified extension name is invalid"},
            {35, "The application encountered a directory error"},
            {36, "The application encountered a transaction error"},
            {37, "Another transaction is active"},
            {38, "The MicroKernel encountered a transaction control file I/O error"},
            {39, "A Begin Transaction operation must precede an End/Abort Transaction operation"},
            {40, "The file access request exceeds the maximum number of files allowed"},
            {41, "The MicroKernel does not allow the attempted operation"},
            {42, "A file previously opened in Accelerated mode was not closed"},
            {43, "The specified record address is invalid"},
            {44, "The specified key path is invalid"},
            {45, "The specified key flags are invalid"},
            {46, "Access to the requested file is denied"},
            {47, "The number of files opened exceeds the maximum allowed"},
            {48, "The alternate collating sequence definition is invalid"},
            {49, "The extended key type is invalid"},
            {50, "The file owner is already set"},
            {51, "The owner name is invalid"},
            {52, "An error occurred while writing to the cache"},
            {53, "The language interface version is invalid"},
            {54, "The variable-length portion of the record is corrupt"},
            {55, "The application specified an invalid attribute for an AUTOINCREMENT key"},
            {56, "An index is incomplete"},
            {57, "An expanded memory error occurred"},
            {58, "The compression buffer length is too short"},
            {59, "The specified file already exists"},
            {60, "The specified reject count has been reached"},
            {61, "The work space is too small"},
            {62, "The descriptor is incorrect"},
            {63, "The data buffer parameter specified on an Insert Extended operation is invalid"},
            {64, "The filter limit has been reached"},
            {65, "The field offset is incorrect"},
            {66, "The maximum number of open databases has been exceeded"},
            {67, "The MicroKernel cannot open the SQL data dictionary files"},
            {68, "The MicroKernel cannot perform the RI Delete Cascade operation"},
            {69, "The number of files opened in the database exceeds the maximum allowed"},
            {71, "There is a violation of the RI definitions"},
            {72, "The MicroKernel cannot open the RI referenced file"},
            {73, "The RI definition is out of sync"},
            {74, "The MicroKernel aborted the transaction"},
            {76, "There is a conflict on the referenced file"},
            {77, "The application encountered a wait error"},
            {78, "The MicroKernel detected a deadlock condition"},
            {79, "A programming error occurred"},
            {80, "The MicroKernel encountered a record-level conflict"},
            {81, "The MicroKernel encountered a lock error"},
            {82, "The MicroKernel lost positioning"},
            {83, "The MicroKernel attempted to update or delete a record that was read outside the transaction"},
            {84, "The record or page is locked"},
            {85, "The file is locked"},
            {86, "The file table is full"},
            {87, "The handle table is full"},
            {88, "Incompatible mode error"},
            {89, "A name error occurred"},
            {90, "The redirected device table is full"},
            {91, "The application encountered a server error"},
            {92, "The transaction table is full"},
            {93, "The record lock types are incompatible"},
            {94, "The application encountered a permission error"},
            {95, "The session is no longer valid"},
            {96, "A communications environment error occurred"},
            {97, "The data message is too small"},
            {98, "An internal transaction error occurred"},
            {100, "No cache buffers are available"},
            {101, "Insufficient operating system memory is available"},
            {102, "Insufficient stack space is available"},
            {103, "The chunk offset is too big"},
            {104, "The MicroKernel does not recognize the locale"},
            {106, "The MicroKernel cannot perform a Get Next Chunk operation"},
            {130, "The MicroKernel ran out of system locks"},
            {132, "The file has reached its size limit"},
            {134, "The MicroKernel cannot read the International Sort Rule"},
            {143, "The MicroKernel cannot allow unauthorized access to files in a secure MicroKernel database"},
            {161, "The maximum number of user count licenses has been reached"},
            {200, "Scalable SQL local engine or Requester is not loaded"},
            {221, "The syntax for an expression or restriction clause is invalid"},
            {802, "Scalable SQL local engine or Requester is not loaded"},
            {803, "You must obtain a valid session ID before attempting to call the function"},
            {804, "The specified column position is invalid"},
            {821, "The specified cursor ID is invalid"},
            {822, "The data buffer is too small to hold the requested data"},
            {2200, "The maximum number of sessions has been exceeded"},
        };
        // Inserting a code twice replaces the earlier text, so with a duplicated line the later
        // one wins.
        QHash<int16_t, QString> h;
        for (const auto& [code, texte] : lignes)
            h.insert(code, QString::fromLatin1(texte));
        return h;
    }();
    return t;
}

// Tells whether a code belongs to the single codes, with or without a message of its own. 75 lies
// in the run 71 to 107 and is accepted though it has no line in the table; 70 falls between two
// runs and is refused.
bool codeSimple(int16_t statut)
{
    return std::any_of(std::begin(kCodesSimples), std::end(kCodesSimples),
                       [statut](const Plage& p) { return statut >= p.premier && statut <= p.dernier; });
}

} // namespace

// Expects a failure: a result of 0 matches none of the tests below and would come out as 10001, so
// success has to be answered before this call, as xLIB_StatutNormalise does. A null connection is
// accepted and counts as one with no errors listed.
int16_t xLIB_StatutSqlServer(int32_t resultat, const ErreursConnexion* connexion)
{
    constexpr int32_t kPasDEnregistrement = 3021;
    // The server library's error codes have their top bit set, so they are negative once held in a
    // signed 32-bit integer: 80040E2F is 2147749423 unsigned, and less 4294967296 that gives
    // -2147217873. The comparisons below depend on this signed form.
    constexpr int32_t kViolationIntegrite = -2147217873;   // 80040E2F
    constexpr int32_t kEchecNonPrecise = -2147467259;      // 80004005
    constexpr int32_t kLigneChangee = -2147217864;         // 80040E38: the row is not as it was read
    constexpr int16_t kConflitEnregistrement = 80;
    // This is a native server error number, compared with the connection's error list and not with
    // `resultat`.
    constexpr int32_t kDelaiVerrou = 1222;

    DonneesBD& d = donnees();
    // The server's own words when the connection has them, else the run time's text.
    QString description = connexion ? connexion->descriptionErreur(resultat) : QString();
    // Covers both the absence of a connection and a connection that has no description for this
    // number.
    if (description.isEmpty())
        description = winapi::errorText(resultat);
    // Written before any mapping, whatever status is returned, so the raw number survives when the
    // status loses it: -2147217900 becomes 10001, but the text still ends with "(-2147217900)".
    d.DerniereErreurADO = description + QStringLiteral(" (") + QString::number(resultat) + QLatin1Char(')');
    // Must come before the 1 to 10000 test, which would let 3021 through unchanged;
    // xLIB_TexteStatut would then call it a router error instead of the end of the file.
    if (resultat == kPasDEnregistrement)
        return 9;
    // Gives the embedded engine's duplicate key status, so callers can test one number on both
    // engines. Being negative, the raw code would otherwise end as 10001.
    if (resultat == kViolationIntegrite)
        return 5;
    // A save refused because the record changed (or went) since it was read: the engines'
    // record-level conflict, which the caller answers by reading the record again.
    if (resultat == kLigneChangee)
        return kConflitEnregistrement;
    // This code says nothing about the cause, so the first native error of the connection decides
    // between a lock and a general failure.
    if (resultat == kEchecNonPrecise) {
        // A connection that lists no error is no lock time-out.
        const std::optional<int32_t> natif = connexion ? connexion->erreurNative(0) : std::nullopt;
        // An empty optional never equals a number, so a missing connection or an empty error list
        // takes the 2103 branch. With 1222 first in the list the answer is 84, the status of a
        // locked record or page.
        return natif == kDelaiVerrou ? 84 : 2103;
    }
    // The upper bound keeps the cast exact, as 10000 is below the 16-bit maximum of 32767. For
    // example, 1205 is returned as 1205.
    if (resultat >= 1 && resultat <= 10000)
        return static_cast<int16_t>(resultat);
    // Collects the remaining negative codes and the numbers above 10000. No text is listed for
    // 10001, so the detail has to be read from DerniereErreurADO.
    return 10001;
}

int16_t xLIB_StatutNormalise(int32_t resultat)
{
    // Zero is answered without asking the driver, which the SQL Server rule relies on. A success
    // therefore leaves the DerniereErreurADO of an earlier failure in place.
    return resultat == 0 ? 0 : xLIB_Moteur().statutNormalise(resultat);
}

// Narrows the result to 16 bits while keeping its meaning: zero is success, positive is a status,
// negative is a failure.
int16_t xLIB_StatutPervasive(int32_t resultat)
{
    if (resultat == 0)
        return 0;
    // Tested before the general negative case, so that this one result reads as the end-of-file
    // status and not as a failure with a negative number.
    if (resultat == -109)
        return 9;
    // Any other negative result is a failure: it keeps its sign so that no caller takes it
    // for success.
    constexpr int32_t bas = std::numeric_limits<int16_t>::min();
    constexpr int32_t haut = std::numeric_limits<int16_t>::max();
    // Limits the value instead of cutting off its high bits: 40000 gives 32767 and -70000 gives
    // -32768. A bare cast would turn 65536 into 0, which callers would read as success.
    return static_cast<int16_t>(std::clamp(resultat, bas, haut));
}

// An empty answer means that no text is listed, not that the call succeeded; callers have to test
// the status itself.
QString xLIB_TexteStatut(int16_t statut)
{
    if (codeSimple(statut)) {
        const auto it = textesSimples().constFind(statut);
        // A code can pass the run test and still have no message, so the end of the table must be
        // checked before the iterator is read.
        if (it != textesSimples().constEnd())
            return *it;
        // The layer is told by the number alone: 75 gives "MicroKernel Error" and 202 gives
        // "Scalable SQL Error".
        return statut < 200 ? QStringLiteral("MicroKernel Error") : QStringLiteral("Scalable SQL Error");
    }
    // Reached by codes outside the single runs. 2103 lies between 2101 and 2122 and so reads as
    // the interface component error.
    for (const PlageTexte& p : kPlages) {
        if (statut >= p.premier && statut <= p.dernier)
            return QString::fromLatin1(p.texte);
    }
    // Zero, negative statuses and gaps between the runs end here, for example 3711, which lies
    // between 3126 and 7002.
    return {};
}

QString LIB_TexteStatut(int16_t statut)
{
    return xLIB_TexteStatut(statut);
}

// Reads the flag in the shared data without asking the engine, so the answer is as current as the
// code that maintains the flag.
bool xLIB_TransactionEnCours()
{
    return donnees().TransactionEnCours;
}

} // namespace vora
