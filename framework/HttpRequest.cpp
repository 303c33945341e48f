/*
 * Signs a set of form fields and posts them as a task hosted on the framework root. Request checks
 * the address, puts the public key and the hash at the end of the fields and hands them to
 * SendForm, which waits for the reply and calls back. GetHash supplies the signature, with
 * NameLess fixing the order in which the values are joined. A refused address, a missing host or a
 * refused task goes through AnswerLater, so the callback gets these failures in the same form as a
 * transport error.
 */
#include "framework/HttpRequest.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/Crypto.h"
#include "framework/GlobalContext.h"
#include "framework/VtDebug.h"
#include "platform/engine/Component.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Routine.h"
#include "platform/engine/WebRequest.h"

namespace Vantor {
namespace {

std::optional<double>& TimeoutOverride() {
    static std::optional<double> value;
    // The static initialiser registers the reset hook on the first call only; the hook then clears
    // the override through this same function.
    static bool registered = [] {
        engine::RegisterReset([] { TimeoutOverride().reset(); });
        return true;
    }();
    (void)registered;
    return value;
}

// Primary weight of one byte: other characters first (by code), then digits, then letters without case.
int PrimaryWeight(unsigned char c) {
    // The bands do not overlap, so '_' (95) sorts before '0' (200) and '9' (209) before 'a' (300),
    // while 'a' and 'A' tie.
    if (c >= '0' && c <= '9') return 200 + (c - '0');
    if (c >= 'a' && c <= 'z') return 300 + (c - 'a');
    if (c >= 'A' && c <= 'Z') return 300 + (c - 'A');
    if (c >= 0x80) return 1000 + c;
    return c;
}

bool IsUpper(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}

// Answers a request that never went out, at the next frame.
void AnswerLater(const HttpRequest::HttpResponseCallback& callback, const std::string& error) {
    VtDebug::LogError(HttpRequest::TAG, error);
    // The closure holds copies because the caller's callback and text may be gone by the next
    // frame.
    if (callback) engine::MainThread::Post([callback, error] { callback(false, std::string(), "0:" + error); });
}

// The parameters are taken by value because the coroutine outlives the call that started it.
engine::Routine SendForm(std::string api, OrderedFields fields, HttpRequest::HttpResponseCallback callback,
                         size_t maxReplyBytes) {
    auto request = engine::WebRequest::PostForm(api, fields.Items());
    request->SetTimeout(HttpRequest::TimeoutSeconds());
    request->SetMaxBytes(maxReplyBytes);
    request->Send();
    co_await request;

    // Text and error are copied out first, so the request can be released before the callback
    // runs. The reply text is passed on for a failure too.
    std::string result = request->Text();
    std::string error;
    if (!request->Succeeded()) error = std::to_string(request->StatusCode()) + ":" + request->Error();
    request.reset();
    if (callback) callback(error.empty(), result, error);
}

}  // namespace

// Compares by weight, then length, then case: "app_id" comes before "appId" ('_' 95 against 'I'
// 308), and "id" before "ID".
bool HttpRequest::NameLess(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int wa = PrimaryWeight(static_cast<unsigned char>(a[i]));
        int wb = PrimaryWeight(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    for (size_t i = 0; i < n; ++i) {
        bool ua = IsUpper(static_cast<unsigned char>(a[i]));
        bool ub = IsUpper(static_cast<unsigned char>(b[i]));
        if (ua != ub) return !ua;
    }
    // Only identical names get this far, since weights differ for all bytes except the two cases
    // of a letter.
    return a < b;
}

// Only values enter the hash, not names: b=2 and a=1 with key "k" hash the text "12k". The sort
// works on pointers, so the caller's field order stays as it is.
std::string HttpRequest::GetHash(const OrderedFields& fields, const std::string& privateKey) {
    std::vector<const OrderedFields::Field*> sorted;
    sorted.reserve(fields.Size());
    for (const auto& f : fields) sorted.push_back(&f);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const OrderedFields::Field* x, const OrderedFields::Field* y) {
                         return NameLess(x->first, y->first);
                     });
    std::string joined;
    for (const auto* f : sorted) joined += f->second;
    joined += privateKey;
    return Crypto::Md5Hex(joined);
}

std::string HttpRequest::GetFullUrl(const std::string& api, const OrderedFields& fields) {
    std::string url = api + "?";
    for (const auto& [name, value] : fields) url += name + "=" + value + "&";
    return url;
}

engine::Component* HttpRequest::Host() {
    return GlobalContext::Instance();
}

double HttpRequest::TimeoutSeconds() {
    return TimeoutOverride().value_or(static_cast<double>(REQUEST_TIME_OUT));
}

void HttpRequest::SetTimeoutOverride(std::optional<double> seconds) {
    TimeoutOverride() = seconds;
}

void HttpRequest::Request(const std::string& api, OrderedFields fields, const PlatformData& platform,
                          HttpResponseCallback callback, size_t maxReplyBytes) {
    if (!engine::WebRequest::IsSecureAddress(api)) {
        AnswerLater(callback, engine::WebRequest::InsecureAddressError(api));
        return;
    }
    // Both names are cleared first so that the public key lands last and no caller's "hash" value
    // gets into the signature.
    fields.Remove(HASH_FIELD);
    fields.Remove(PUBLIC_KEY_FIELD);
    fields.Set(PUBLIC_KEY_FIELD, platform.publicKey);
    std::string privateKey = platform.privateKey1 + platform.privateKey2 + platform.privateKey3;
    std::string hash = GetHash(fields, privateKey);
    if (hash.empty()) {
        VtDebug::LogError(TAG, "Empty hash");
        return;
    }
    // Set only after GetHash has run, because the hash cannot cover itself.
    fields.Set(HASH_FIELD, hash);

    static const std::string NO_ROOT = "No root object to send requests";
    engine::Component* host = Host();
    if (!host || !host->GetGameObject().ActiveInHierarchy()) {
        AnswerLater(callback, NO_ROOT);
        return;
    }
    // The root may still refuse the task (being destroyed): the caller hears of it all the same.
    if (host->StartCoroutine(SendForm(api, std::move(fields), callback, maxReplyBytes)) == 0)
        AnswerLater(callback, NO_ROOT);
}

}  // namespace Vantor
