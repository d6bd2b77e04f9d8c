// FTP requests over a curl easy handle driven by its own multi handle.
#include "inet/connection.h"

#include "inet/errors.h"

#include "busy/busy.h"

#include <QCoreApplication>
#include <QUrl>
#include <chrono>
#include <curl/curl.h>

namespace inet::detail {

namespace {
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void initialiseCurl()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)done;
}

// Larger buffers than curl's defaults: fewer calls per megabyte on a fast link.
constexpr long receiveBuffer = 256 * 1024;
constexpr long sendBuffer = 256 * 1024;

QByteArray urlOf(const Site& site, const QString& path)
{
    const QByteArray host = site.host.contains(u':') ? '[' + site.host.toLatin1() + ']' // IPv6 address
                                                     : QUrl::toAce(site.host);
    // "%2F" makes the path absolute for curl; the rest is percent-encoded but for its slashes,
    // so that blanks, "#", "?", "%" and ";" in names stay names.
    QByteArray url = "ftp://" + host + ':' + QByteArray::number(site.port) + "/%2F";
    url += QUrl::toPercentEncoding(path.mid(1), "/");
    if (path == u"/")
        url += '/';
    return url;
}

int64_t monotonicUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// How often events run while the network keeps the layer busy: often enough for a window
// to repaint smoothly, seldom enough to cost nothing on a fast transfer.
constexpr int64_t eventsEveryMs = 40;

// How much later than the layer's own limits curl's clocks end a wait.
constexpr long backstopMarginMs = 100;

void runEvents()
{
    // Closing the window that waits stops the request (its caller checks after the step).
    busy::runEvents(busy::Close::AtOnce);
}

bool isFinalReply(const QByteArray& line)
{
    return line.size() >= 4 && isdigit(uchar(line[0])) && isdigit(uchar(line[1]))
        && isdigit(uchar(line[2])) && line[3] == ' ';
}
} // namespace

struct Connection::Curl {
    std::unique_ptr<CURLM, MultiDeleter> multi{curl_multi_init()};
    std::unique_ptr<CURL, EasyDeleter> easy{curl_easy_init()};
    std::unique_ptr<curl_slist, ListDeleter> commands;
    bool attached = false;
};

Connection::Connection(Site site)
    : site_(std::move(site))
{
    initialiseCurl();
    curl_ = std::make_unique<Curl>();
}

Connection::~Connection()
{
    if (curl_->attached)
        curl_multi_remove_handle(curl_->multi.get(), curl_->easy.get());
}

uint32_t Connection::start(Request request)
{
    if (running_)
        return err::FtpTransferInProgress;
    if (!curl_->multi || !curl_->easy)
        return err::NotEnoughMemory;
    request_ = std::move(request);
    replies_.clear();
    pendingLines_.clear();
    verb_.clear();
    done_ = false;
    stopped_ = false;
    result_ = CURLE_OK;
    spoken_ = false;
    idleUs_ = 0;

    CURL* e = curl_->easy.get();
    curl_easy_reset(e);
    curl_easy_setopt(e, CURLOPT_URL, urlOf(site_, request_.path).constData());
    if (!site_.user.isEmpty()) { // else curl logs in as "anonymous"
        curl_easy_setopt(e, CURLOPT_USERNAME, site_.user.toUtf8().constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, site_.password.toUtf8().constData());
    }
    curl_easy_setopt(e, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, receiveBuffer);
    curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, sendBuffer);
    if (!site_.passive)
        curl_easy_setopt(e, CURLOPT_FTPPORT, "-"); // the address of the control connection
    // curl's own clocks as a backstop; the limits are kept in wait() (see the header). The
    // backstop comes a little later, so that curl's clock, not quite ours, never ends a wait
    // before its limit.
    if (limits_.connect)
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(limits_.connect) + backstopMarginMs);
    if (limits_.receive)
        curl_easy_setopt(e, CURLOPT_ACCEPTTIMEOUT_MS, long(limits_.receive) + backstopMarginMs);
    switch (site_.proxyMode) {
    case Site::Proxy::System:
        // The environment's proxy, as the system is configured (tunnelled, as below);
        // never for this machine.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        curl_easy_setopt(e, CURLOPT_HTTPPROXYTUNNEL, 1L);
        break;
    case Site::Proxy::None:
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        break;
    case Site::Proxy::Given:
        // An FTP session through a proxy is tunnelled through it, commands and data alike
        // (passive mode only); without the tunnel a proxy would only fetch files.
        curl_easy_setopt(e, CURLOPT_PROXY, ("http://" + site_.proxy).toUtf8().constData());
        curl_easy_setopt(e, CURLOPT_HTTPPROXYTUNNEL, 1L);
        break;
    }
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L); // the replies reach us through the debug hook only
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Connection::onDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Connection::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (request_.noBody)
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    if (request_.ascii)
        curl_easy_setopt(e, CURLOPT_TRANSFERTEXT, 1L);
    if (request_.upload) {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &Connection::onRead);
        curl_easy_setopt(e, CURLOPT_READDATA, this);
    }
    curl_->commands.reset();
    if (!request_.commands.isEmpty()) {
        curl_slist* list = nullptr;
        for (const QByteArray& command : request_.commands) {
            // "*": curl goes on after a refusal; the reply is judged here, and the control
            // connection is kept instead of being dropped as curl does after a failed command.
            curl_slist* grown = curl_slist_append(list, ("*" + command).constData());
            if (!grown) {
                curl_slist_free_all(list);
                return err::NotEnoughMemory;
            }
            list = grown;
        }
        curl_->commands.reset(list);
        curl_easy_setopt(e, CURLOPT_QUOTE, list);
    }
    if (curl_multi_add_handle(curl_->multi.get(), e) != CURLM_OK)
        return err::InternetInternalError;
    curl_->attached = true;
    running_ = true;
    return 0;
}

