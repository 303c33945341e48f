/*
 * Answers HTTP requests through httplib from a table of handlers and keeps a record of them for
 * the test to inspect. Serve turns a request into a ReceivedRequest, stores it, finds the handler
 * and passes its Reply to Send, which either sets the whole body at once or gives httplib a
 * provider that paces it. One mutex in Impl guards the handlers, the records and the stopping
 * flag. One condition variable serves both tests waiting for requests and workers sleeping through
 * a delay or stall. The constructor binds before it starts the listening thread, and the
 * destructor raises the flag before it stops and joins.
 */
#include "tests/support/HttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

// The casts matter because tolower is undefined for a negative char, which a byte above 127 can
// be. Sizes are compared first, so std::equal cannot read past the end of b.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns -1 for a character that is not a hex digit, which Decode uses to tell a real escape from
// a bare percent sign.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "a+b%21" becomes "a b!", where %21 is 2 * 16 + 1 = 33. An escape that is
// cut short or has a bad digit is kept as it stands, so "5%" and "%zz" come out unchanged.
std::string Decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// "a=1&b=2" -> {{"a","1"},{"b","2"}}, decoded, order kept.
std::vector<NameValue> ParsePairs(std::string_view text) {
    std::vector<NameValue> out;
    while (!text.empty()) {
        auto amp = text.find('&');
        auto part = text.substr(0, amp);
        // Empty parts are skipped, so "a=1&&b=2" gives two pairs. A part without '=' becomes a
        // name with an empty value, and only the first '=' splits, so "a=b=c" gives "a" and "b=c".
        if (!part.empty()) {
            auto eq = part.find('=');
            if (eq == std::string_view::npos) {
                out.emplace_back(Decode(part), "");
            } else {
                // Splitting comes before decoding, so an encoded %26 or %3D inside a value is not
                // taken for a separator.
                out.emplace_back(Decode(part.substr(0, eq)), Decode(part.substr(eq + 1)));
            }
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return out;
}

// Returns the first match, or null. The pointer leads into the list, so it holds only while the
// list lives unchanged; the callers copy the string at once.
const std::string* Find(const std::vector<NameValue>& list, std::string_view name, bool anyCase) {
    for (auto& [n, v] : list)
        if (anyCase ? SameName(n, name) : n == name) return &v;
    return nullptr;
}

}  // namespace

std::string ReceivedRequest::Field(std::string_view name) const {
    auto* v = Find(form, name, false);
    return v ? *v : std::string();
}
// Tells a field that was sent empty from one that was not sent, which Field cannot, as it returns
// an empty string for both.
bool ReceivedRequest::HasField(std::string_view name) const { return Find(form, name, false) != nullptr; }
std::string ReceivedRequest::Header(std::string_view name) const {
    auto* v = Find(headers, name, true);
    return v ? *v : std::string();
}
bool ReceivedRequest::HasHeader(std::string_view name) const { return Find(headers, name, true) != nullptr; }
std::string ReceivedRequest::Query(std::string_view name) const {
    auto* v = Find(query, name, false);
    return v ? *v : std::string();
}
// Keeps arrival order and repeats a name that was sent twice.
std::vector<std::string> ReceivedRequest::FieldNames() const {
    std::vector<std::string> names;
    for (auto& f : form) names.push_back(f.first);
    return names;
}

Reply Reply::Ok(std::string body, std::string contentType) {
    Reply r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}
Reply Reply::Json(std::string json, int status) {
    Reply r;
    r.status = status;
    r.body = std::move(json);
    r.contentType = "application/json";
    return r;
}
Reply Reply::Status(int status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}
Reply& Reply::Delay(double seconds) {
    delaySeconds = seconds;
    return *this;
}
// Any size above 0 makes Send use the pacing provider; 0 leaves the body in one piece unless a
// stall splits it.
Reply& Reply::Drip(size_t bytesPerPiece, double pauseSeconds) {
    chunkBytes = bytesPerPiece;
    chunkPauseSeconds = pauseSeconds;
    return *this;
}
// The default limit, the largest size_t, means no stall. A limit of 0 stalls before the first body
// byte.
Reply& Reply::StallAfter(size_t bytes, double seconds) {
    stallAfterBytes = bytes;
    stallSeconds = seconds;
    return *this;
}
Reply& Reply::Chunked() {
    chunkedEncoding = true;
    return *this;
}
Reply& Reply::WithHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}
Reply& Reply::WithStatus(int code) {
    status = code;
    return *this;
}

