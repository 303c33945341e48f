/*
 * Answers signed POST calls and plain GET pages over a loopback HTTP server and records what
 * arrives, so that tests can inspect it. A POST has its signature recomputed from the form fields,
 * is recorded whether or not that matches, and reaches the registered handler only when it does.
 * The record is shared between the server's threads and the test, so it is read and written under
 * one mutex, and a condition variable wakes a test waiting for calls.
 */
#include "tests/support/FakeMakerServer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

// Held by shared_ptr and captured by the registered handlers, so they depend on this record and
// not on the FakeMakerServer object. The mutex guards calls.
struct FakeMakerServer::State {
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<MakerCall> calls;
};

namespace {

// Two lower-case hex digits per byte, high half first, so the 16-byte MD5 gives 32 characters. The
// comparison with the sent hash is exact, so upper-case digits would not match.
std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The servers order names as text is ordered for people: letters regardless of case (digits before
// letters), lower case first between names that differ only in case.
bool ServerNameOrder(const std::string& a, const std::string& b) {
    // Separate ranges keep the groups apart: other ASCII characters stay below 128, digits take
    // 200 to 209, letters 300 to 325, and the remaining bytes start at 1128. Thus '_' (95) sorts
    // before '7' (207), and 'b' and 'B' are both 301.
    auto weight = [](unsigned char c) {
        if (std::isdigit(c)) return 200 + (c - '0');
        if (std::isalpha(c)) return 300 + (std::tolower(c) - 'a');
        return c < 0x80 ? int(c) : 1000 + c;
    };
    std::vector<int> wa, wb;
    for (unsigned char c : a) wa.push_back(weight(c));
    for (unsigned char c : b) wb.push_back(weight(c));
    // Vectors compare element by element and a prefix comes first, so "id" sorts before "id2".
    if (wa != wb) return wa < wb;
    // Equal weights mean equal lengths, so b[i] is in range here.
    for (size_t i = 0; i < a.size(); ++i) {
        bool la = std::islower(static_cast<unsigned char>(a[i])),
             lb = std::islower(static_cast<unsigned char>(b[i]));
        // The first difference in case decides: "userid" comes before "userId".
        if (la != lb) return la;
    }
    return a < b;
}

// Gives the first match when a name is repeated, or null when there is none. The pointer refers
// into the list and lasts only as long as the list is unchanged.
const std::string* Find(const std::vector<NameValue>& list, std::string_view name) {
    for (auto& [n, v] : list)
        if (n == name) return &v;
    return nullptr;
}

}  // namespace

MakerKeys MakerKeys::Test() {
    return {"test-public-key", "k1-test", "k2-test", "k3-test"};
}

// A missing field and an empty one both give an empty string; HasField tells them apart.
std::string MakerCall::Field(std::string_view name) const {
    auto* v = Find(fields, name);
    return v ? *v : std::string();
}
bool MakerCall::HasField(std::string_view name) const {
    return Find(fields, name) != nullptr;
}
std::vector<std::string> MakerCall::FieldNames() const {
    std::vector<std::string> names;
    for (auto& f : fields) names.push_back(f.first);
    return names;
}

FakeMakerServer::FakeMakerServer(MakerKeys keys)
    : keys_(std::move(keys)), state_(std::make_shared<State>()) {}
// http_ is declared last, so it is destroyed first, while the keys and the record still exist.
FakeMakerServer::~FakeMakerServer() = default;

// The query is cut before the slash is added, so "x.php?format=unixstamp" becomes "/x.php" and an
// empty path becomes "/".
std::string FakeMakerServer::PathOf(std::string_view path) {
    auto q = path.find('?');
    if (q != std::string_view::npos) path = path.substr(0, q);
    std::string out(path);
    if (out.empty() || out.front() != '/') out.insert(out.begin(), '/');
    return out;
}

// Only values are hashed, with no names or separators: b=2 and a=1 with key "k" hash the text
// "12k".
std::string FakeMakerServer::ExpectedHash(const std::vector<NameValue>& fields,
                                          const std::string& privateKey) {
    std::vector<NameValue> signedFields;
    for (auto& f : fields)
        if (f.first != "hash") signedFields.push_back(f);
    // A stable sort keeps fields of the same name in arrival order, which makes the joined text
    // well defined.
    std::stable_sort(signedFields.begin(), signedFields.end(), [](const NameValue& x, const NameValue& y) {
        return ServerNameOrder(x.first, y.first);
    });
    std::string joined;
    for (auto& f : signedFields) joined += f.second;
    return Md5Hex(joined + privateKey);
}

// The ordered JSON type keeps the members in the order written here.
Reply FakeMakerServer::Result(Json result, int64_t timestamp) {
    Json envelope = {{"status", "ok"}, {"result", std::move(result)}, {"timestamp", timestamp}};
    return Reply::Json(envelope.dump());
}

Reply FakeMakerServer::Error(std::string code, std::string message, std::string details) {
    Json envelope = {
        {"error",
         {{"code", std::move(code)}, {"message", std::move(message)}, {"details", std::move(details)}}}};
    return Reply::Json(envelope.dump());
}

Reply FakeMakerServer::Raw(std::string body, int status) {
    Reply r = Reply::Ok(std::move(body));
    r.status = status;
    return r;
}

// The handler captures copies of the keys and the shared state rather than this object, and is
// registered under the normalised path.
void FakeMakerServer::OnCall(std::string_view path, Handler handler) {
    auto state = state_;
    MakerKeys keys = keys_;
    std::string key = PathOf(path);
    http_.Post(key, [state, keys, handler = std::move(handler)](const ReceivedRequest& request) {
        MakerCall call;
        call.path = request.path;
        call.fields = request.form;
        call.query = request.query;
        call.request = request;
        const std::string* publicKey = Find(request.form, "publicKey");
        const std::string* hash = Find(request.form, "hash");
        // Both pointers are tested before they are read, so a call lacking either field is just
        // invalid.
        call.signatureValid = publicKey && hash && *publicKey == keys.publicKey &&
                              *hash == ExpectedHash(request.form, keys.PrivateKey());
        {
            // The lock covers only the append. The handler runs after it is released and may
            // therefore query the recorded calls without deadlock.
            std::lock_guard lock(state->mutex);
            state->calls.push_back(call);
        }
        state->arrived.notify_all();
        // A rejected call is already recorded and counts in CallCount. A missing hash with the
        // right public key is reported as "Bad hash".
        if (!call.signatureValid)
            return Error(BAD_SIGNATURE_CODE,
                         !publicKey || *publicKey != keys.publicKey ? "Unknown public key" : "Bad hash", "");
        return handler(call);
    });
}

// Goes through the other overload, so the signature is still checked before the fixed reply is
// given.
void FakeMakerServer::OnCall(std::string_view path, Reply reply) {
    OnCall(path, [reply](const MakerCall&) { return reply; });
}

// Pages share the record with signed calls, but their fields stay empty and signatureValid stays
// false.
void FakeMakerServer::OnPage(std::string_view path, Handler handler) {
    auto state = state_;
    http_.Get(PathOf(path), [state, handler = std::move(handler)](const ReceivedRequest& request) {
        MakerCall call;
        call.path = request.path;
        call.query = request.query;
        call.request = request;
        {
            std::lock_guard lock(state->mutex);
            state->calls.push_back(call);
        }
        state->arrived.notify_all();
        return handler(call);
    });
}

std::string FakeMakerServer::BaseUrl() const {
    return http_.Url("/");
}

// Unlike PathOf, this keeps the query, since the result is an address to request.
std::string FakeMakerServer::Url(std::string_view path) const {
    std::string p(path);
    if (p.empty() || p.front() != '/') p.insert(p.begin(), '/');
    return http_.Url(p);
}

// Returns a copy made under the lock, so the caller can read it while more calls arrive.
std::vector<MakerCall> FakeMakerServer::Calls() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls;
}

std::vector<MakerCall> FakeMakerServer::Calls(std::string_view path) const {
    std::string key = PathOf(path);
    std::vector<MakerCall> out;
    std::lock_guard lock(state_->mutex);
    for (auto& c : state_->calls)
        if (c.path == key) out.push_back(c);
    return out;
}

size_t FakeMakerServer::CallCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls.size();
}

// Calls(path) takes the lock itself; locking here as well would deadlock, as the mutex is not
// recursive.
size_t FakeMakerServer::CallCount(std::string_view path) const {
    return Calls(path).size();
}

MakerCall FakeMakerServer::LastCall() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls.empty() ? MakerCall{} : state_->calls.back();
}

void FakeMakerServer::ClearCalls() {
    std::lock_guard lock(state_->mutex);
    state_->calls.clear();
}

// The count is the total since the last ClearCalls, so calls that arrived before the wait are
// included. The condition is rechecked at each wake-up, and the result is false if the time runs
// out first.
bool FakeMakerServer::WaitForCalls(size_t count, double timeoutSeconds) const {
    std::unique_lock lock(state_->mutex);
    return state_->arrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                    [&] { return state_->calls.size() >= count; });
}

}  // namespace testsupport