bool Connection::step()
{
    if (!running_ || done_)
        return true;
    // Twice: after some replies (the passive-mode address among them) curl returns before
    // it has started the next move and leaves nothing to wait on; a second call makes it.
    for (int round = 0; round < 2 && !done_; ++round) {
        int still = 0;
        curl_multi_perform(curl_->multi.get(), &still);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(curl_->multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl_->easy.get()) {
                done_ = true;
                result_ = message->data.result;
            }
        }
    }
    return done_;
}

void Connection::wait(int ms)
{
    if (!running_ || done_)
        return;
    // One short poll: curl may want a step before its sockets say anything.
    const int64_t start = monotonicUs();
    curl_multi_poll(curl_->multi.get(), nullptr, 0, int(std::min<int64_t>(ms, eventsEveryMs)), nullptr);
    const int64_t end = monotonicUs();
    const int64_t now = end / 1000;
    // Time waited on the network since its last sign of life (heard() starts it again); the
    // time the program's events take is not the server's. Counted in microseconds: whole
    // milliseconds cut at each poll would add up to a limit reached before its time.
    idleUs_ += end - start;
    if (now - lastEvents_ >= eventsEveryMs) {
        lastEvents_ = now;
        runEvents(); // may close the caller's handle: the caller checks after the step
    }
    const uint32_t limit = spoken_ ? limits_.receive : limits_.connect;
    if (limit && idleUs_ >= int64_t(limit) * 1000) {
        done_ = true;
        result_ = CURLE_OPERATION_TIMEDOUT;
    }
}

void Connection::heard()
{
    // Nothing goes out on a new control connection before the server's greeting.
    spoken_ = true;
    idleUs_ = 0;
}