namespace {

// A self-signed certificate for 127.0.0.1 and localhost, made once per test process.
struct TestCertificate {
    std::string certFile;
    std::string keyFile;
};

const TestCertificate& Certificate() {
    // The static is initialised once even when several threads get here together. If the lambda
    // throws, it stays uninitialised and the next call tries again.
    static const TestCertificate made = [] {
        char pattern[] = "/tmp/keyrun-tls-XXXXXX";
        // mkdtemp replaces the X characters in pattern with the name it picked, so the paths below
        // must be built after it.
        if (!::mkdtemp(pattern)) throw std::runtime_error("HttpServer: no folder for the test certificate");
        TestCertificate c{std::string(pattern) + "/cert.pem", std::string(pattern) + "/key.pem"};
        std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                              " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
                              c.keyFile + " -out " + c.certFile + " >/dev/null 2>&1";
        // Needs the openssl command on the PATH. Its output is discarded, so the exit status is
        // the only sign of failure.
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("HttpServer: openssl could not make the test certificate");
        return c;
    }();
    return made;
}

}  // namespace

struct HttpServer::Impl {
    // Must stay declared before server, because members are initialised in declaration order and
    // server is bound to *owned.
    std::unique_ptr<httplib::Server> owned;
    httplib::Server& server;
    bool tls = false;

    // Certificate() is called only for https, so a plain server works without the openssl command.
    explicit Impl(bool https)
        : owned(https ? std::make_unique<httplib::SSLServer>(Certificate().certFile.c_str(),
                                                             Certificate().keyFile.c_str())
                      : std::make_unique<httplib::Server>()),
          server(*owned),
          tls(https) {}

    std::thread thread;
    int port = -1;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;  // a request arrived, or the server is stopping
    bool stopping = false;
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    std::vector<ReceivedRequest> requests;

    // Sleeps unless the server stops first; false when it stopped.
    bool Sleep(double seconds) {
        // A zero or negative time returns true without looking at stopping, so a reply with no
        // delay is still sent during shutdown.
        if (seconds <= 0) return true;
        std::unique_lock lock(mutex);
        // An arriving request also wakes this wait, but the predicate looks only at stopping, so
        // the sleep goes on for the time left. wait_for returns the predicate's value, hence the
        // negation.
        return !changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }

    void Serve(const httplib::Request& req, httplib::Response& res);
    void Send(const Reply& reply, httplib::Response& res);
};

void HttpServer::Impl::Serve(const httplib::Request& req, httplib::Response& res) {
    ReceivedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    // The query is parsed from the raw target, where the pairs are still encoded and in the order
    // they were sent.
    auto q = req.target.find('?');
    if (q != std::string::npos) rec.query = ParsePairs(std::string_view(req.target).substr(q + 1));
    for (auto& [name, value] : req.headers) {
        // httplib adds the peer's addresses as pseudo headers; they were not sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        rec.headers.emplace_back(name, value);
    }
    rec.body = req.body;
    // Tests only the start of the value, so "application/x-www-form-urlencoded; charset=UTF-8"
    // also counts as a form. For other types form stays empty and body alone holds the data.
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        rec.form = ParsePairs(req.body);

    Handler handler;
    {
        std::lock_guard lock(mutex);
        // HEAD is answered by the GET handler, while the record keeps "HEAD" as its method. A
        // handler registered under "HEAD" is therefore never looked up.
        auto it = handlers.find({rec.method == "HEAD" ? "GET" : rec.method, rec.path});
        // The handler is copied so that it can run after the lock is released. It may then call
        // Handle or Requests itself without deadlock, and a slow one does not hold up other
        // requests.
        if (it != handlers.end()) handler = it->second;
        // Stored before the handler runs and before any delay, so a test that has received the
        // answer, or is still waiting for it, can already find the request.
        requests.push_back(rec);
    }
    changed.notify_all();

    Reply reply;
    if (!handler) {
        reply = Reply::Status(404, "Not Found");
    } else {
        try {
            // An exception must not leave this function as a lost answer; its text goes into a 500
            // body where the test can read it.
            reply = handler(rec);
        } catch (const std::exception& e) {
            reply = Reply::Status(500, std::string("handler threw: ") + e.what());
        }
    }
    Send(reply, res);
}

