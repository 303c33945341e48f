#pragma once
// A loopback HTTP server for tests: 127.0.0.1 on a port the OS picks, its own threads, started by the
// constructor and stopped by the destructor. Handlers are looked up by method and exact path (the
// query is not part of the path); every request that arrives is recorded, also unhandled ones
// (answered 404).
//
//   testsupport::HttpServer server;
//   server.Post("/api/login", [](const testsupport::ReceivedRequest& r) {
//       return testsupport::Reply::Json(R"({"status":"ok"})");
//   });
//   server.Get("/song.mid", testsupport::Reply::Ok(bytes).Drip(4096, 0.01));   // slow, steady body
//   server.Get("/hang", testsupport::Reply::Ok("late").Delay(5));              // answers after 5 s
//   server.Get("/stall", testsupport::Reply::Ok(big).StallAfter(1000, 5));     // stops mid-body
//   auto url = server.Url("/api/login");
//   ... server.LastRequest().Field("name") ...
//
// Handlers run on the server's threads. Delays and stalls end early when the server is destroyed,
// so a test never waits for them.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using NameValue = std::pair<std::string, std::string>;

// One request as the server received it.
struct ReceivedRequest {
    std::string method;
    std::string path;                 // without the query
    std::vector<NameValue> query;     // decoded, in arrival order
    std::vector<NameValue> headers;   // as received
    std::vector<NameValue> form;      // decoded application/x-www-form-urlencoded body, in order
    std::string body;                 // raw body

    // First value of that name, or empty. Header names compare case-insensitively.
    std::string Field(std::string_view name) const;
    bool HasField(std::string_view name) const;
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    std::string Query(std::string_view name) const;
    std::vector<std::string> FieldNames() const;
};

// What a handler answers. The builders return *this, so they chain.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::vector<NameValue> headers;
    double delaySeconds = 0;               // wait before sending anything
    size_t chunkBytes = 0;                 // send the body in pieces of this size (0: in one go)
    double chunkPauseSeconds = 0;          // pause between pieces
    size_t stallAfterBytes = static_cast<size_t>(-1);  // after this many body bytes...
    double stallSeconds = 0;               // ...send nothing for this long, connection open
    bool chunkedEncoding = false;          // no Content-Length (Transfer-Encoding: chunked)

    static Reply Ok(std::string body, std::string contentType = "text/plain");
    static Reply Json(std::string json, int status = 200);
    static Reply Status(int status, std::string body = "");

    Reply& Delay(double seconds);
    Reply& Drip(size_t bytesPerPiece, double pauseSeconds);
    Reply& StallAfter(size_t bytes, double seconds);
    Reply& Chunked();
    Reply& WithHeader(std::string name, std::string value);
    Reply& WithStatus(int code);
};

class HttpServer {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    enum class Scheme { Http, Https };

    // Https serves TLS on 127.0.0.1 with a self-signed certificate (CaFile()), which the client must be
    // told to trust (engine::WebRequest::SetCaFileOverride).
    explicit HttpServer(Scheme scheme = Scheme::Http);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:<port><path>" ("https://..." for an Https server)
    std::string Url(std::string_view path) const;
    // The certificate of every Https server of this process (PEM).
    static std::string CaFile();

    // Registers (or replaces) the answer for one method and path. Safe while requests arrive.
    void Handle(std::string method, std::string path, Handler handler);
    void Get(std::string path, Handler handler) { Handle("GET", std::move(path), std::move(handler)); }
    void Post(std::string path, Handler handler) { Handle("POST", std::move(path), std::move(handler)); }
    void Get(std::string path, Reply reply);
    void Post(std::string path, Reply reply);

    // Every request received so far, oldest first.
    std::vector<ReceivedRequest> Requests() const;
    size_t RequestCount() const;
    // The newest request; an empty record (method "") when none arrived.
    ReceivedRequest LastRequest() const;
    void ClearRequests();
    // Blocks until at least `count` requests arrived or the time is up; true when they did.
    bool WaitForRequests(size_t count, double timeoutSeconds) const;

    // A URL on 127.0.0.1 whose port has nothing listening (bound, then closed): connections are refused.
    static std::string RefusedUrl(std::string_view path = "/");

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
