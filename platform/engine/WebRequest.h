#pragma once
// Web requests: GET and form POST over libcurl's multi interface, pumped once per frame on the main
// thread (FramePhase::EarlyUpdate). No transfer ever blocks a frame and no thread of ours is used.
//
//   auto req = engine::WebRequest::PostForm(url, {{"name", "Ann"}, {"score", "12"}});
//   req->SetTimeout(30);
//   req->OnComplete([](engine::WebRequest& r) { ... r.Succeeded(), r.Text(), r.Error() ... });
//   req->Send();                          // nothing moves until Send()
//   co_await *req;                        // in a routine: waits until IsDone()
//
// Contract:
// - Main thread only. Create, configure, then Send(); the transfer starts at the next pump.
// - A sent request is kept alive by the engine until it completes, so a caller may drop its pointer:
//   the request still finishes (its time-out applies) and its completion callback still runs.
// - Completion (IsDone() turning true, then the callback) is only ever seen inside a pump, never
//   inside Send(), also for a request that fails at once (bad address, unsupported scheme).
// - Abort() and ResetWorld() end requests without running their callbacks.
// - TLS certificates and host names are always verified (libcurl's defaults, never turned off).
// - Schemes: http and https; file as well (local copies). Redirects are followed (http/https only),
//   and never from https to anything else: an https request stays https to the end.
// - SetMaxBytes caps the reply body; a longer reply (or one announcing more) ends the transfer as a
//   network error with TOO_LARGE_ERROR's text.
//
// Results, valid once IsDone():
// - Succeeded(): no transport error and a 2xx status (for file: no transport error).
// - IsNetworkError(): the transfer failed (refused, unresolved, malformed address, time-out, abort).
//   Error() is the transport's description, StatusCode() is 0 unless a reply had begun.
// - IsHttpError(): the transfer worked but the status is not 2xx. Error() is the reply's status line,
//   for example "HTTP/1.1 404 Not Found" ("HTTP 404" when the server sent none); Body() holds the
//   reply body all the same.
// - Otherwise Error() is empty.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    using Field = std::pair<std::string, std::string>;
    using Fields = std::vector<Field>;
    using Header = std::pair<std::string, std::string>;
    using Callback = std::function<void(WebRequest&)>;

    static constexpr const char* FORM_CONTENT_TYPE = "application/x-www-form-urlencoded";
    static constexpr const char* ABORTED_ERROR = "Request aborted";
    // Error() of a reply past SetMaxBytes: this text, then the limit and " bytes".
    static constexpr const char* TOO_LARGE_ERROR = "The reply is larger than ";
    static constexpr const char* INSECURE_REDIRECT_ERROR = "Refused a redirect to a scheme this request may not use";

    static std::shared_ptr<WebRequest> Get(std::string url);
    // Fields go out in the given order as "name=value&..." with application/x-www-form-urlencoded
    // escaping (see EncodeForm).
    static std::shared_ptr<WebRequest> PostForm(std::string url, const Fields& fields);
    // A POST of raw bytes with the given content type.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);

    // Whether an address may carry secrets or be trusted for outside bytes: an absolute https address
    // with a host, or plain http to a loopback host (localhost, 127.x.x.x, [::1]).
    static bool IsSecureAddress(std::string_view url);
    // The error text for an address IsSecureAddress refuses (its scheme and host only, no path or query).
    static std::string InsecureAddressError(std::string_view url);

    // Letters, digits and "-._~" stay; a space becomes '+'; every other byte becomes %XX (upper case).
    static std::string EncodeForm(const Fields& fields);

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    // --- Before Send() ---
    // Whole-request time-out in seconds (connecting included); 0 means none. Default none.
    void SetTimeout(double seconds);
    // Largest reply body accepted, in bytes; 0 means no limit. Default none.
    void SetMaxBytes(size_t bytes);
    // Adds a request header. A name or value holding CR, LF or NUL (or a name holding ':') is refused
    // with a warning, so outside text can never inject headers.
    void SetHeader(std::string name, std::string value);
    // Runs once on the main thread, inside a pump, when the request completes (not after Abort()).
    void OnComplete(Callback callback);

    // Starts the request. A second call, or a call after Abort(), does nothing.
    void Send();
    // Stops the transfer at once: IsDone() becomes true with IsNetworkError() and Error() ==
    // ABORTED_ERROR. The callback does not run. Nothing happens to a request already done.
    void Abort();

    // --- State ---
    const std::string& Url() const { return url_; }
    const std::string& Method() const { return method_; }
    double Timeout() const { return timeoutSeconds_; }
    size_t MaxBytes() const { return maxBytes_; }
    bool IsSent() const { return sent_; }
    bool IsDone() const { return done_; }
    bool IsAborted() const { return aborted_; }

    // --- Results (see the contract above) ---
    bool Succeeded() const;
    bool IsNetworkError() const { return done_ && transportFailed_; }
    bool IsHttpError() const;
    bool IsTimedOut() const { return done_ && timedOut_; }
    bool IsTooLarge() const { return done_ && tooLarge_; }
    long StatusCode() const { return statusCode_; }
    const std::string& Error() const { return error_; }
    const std::vector<uint8_t>& Body() const { return body_; }
    std::string Text() const { return std::string(body_.begin(), body_.end()); }
    // Headers of the final reply, in arrival order.
    const std::vector<Header>& ResponseHeaders() const { return responseHeaders_; }
    // The first header of that name (case-insensitive); empty when absent.
    std::string ResponseHeader(std::string_view name) const;

    // --- Progress, readable every frame ---
    size_t DownloadedBytes() const { return body_.size(); }
    // The announced body length, or -1 while unknown (no Content-Length yet, or chunked).
    int64_t ExpectedBytes() const { return expectedBytes_; }
    // Received share of the announced length, 0..1; 0 while the length is unknown; 1 once
    // succeeded. A chunked download reports 0 until done: watch DownloadedBytes() for stalls then.
    float DownloadProgress() const;

    // Requests sent and not yet complete.
    static size_t ActiveCount();
    // Advances every transfer and completes finished ones. The EarlyUpdate frame hook calls this.
    static void PumpAll();

    // Tests: an extra certificate authority file to trust (a loopback TLS server's own certificate);
    // undone by ResetWorld.
    static void SetCaFileOverride(std::optional<std::string> path);

private:
    struct Transfer;
    friend struct Transfer;

    WebRequest(std::string method, std::string url);
    void Detach();
    void Finish(int curlCode, const std::string& detail);
    void OnHeaderLine(std::string_view line);

    std::string method_;
    std::string url_;
    std::string requestBody_;
    std::vector<Header> requestHeaders_;
    double timeoutSeconds_ = 0;
    Callback callback_;

    bool sent_ = false;
    bool done_ = false;
    bool aborted_ = false;
    bool transportFailed_ = false;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    size_t maxBytes_ = 0;
    bool httpScheme_ = true;
    long statusCode_ = 0;
    int64_t expectedBytes_ = -1;
    std::string error_;
    std::string statusLine_;
    std::vector<uint8_t> body_;
    std::vector<Header> responseHeaders_;

    std::unique_ptr<Transfer> transfer_;  // the curl side while in flight
};

}  // namespace engine
