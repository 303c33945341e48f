// Arbitrary texts through the readers of outside bytes in the framework's server layer: the reply
// envelope parser, the CSV line splitter, Base64 and the string cipher. None may fail its caller; a text
// that enciphers must decipher back to itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/AES.h"
#include "framework/Crypto.h"
#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/ResultParser.h"
#include "framework/StringApi.h"
#include "platform/engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        // Above every level: the parsers' error lines would only slow the run down.
        engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(3));
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->stringCipherKey = "0123456789abcdefghijklmnopqrstuv";
        Vantor::GlobalContext::SetEnvironment(env);
        return true;
    }();
    (void)ready;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    auto result = Vantor::ResultParser::ParseResult(true, text, "");
    if (result.isSuccess && result.requestResult != text) __builtin_trap();
    auto dict = Vantor::ResultParser::ParseDictionary(text);
    if (dict && !dict->is_object()) __builtin_trap();
    for (const auto& item : Vantor::ResultParser::ParseDictionaryList(text))
        if (item && !item->is_object()) __builtin_trap();

    size_t total = 0;
    for (const auto& field : Vantor::StringApi::SplitCsvLine(text)) total += field.size();
    if (total > size) __builtin_trap();

    try {
        (void)Vantor::Crypto::Base64Decode(text);
    } catch (const Vantor::CryptoError&) {
    }
    (void)Vantor::AES::Decrypt(text);
    if (Vantor::Crypto::IsUtf8(text) && Vantor::AES::Decrypt(Vantor::AES::Encrypt(text)) != text)
        __builtin_trap();
    return 0;
}
