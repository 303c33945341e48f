/*
 * Runs web and file requests on libcurl's multi interface, a step per frame. Send prepares an easy
 * handle, adds it to the shared multi handle and puts the request in the active list. The
 * EarlyUpdate hook calls PumpAll, which lets curl write into the requests, calls Finish on the
 * completed ones and then runs their callbacks. Timeout, size limit and headers must be set before
 * Send; Abort ends a request without its callback.
 */
#include "platform/engine/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"

#ifndef KEYRUN_VERSION
#define KEYRUN_VERSION "0"
#endif

namespace engine {

// The curl side of one request in flight. Its callbacks run inside curl_multi_perform, on the main
// thread, and write straight into the request.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool inMulti = false;
    int setupError = CURLE_OK;  // a failure before the transfer could start; reported by the pump
    std::string setupDetail;
    // curl writes here while the easy handle is in use, so the buffer lives beside the handle; it
    // stays empty when curl has no detail to give.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The handle goes before the list, because curl does not copy the headers and the handle
        // points to them until it is cleaned up.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* req = static_cast<WebRequest*>(user);
        size_t n = size * count;
        // The room left is the limit minus what is stored, and std::min keeps that from going
        // below zero. With a limit of 100 and 80 bytes stored, 20 more pass and 21 end the
        // transfer. A limit of 0 means none.
        if (req->maxBytes_ > 0 && n > req->maxBytes_ - std::min(req->maxBytes_, req->body_.size())) {
            req->tooLarge_ = true;
            return 0;  // curl ends the transfer with a write error
        }
        req->body_.insert(req->body_.end(), data, data + n);
        return n;
    }
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        size_t n = size * count;
        static_cast<WebRequest*>(user)->OnHeaderLine(std::string_view(data, n));
        return n;
    }
    static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t, curl_off_t, curl_off_t) {
        auto* req = static_cast<WebRequest*>(user);
        // curl gives 0 while the size is unknown, which leaves expectedBytes_ as it was.
        if (dlTotal > 0) req->expectedBytes_ = dlTotal;
        // A reply that announces more than the limit is not worth receiving.
        if (req->maxBytes_ > 0 && dlTotal > 0 && static_cast<uint64_t>(dlTotal) > req->maxBytes_) {
            req->tooLarge_ = true;
            return 1;
        }
        return 0;
    }
};

namespace {

struct State {
    CURLM* multi = nullptr;  // created on first Send, dropped on reset (with its connection cache)
    // Shares ownership from Send until the pump or Abort takes the request out, so callers may
    // drop their own pointer meanwhile.
    std::vector<std::shared_ptr<WebRequest>> active;
    // Set while curl and Finish run, so that a nested PumpAll returns at once.
    bool pumping = false;
    bool hookRegistered = false;
    std::optional<std::string> caFile;  // tests only
};

void ResetState();

State& TheState() {
    static State* state = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Not deleted, so a request destroyed during program exit can still reach the state
        // through Detach.
        auto* s = new State();
        RegisterReset(ResetState);
        return s;
    }();
    return *state;
}

void ResetState() {
    auto& s = TheState();
    // Abort() takes each request out of the list; copy first so the loop sees every one.
    auto requests = s.active;
    for (auto& r : requests) r->Abort();
    s.active.clear();
    s.caFile.reset();
    if (s.multi) {
        // Comes after the aborts, which need this multi handle to take their easy handles out of
        // it.
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }
}