void HttpServer::Impl::Send(const Reply& reply, httplib::Response& res) {
    if (!Sleep(reply.delaySeconds)) {
        res.status = 503;
        return;
    }
    res.status = reply.status;
    for (auto& [name, value] : reply.headers) res.set_header(name, value);

    // Without pacing or chunked encoding the body is set whole below, and httplib works out its
    // length.
    bool paced = reply.chunkBytes > 0 || reply.stallAfterBytes != static_cast<size_t>(-1);
    if (!paced && !reply.chunkedEncoding) {
        res.set_content(reply.body, reply.contentType);
        return;
    }

    // One piece per call: the first stallAfterBytes bytes, a stall, then the rest; pieces of chunkBytes
    // with a pause between them.
    struct Pacing {
        Reply reply;
        bool stalled = false;
    };
    // httplib calls the provider after Send has returned, when the caller's reply is gone, so the
    // provider owns a copy. It is shared because the lambdas get copied, and all copies must see
    // the same stalled flag.
    auto pacing = std::make_shared<Pacing>(Pacing{reply});
    auto writePiece = [this, pacing](size_t offset, httplib::DataSink& sink) {
        const Reply& r = pacing->reply;
        bool justStalled = false;
        // Take 2500 bytes with Drip(1000, 0.1) and StallAfter(1500, 5). Offset 0 sends 1000,
        // offset 1000 pauses and sends the 500 left before the limit, offset 1500 stalls for 5 s
        // and sends the last 1000.
        if (!pacing->stalled && offset >= r.stallAfterBytes) {
            pacing->stalled = true;
            justStalled = true;
            if (!Sleep(r.stallSeconds)) return false;
        }
        // There is no pause before the first piece, and a stall takes the place of the pause.
        // Returning false makes httplib drop the connection, which ends the body early when the
        // server stops.
        if (offset > 0 && !justStalled && !Sleep(r.chunkPauseSeconds)) return false;
        size_t n = r.body.size() - offset;
        if (r.chunkBytes > 0) n = std::min(n, r.chunkBytes);
        // Not yet stalled means offset is below the limit, so the subtraction cannot wrap and
        // leaves at least one byte.
        if (!pacing->stalled) n = std::min(n, r.stallAfterBytes - offset);
        return sink.write(r.body.data() + offset, n);
    };

    if (reply.chunkedEncoding) {
        res.set_chunked_content_provider(reply.contentType, [pacing, writePiece](size_t offset, httplib::DataSink& sink) {
            // No length was announced, so done() is what ends the body. This test comes before
            // writePiece, so a stall limit at or past the body's size has no effect here.
            if (offset >= pacing->reply.body.size()) {
                sink.done();
                return true;
            }
            return writePiece(offset, sink);
        });
    } else {
        res.set_content_provider(reply.body.size(), reply.contentType,
                                 [writePiece](size_t offset, size_t, httplib::DataSink& sink) {
                                     return writePiece(offset, sink);
                                 });
    }
}

HttpServer::HttpServer(Scheme scheme) : impl_(std::make_unique<Impl>(scheme == Scheme::Https)) {
    // The lambdas hold the Impl pointer, not this. Impl lives on the heap, and the destructor
    // joins the thread before it goes.
    auto* impl = impl_.get();
    auto serve = [impl](const httplib::Request& req, httplib::Response& res) { impl->Serve(req, res); };
    // One catch-all route per method; the choice by path is made in Serve, so handlers can be
    // added while the server runs.
    impl->server.Get(".*", serve);
    impl->server.Post(".*", serve);
    impl->server.Put(".*", serve);
    impl->server.Delete(".*", serve);
    impl->server.Patch(".*", serve);
    // A delayed or stalled reply keeps its worker busy for the whole wait, so several workers are
    // needed for other requests to be answered meanwhile.
    impl->server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts, so impl_ can be destroyed without a join.
    if (impl->port <= 0) throw std::runtime_error("HttpServer: could not bind 127.0.0.1");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // stop() only works on a running server; wait for the accept loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!impl->server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpServer::~HttpServer() {
    {
        // The flag is set under the lock so that a worker between testing it and going to sleep
        // cannot miss the notification and sleep its full time. Waking the workers first also lets
        // the join below finish soon.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int HttpServer::Port() const { return impl_->port; }

std::string HttpServer::Url(std::string_view path) const {
    return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) +
           std::string(path);
}

// Makes the certificate if needed, so it can be called before the first Https server exists.
std::string HttpServer::CaFile() { return Certificate().certFile; }

void HttpServer::Handle(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    // A request that has already copied the old handler still finishes with it; the next lookup
    // gets the new one.
    impl_->handlers[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpServer::Get(std::string path, Reply reply) {
    // The lambda returns a fresh copy for each request, so one Reply can answer many times.
    Get(std::move(path), [reply](const ReceivedRequest&) { return reply; });
}

void HttpServer::Post(std::string path, Reply reply) {
    Post(std::move(path), [reply](const ReceivedRequest&) { return reply; });
}

std::vector<ReceivedRequest> HttpServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, since workers may append as soon as the lock is released.
    return impl_->requests;
}

size_t HttpServer::RequestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.size();
}

ReceivedRequest HttpServer::LastRequest() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.empty() ? ReceivedRequest{} : impl_->requests.back();
}

void HttpServer::ClearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}

bool HttpServer::WaitForRequests(size_t count, double timeoutSeconds) const {
    std::unique_lock lock(impl_->mutex);
    // Counts the records held now, so requests removed by ClearRequests no longer count. The
    // predicate is tested before waiting, so enough earlier requests give true at once.
    return impl_->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [this, count] { return impl_->requests.size() >= count; });
}

std::string HttpServer::RefusedUrl(std::string_view path) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("HttpServer: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads back which one it was, in
    // network byte order.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("HttpServer: could not bind a probe socket");
    }
    int port = ntohs(addr.sin_port);
    ::close(fd);  // never listened on, now closed: a connect is refused
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace testsupport