uint32_t Connection::finish()
{
    if (!running_)
        return 0;
    CURL* e = curl_->easy.get();
    if (curl_->attached) {
        curl_multi_remove_handle(curl_->multi.get(), e);
        curl_->attached = false;
    }
    running_ = false;
    const char* entry = nullptr;
    if (curl_easy_getinfo(e, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
        entryPath_ = QString::fromUtf8(entry);
    const uint32_t error = done_ ? errorOf(result_) : err::InternetOperationCancelled;
    // The caller's sink and source may refer to what it is about to let go.
    request_.sink = nullptr;
    request_.source = nullptr;
    return error;
}

uint32_t Connection::run(Request request, const std::function<bool()>& between, uint32_t stoppedError)
{
    if (const uint32_t error = start(std::move(request)))
        return error;
    bool stopped = false;
    for (;;) {
        const bool ended = step();
        if (between && !between()) {
            stopped = true; // even at the very end: a refused last report cancels
            break;
        }
        if (ended)
            break;
        wait(1000);
    }
    const uint32_t error = finish();
    return stopped ? stoppedError : error;
}

size_t Connection::pause()
{
    return CURL_READFUNC_PAUSE;
}

size_t Connection::abortTransfer()
{
    return CURL_READFUNC_ABORT;
}

void Connection::resume()
{
    if (running_)
        curl_easy_pause(curl_->easy.get(), CURLPAUSE_CONT);
}

int Connection::onDebug(void*, int type, char* data, size_t size, void* self)
{
    auto* connection = static_cast<Connection*>(self);
    if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN || type == CURLINFO_HEADER_OUT
        || type == CURLINFO_DATA_OUT)
        connection->heard();
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    for (const QByteArray& line : QByteArray(data, qsizetype(size)).split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!text.isEmpty())
            connection->takeLine(type, text);
    }
    return 0;
}

void Connection::takeLine(int type, const QByteArray& line)
{
    if (type == CURLINFO_HEADER_OUT) {
        // Only the verb: the argument of PASS is the password.
        verb_ = line.left(line.indexOf(' ')).toUpper();
        return;
    }
    if (pendingLines_.isEmpty() && !isFinalReply(line)) {
        if (line.size() >= 4 && line[3] == '-' && isdigit(uchar(line[0])))
            pendingLines_.append(QString::fromUtf8(line)); // first line of a longer reply
        return;
    }
    const bool ends = isFinalReply(line)
        && (pendingLines_.isEmpty() || pendingLines_.first().left(3) == QLatin1String(line.left(3)));
    pendingLines_.append(QString::fromUtf8(line));
    if (!ends)
        return;
    Reply reply{verb_, line.left(3).toInt(), pendingLines_.join(QStringLiteral("\r\n"))};
    pendingLines_.clear();
    if (reply.code == 220)
        ++connectionsOpened_; // the greeting of a new control connection
    lastReply_ = reply.text;
    replies_.append(std::move(reply));
}

size_t Connection::onWrite(char* data, size_t size, size_t count, void* self)
{
    auto* connection = static_cast<Connection*>(self);
    const size_t bytes = size * count;
    if (!connection->request_.sink)
        return bytes;
    return connection->request_.sink(data, bytes) ? bytes : 0;
}

size_t Connection::onRead(char* data, size_t size, size_t count, void* self)
{
    auto* connection = static_cast<Connection*>(self);
    if (!connection->request_.source)
        return 0;
    return connection->request_.source(data, size * count);
}

uint32_t errorForCurlCode(int curlCode)
{
    switch (CURLcode(curlCode)) {
    case CURLE_OK:
        return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return err::InternetInvalidUrl;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return err::InternetNameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return err::InternetCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return err::InternetTimeout;
    case CURLE_LOGIN_DENIED:
        return err::InternetIncorrectPassword;
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
        return err::FtpNoPassiveMode;
    case CURLE_ABORTED_BY_CALLBACK:
        return err::InternetOperationCancelled;
    case CURLE_OUT_OF_MEMORY:
        return err::NotEnoughMemory;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return err::InternetConnectionAborted;
    case CURLE_WRITE_ERROR:
        return err::WriteFault;
    case CURLE_READ_ERROR:
        return err::ReadFault;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_PRET_FAILED:
    case CURLE_FTP_BAD_FILE_LIST:
        return err::InternetExtendedError; // the server said no: its reply tells why
    default:
        return err::InternetInternalError;
    }
}

uint32_t Connection::errorOf(int curlCode)
{
    if (curlCode != CURLE_OK)
        return errorForCurlCode(curlCode);
    // Every command of the request must have been accepted, in order.
    qsizetype at = 0;
    for (const QByteArray& command : request_.commands) {
        const QByteArray verb = command.left(command.indexOf(' ')).toUpper();
        while (at < replies_.size() && replies_[at].verb != verb)
            ++at;
        if (at == replies_.size())
            return err::InternetExtendedError;
        if (replies_[at].code >= 400) {
            lastReply_ = replies_[at].text;
            return err::InternetExtendedError;
        }
        ++at;
    }
    return 0;
}

} // namespace inet::detail
