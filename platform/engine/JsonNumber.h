#pragma once
// Floats in JSON: written in their shortest round-trip form (0.1f is written 0.1, not
// 0.10000000149011612) and read back to exactly the same float.
#include <charconv>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

namespace engine {

// The double whose shortest text equals the float's shortest text. Non-finite values stay non-finite
// (nlohmann writes them as null).
inline double FloatToJsonDouble(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return static_cast<double>(value);
    double out = 0;
    std::from_chars(buf, end, out);
    return out;
}

// The float a JSON double stands for, read from the double's shortest text so that a value written by
// FloatToJsonDouble comes back bit for bit (a plain cast could round twice). nullopt when the value is out
// of the float range.
inline std::optional<float> FloatFromJsonDouble(double value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::nullopt;
    float out = 0;
    auto [p, ec2] = std::from_chars(buf, end, out);
    if (ec2 == std::errc::result_out_of_range) {
        // Too small for a float rounds to zero; too large does not fit.
        if (value > -1.0 && value < 1.0) return value < 0 ? -0.0f : 0.0f;
        return std::nullopt;
    }
    if (ec2 != std::errc() || p != end) return std::nullopt;
    return out;
}

}  // namespace engine