CURLM* Multi() {
    auto& s = TheState();
    // Made again by the first Send after a reset. Null when curl cannot create one, which Send
    // turns into a setup error.
    if (!s.multi) s.multi = curl_multi_init();
    return s.multi;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool HasControlBreak(std::string_view s) {
    // The explicit length of 3 makes the view include the null character, where a plain literal
    // would end before it.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The scheme and host of an absolute address as curl reads it (lower-case scheme; an IPv6 host in
// brackets); nothing when curl cannot read it as one.
struct SchemeHost {
    std::string scheme;
    std::string host;
};

std::optional<SchemeHost> ParseSchemeHost(std::string_view url) {
    // c_str() below would cut the address at an embedded null, and only the part before it would
    // be judged.
    if (url.empty() || url.find('\0') != std::string_view::npos) return std::nullopt;
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<SchemeHost> out;
    // Without flags curl guesses no scheme, so "example.com/a" fails here, as does a scheme it
    // does not know.
    if (curl_url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
            // A file: address has no host.
            if (curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK) host = nullptr;
            out = SchemeHost{scheme, host ? host : ""};
            std::transform(out->scheme.begin(), out->scheme.end(), out->scheme.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            std::transform(out->host.begin(), out->host.end(), out->host.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return out;
}

// 127.0.0.0/8 in dotted form, localhost, or the IPv6 loopback.
bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (host.substr(0, 4) != "127.") return false;
    int parts = 0;
    size_t at = 0;
    while (at <= host.size()) {
        size_t dot = host.find('.', at);
        std::string_view part = host.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
        // Length and digits are tested before stoi runs, so it gets one to three digits and cannot
        // throw.
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        at = dot + 1;
    }
    return parts == 4;
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() { Detach(); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // Held by a shared_ptr from the start, because Send calls shared_from_this.
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const Fields& fields) {
    return Post(std::move(url), EncodeForm(fields), FORM_CONTENT_TYPE);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto req = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    req->requestBody_ = std::move(body);
    req->SetHeader("Content-Type", std::move(contentType));
    return req;
}

bool WebRequest::IsSecureAddress(std::string_view url) {
    auto parsed = ParseSchemeHost(url);
    // A file: address parses but has no host, so it is not accepted here.
    if (!parsed || parsed->host.empty()) return false;
    if (parsed->scheme == "https") return true;
    return parsed->scheme == "http" && IsLoopbackHost(parsed->host);
}

std::string WebRequest::InsecureAddressError(std::string_view url) {
    // Only the scheme and host are shown, which keeps the path, query and any login out of the
    // message.
    auto parsed = ParseSchemeHost(url);
    std::string shown = parsed ? parsed->scheme + "://" + parsed->host
                               : (url.empty() ? std::string("an empty address") : std::string("a relative address"));
    return "Refused to send to " + shown + ": only https, or http to this device, is allowed";
}

std::string WebRequest::EncodeForm(const Fields& fields) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    auto escape = [&out](std::string_view text) {
        // Works byte by byte, so UTF-8 text gets one escape per byte: "é" becomes "%C3%A9", and "a
        // b&c" becomes "a+b%26c".
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += HEX[c >> 4];
                out += HEX[c & 0xF];
            }
        }
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += '&';
        escape(fields[i].first);
        out += '=';
        escape(fields[i].second);
    }
    return out;
}

void WebRequest::SetTimeout(double seconds) {
    if (sent_) {
        Log::Warning("WebRequest: SetTimeout after Send is ignored (" + url_ + ")");
        return;
    }
    // 0 stands for no timeout; NaN, infinity and negative values end there too.
    timeoutSeconds_ = (std::isfinite(seconds) && seconds > 0) ? seconds : 0;
}

void WebRequest::SetMaxBytes(size_t bytes) {
    if (sent_) {
        Log::Warning("WebRequest: SetMaxBytes after Send is ignored (" + url_ + ")");
        return;
    }
    maxBytes_ = bytes;
}

void WebRequest::SetCaFileOverride(std::optional<std::string> path) { TheState().caFile = std::move(path); }

void WebRequest::SetHeader(std::string name, std::string value) {
    if (sent_) {
        Log::Warning("WebRequest: SetHeader after Send is ignored (" + url_ + ")");
        return;
    }
    // A colon in the name would move the split between name and value, and a line break in either
    // could start another header.
    if (name.empty() || HasControlBreak(name) || name.find(':') != std::string::npos ||
        HasControlBreak(value)) {
        Log::Warning("WebRequest: refused a malformed request header for " + url_);
        return;
    }
    // Names match whatever their case, so setting "content-type" after Post replaces its value
    // instead of sending a second header.
    for (auto& h : requestHeaders_) {
        if (EqualsIgnoreCase(h.first, name)) {
            h.second = std::move(value);
            return;
        }
    }
    requestHeaders_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::OnComplete(Callback callback) { callback_ = std::move(callback); }

void WebRequest::Send() {
    // Abort sets both flags, so a request aborted before it was sent cannot be started afterwards.
    if (sent_ || done_) return;
    sent_ = true;
    auto& s = TheState();
    if (!s.hookRegistered) {
        s.hookRegistered = true;  // hooks outlive ResetWorld, so this is never reset
        FrameHooks::Register(FramePhase::EarlyUpdate, "WebRequest", [] { WebRequest::PumpAll(); });
    }

    transfer_ = std::make_unique<Transfer>();
    auto& t = *transfer_;
    CURLM* multi = Multi();
    t.easy = multi ? curl_easy_init() : nullptr;
    if (!t.easy) {
        // A setup failure is stored, not reported here. The request still joins the active list,
        // and the next pump finishes it like any other, so the callback does not run inside Send.
        t.setupError = CURLE_FAILED_INIT;
        t.setupDetail = "Could not start the request";
    } else {
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
        // curl hands this pointer back on completion, which is how PumpAll finds the request.
        curl_easy_setopt(e, CURLOPT_PRIVATE, this);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A redirect never leaves https: libcurl would send a POST's form again in the clear on 307/308.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                         StartsWithIgnoreCase(url_, "https:") ? "https" : "http,https");
        if (s.caFile) curl_easy_setopt(e, CURLOPT_CAINFO, s.caFile->c_str());
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "keyrun/" KEYRUN_VERSION);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
        // Progress calls are off by default; without this OnProgress would not run.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        if (timeoutSeconds_ > 0) {
            // Rounded up to whole milliseconds, because curl takes 0 as no limit: 0.0004 s becomes
            // 1 ms.
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(std::max(1.0, std::ceil(timeoutSeconds_ * 1000.0))));
        }
        if (method_ == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size is given so that a body with null characters is sent whole. curl keeps only
            // the pointer to the data, so requestBody_ must stay unchanged until the transfer
            // ends.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, requestBody_.data());
            // An empty Expect stops curl from asking for "100 Continue" and waiting for the answer
            // before it sends a larger body.
            t.headers = curl_slist_append(t.headers, "Expect:");
        }
        for (auto& [name, value] : requestHeaders_) {
            // "Name;" is curl's way of sending a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.headers = curl_slist_append(t.headers, line.c_str());
        }
        if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

        CURLMcode mc = curl_multi_add_handle(multi, e);
        if (mc == CURLM_OK) {
            t.inMulti = true;
        } else {
            t.setupError = CURLE_FAILED_INIT;
            t.setupDetail = curl_multi_strerror(mc);
        }
    }
    s.active.push_back(shared_from_this());
}

