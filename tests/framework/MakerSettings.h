#pragma once
// Settings whose current platform carries the fake maker server's keys, with the web services and the
// log server at the fake's address. Tests change what they need before installing them.
#include <memory>
#include <string>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "tests/support/FakeMakerServer.h"

namespace testsupport {

inline std::shared_ptr<Vantor::EnvironmentVariables> MakerSettings(const FakeMakerServer& server) {
    auto env = std::make_shared<Vantor::EnvironmentVariables>();
    auto keys = server.Keys();
    env->android.appName = "Keyrun";
    env->android.publicKey = keys.publicKey;
    env->android.privateKey1 = keys.privateKey1;
    env->android.privateKey2 = keys.privateKey2;
    env->android.privateKey3 = keys.privateKey3;
    env->webServiceUrl = server.BaseUrl();
    env->logServerUrl = server.BaseUrl();
    env->stringCipherKey = "0123456789abcdefghijklmnopqrstuv";  // stored files are enciphered, never plain
    return env;
}

}  // namespace testsupport
