#pragma once
// Pieces shared by the animation tests: a tinted test component and an event recorder.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Tintable.h"

namespace animtest {

// A drawn thing as far as colour animation goes.
struct TintProbe : engine::Component, engine::Tintable {
    engine::Color color = engine::Color::White();
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
};

// Records the messages named in `methods` as "name(argument)".
struct MessageLog : engine::Component {
    std::vector<std::string> calls;
    void Listen(const std::vector<std::string>& methods) {
        for (const auto& m : methods)
            SetMessageHandler(m, [this, m](const std::string& arg) { calls.push_back(m + "(" + arg + ")"); });
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

}  // namespace animtest