void WebRequest::Abort() {
    // A finished request keeps its result. One callback aborting another request that finished in
    // the same pump therefore does not cancel that one's callback.
    if (done_) return;
    std::shared_ptr<WebRequest> keep;  // the engine's reference, released when this function ends
    auto& s = TheState();
    auto it = std::find_if(s.active.begin(), s.active.end(), [this](auto& r) { return r.get() == this; });
    if (it != s.active.end()) {
        // Erasing alone could destroy this object in the middle of the function when nobody else
        // holds a reference.
        keep = std::move(*it);
        s.active.erase(it);
    }
    Detach();
    sent_ = true;
    done_ = true;
    aborted_ = true;
    transportFailed_ = true;
    error_ = ABORTED_ERROR;
    callback_ = nullptr;
}

void WebRequest::Detach() {
    if (!transfer_) return;
    // curl wants an easy handle out of the multi handle before its cleanup, which the reset below
    // performs. Removing it also stops a transfer still under way.
    if (transfer_->inMulti && TheState().multi) curl_multi_remove_handle(TheState().multi, transfer_->easy);
    transfer_.reset();
}

void WebRequest::OnHeaderLine(std::string_view line) {
    line = Trim(line);
    if (line.empty()) return;
    if (StartsWithIgnoreCase(line, "HTTP/")) {
        // A new reply begins (after a redirect or a 100 Continue): forget the previous one's headers.
        statusLine_ = std::string(line);
        responseHeaders_.clear();
        expectedBytes_ = -1;
        return;
    }
    // Only the first colon separates, so "Date: Mon 10:15:00" keeps "Mon 10:15:00" as its value.
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    responseHeaders_.emplace_back(std::string(Trim(line.substr(0, colon))),
                                  std::string(Trim(line.substr(colon + 1))));
}

