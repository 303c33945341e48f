#pragma once
// A fake of the maker's servers on the loopback HttpServer. Every POST to a registered endpoint is checked
// as the servers check it: "publicKey" must be the app's public key and "hash" the MD5 of all other field
// values in sorted name order followed by the three private-key parts. A request that fails the check is
// answered with the error envelope {"error":{"code":"INVALID_SIGNATURE",...}} (status 200, as the servers
// do) and its handler does not run.
//
//   testsupport::FakeMakerServer server;                       // the test keys
//   server.OnCall("vantorPlatform2/getCountryWithIP.php", [](const testsupport::MakerCall& call) {
//       return testsupport::FakeMakerServer::Result({{"countryCode", "US"}});
//   });
//   std::string url = server.Url("vantorPlatform2/getCountryWithIP.php");   // or BaseUrl() + path
//   ... server.LastCall().Field("udid"), server.CallCount("vantorPlatform2/getCountryWithIP.php") ...
//
// Paths are given without the server's address, with or without the leading "/"; a query in a path
// ("x.php?format=unixstamp") is not part of the match, and the call records it. Handlers run on the
// server's threads: they must only touch what they capture by value or guard themselves.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/HttpServer.h"

namespace testsupport {

// The keys an app shares with the maker's servers.
struct MakerKeys {
    std::string publicKey;
    std::string privateKey1;
    std::string privateKey2;
    std::string privateKey3;

    std::string PrivateKey() const { return privateKey1 + privateKey2 + privateKey3; }
    // Fixed test keys.
    static MakerKeys Test();
};

// One call as the fake received it.
struct MakerCall {
    std::string path;               // with the leading "/", without the query
    std::vector<NameValue> fields;  // the form fields in arrival order, "publicKey" and "hash" included
    std::vector<NameValue> query;
    bool signatureValid = false;
    ReceivedRequest request;

    std::string Field(std::string_view name) const;
    bool HasField(std::string_view name) const;
    std::vector<std::string> FieldNames() const;
};

class FakeMakerServer {
public:
    using Handler = std::function<Reply(const MakerCall&)>;
    using Json = nlohmann::ordered_json;

    static constexpr const char* BAD_SIGNATURE_CODE = "INVALID_SIGNATURE";
    static constexpr int64_t DEFAULT_TIMESTAMP = 1700000000;

    explicit FakeMakerServer(MakerKeys keys = MakerKeys::Test());
    ~FakeMakerServer();
    FakeMakerServer(const FakeMakerServer&) = delete;
    FakeMakerServer& operator=(const FakeMakerServer&) = delete;

    // --- Answers ---
    // {"status":"ok","result":result,"timestamp":timestamp}
    static Reply Result(Json result, int64_t timestamp = DEFAULT_TIMESTAMP);
    // {"error":{"code":code,"message":message,"details":details}}
    static Reply Error(std::string code, std::string message, std::string details = "");
    // Any text, as it stands (plain-text endpoints, damaged replies).
    static Reply Raw(std::string body, int status = 200);

    // --- Endpoints ---
    // A signed POST endpoint. Replaces an earlier handler of the path.
    void OnCall(std::string_view path, Handler handler);
    void OnCall(std::string_view path, Reply reply);
    // An unsigned GET page (query keys only, no signature check).
    void OnPage(std::string_view path, Handler handler);

    // --- Addresses ---
    // "http://127.0.0.1:<port>/": the web-service base address (paths follow it).
    std::string BaseUrl() const;
    std::string Url(std::string_view path) const;

    // --- Calls received (registered endpoints only; HttpServer records everything) ---
    std::vector<MakerCall> Calls() const;
    std::vector<MakerCall> Calls(std::string_view path) const;
    size_t CallCount() const;
    size_t CallCount(std::string_view path) const;
    // The newest call; an empty record when none arrived.
    MakerCall LastCall() const;
    void ClearCalls();
    // Blocks until `count` calls arrived or the time is up.
    bool WaitForCalls(size_t count, double timeoutSeconds) const;

    const MakerKeys& Keys() const { return keys_; }
    HttpServer& Http() { return http_; }

    // The signature the servers expect for these fields (a "hash" field among them is left out).
    static std::string ExpectedHash(const std::vector<NameValue>& fields, const std::string& privateKey);
    // Normalises a path: a leading "/" and no query.
    static std::string PathOf(std::string_view path);

private:
    struct State;
    MakerKeys keys_;
    std::shared_ptr<State> state_;
    HttpServer http_;
};

}  // namespace testsupport