void WebRequest::Finish(int curlCode, const std::string& detail) {
    // All that is needed from the easy handle is read now, because Detach frees it.
    if (transfer_ && transfer_->easy) {
        CURL* e = transfer_->easy;
        long code = 0;
        if (curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK) statusCode_ = code;
        const char* scheme = nullptr;
        if (curl_easy_getinfo(e, CURLINFO_SCHEME, &scheme) == CURLE_OK && scheme) {
            httpScheme_ = StartsWithIgnoreCase(scheme, "http");
        } else {
            // curl names no scheme when it got no connection, so the address decides, and whatever
            // is not file: counts as HTTP.
            httpScheme_ = !StartsWithIgnoreCase(url_, "file:");
        }
        curl_off_t length = -1;
        if (curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            expectedBytes_ = length;
    }
    Detach();
    done_ = true;
    // The order matters. Passing the size limit reaches us as a write or callback error, and a
    // refused redirect as an unsupported protocol after a 3xx status, so both must be recognised
    // before the general curl error.
    if (tooLarge_) {
        transportFailed_ = true;
        error_ = TOO_LARGE_ERROR + std::to_string(maxBytes_) + " bytes";
    } else if (curlCode == CURLE_UNSUPPORTED_PROTOCOL && statusCode_ >= 300 && statusCode_ <= 399) {
        transportFailed_ = true;
        error_ = INSECURE_REDIRECT_ERROR;
    } else if (curlCode != CURLE_OK) {
        transportFailed_ = true;
        timedOut_ = curlCode == CURLE_OPERATION_TIMEDOUT;
        error_ = !detail.empty() ? detail : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else if (httpScheme_ && (statusCode_ < 200 || statusCode_ > 299)) {
        // An HTTP error such as 404 is a complete reply: transportFailed_ stays false and the body
        // is kept, which is how IsHttpError tells it from a broken transfer.
        error_ = !statusLine_.empty() ? statusLine_ : "HTTP " + std::to_string(statusCode_);
    }
}

bool WebRequest::Succeeded() const {
    if (!done_ || transportFailed_) return false;
    // A file: transfer has no HTTP status, so ending without a curl error is enough.
    return !httpScheme_ || (statusCode_ >= 200 && statusCode_ <= 299);
}

bool WebRequest::IsHttpError() const {
    return done_ && !transportFailed_ && httpScheme_ && (statusCode_ < 200 || statusCode_ > 299);
}

std::string WebRequest::ResponseHeader(std::string_view name) const {
    // The first match wins when the reply repeats a header. An absent header and an empty one both
    // give an empty string.
    for (auto& h : responseHeaders_)
        if (EqualsIgnoreCase(h.first, name)) return h.second;
    return {};
}

float WebRequest::DownloadProgress() const {
    if (Succeeded()) return 1.0f;
    // An unknown size reads as 0 until success makes it 1; 256 of 1024 bytes give 0.25.
    if (expectedBytes_ <= 0) return 0.0f;
    return static_cast<float>(std::min(1.0, static_cast<double>(body_.size()) / static_cast<double>(expectedBytes_)));
}

size_t WebRequest::ActiveCount() { return TheState().active.size(); }

void WebRequest::PumpAll() {
    auto& s = TheState();
    if (s.active.empty() || s.pumping) return;
    s.pumping = true;

    // Completed requests, with their result, in the order curl reports them.
    struct Done {
        std::shared_ptr<WebRequest> request;
        int code;
        std::string detail;
    };
    std::vector<Done> finished;
    // Moves the list's reference into finished, which keeps the request alive until its callback
    // has run. A request no longer in the list is passed over.
    auto take = [&s, &finished](WebRequest* raw, int code, std::string detail) {
        auto it = std::find_if(s.active.begin(), s.active.end(), [raw](auto& r) { return r.get() == raw; });
        if (it == s.active.end()) return;
        finished.push_back({std::move(*it), code, std::move(detail)});
        s.active.erase(it);
    };

    std::vector<WebRequest*> failedEarly;
    for (auto& r : s.active)
        if (r->transfer_ && r->transfer_->setupError != CURLE_OK) failedEarly.push_back(r.get());
    // A separate pass, since take erases from the list that the loop above walks.
    for (auto* r : failedEarly) take(r, r->transfer_->setupError, r->transfer_->setupDetail);

    if (s.multi && !s.active.empty()) {
        int running = 0;
        // Does what is possible now without waiting for the network; the body, header and progress
        // callbacks run inside this call.
        CURLMcode mc = curl_multi_perform(s.multi, &running);
        if (mc != CURLM_OK) Log::Error(std::string("WebRequest: curl_multi_perform failed: ") + curl_multi_strerror(mc));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            WebRequest* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            if (!raw || !raw->transfer_) continue;
            // The error text is copied into a string here, because Finish frees the buffer before
            // it uses the text.
            take(raw, msg->data.result, raw->transfer_->errorBuffer);
        }
    }

    // Finish takes handles out of the multi handle, which would invalidate curl's messages, so it
    // waits until they have all been read.
    for (auto& f : finished) f.request->Finish(f.code, f.detail);
    s.pumping = false;

    // Callbacks last, once every result is in place: they may start or abort other requests.
    for (auto& f : finished) {
        // Moved out so that whatever the callback captured is released after the call. A callback
        // holding its own request would otherwise keep it alive for good.
        auto callback = std::move(f.request->callback_);
        f.request->callback_ = nullptr;
        if (!callback) continue;
        try {
            callback(*f.request);
        } catch (const std::exception& e) {
            Log::Error("Exception in web request callback (" + f.request->url_ + "): " + e.what());
        }
    }
}

}  // namespace engine
