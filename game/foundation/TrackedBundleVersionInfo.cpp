/*
 * Orders version records and texts. Comparisons between two records go through Compare, which
 * calls the shared compareTo callback and falls back to DefaultCompareTo when that is empty. The
 * default goes by index and turns to the parsed version texts only when both indices are negative.
 * Comparisons of a record with a plain text skip the callback and go straight to CompareTexts.
 */
#include "game/foundation/TrackedBundleVersionInfo.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/engine/Reset.h"

TrackedBundleVersionInfo::CompareFunc TrackedBundleVersionInfo::compareTo =
    &TrackedBundleVersionInfo::DefaultCompareTo;

namespace {

const bool registered = [] {
    engine::RegisterReset(
        [] { TrackedBundleVersionInfo::compareTo = &TrackedBundleVersionInfo::DefaultCompareTo; });
    return true;
}();

// major.minor[.build[.revision]], each a non-negative integer; absent build and revision are -1.
std::optional<std::array<long long, 4>> ParseVersion(std::string_view text) {
    // An absent component stays -1 and so sorts below 0: "1.0" comes before "1.0.0".
    std::array<long long, 4> parts{-1, -1, -1, -1};
    size_t count = 0;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        std::string_view piece =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Refuses a fifth component and empty pieces, as in "1..2" or "1.2.". The limit of 10
        // characters keeps value far from overflowing while it is built up, yet lets 2147483647
        // through to the range check below.
        if (count == 4 || piece.empty() || piece.size() > 10) return std::nullopt;
        long long value = 0;
        for (char c : piece) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value > 2147483647LL) return std::nullopt;
        parts[count++] = value;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // A lone number such as "1" is not a version here, so it ends up compared as text.
    if (count < 2) return std::nullopt;
    return parts;
}

int Sign(long long v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

TrackedBundleVersionInfo::TrackedBundleVersionInfo() : version(UndefinedVersionString), index(-1) {}

TrackedBundleVersionInfo::TrackedBundleVersionInfo(std::string version_, int index_)
    : version(std::move(version_)), index(index_) {}

std::string TrackedBundleVersionInfo::ToString() const {
    return version + "-" + std::to_string(index);
}

bool TrackedBundleVersionInfo::Equals(const TrackedBundleVersionInfo* obj2) const {
    if (!obj2) return false;
    return Compare(this, obj2) == 0;
}

int TrackedBundleVersionInfo::Compare(const TrackedBundleVersionInfo* a, const TrackedBundleVersionInfo* b) {
    return compareTo ? compareTo(a, b) : DefaultCompareTo(a, b);
}

int TrackedBundleVersionInfo::DefaultCompareTo(const TrackedBundleVersionInfo* info1,
                                               const TrackedBundleVersionInfo* info2) {
    if (!info1 && !info2) return 0;
    if (!info1) return -1;
    if (!info2) return 1;
    // One negative index is not enough to bring in the texts: a record at -1 sorts before one at 0
    // whatever their versions say.
    if (info1->index < 0 && info2->index < 0) return StringBasedCompareTo(info1, info2);
    // Widened before subtracting, because the difference of two ints can overflow.
    return Sign(static_cast<long long>(info1->index) - info2->index);
}

int TrackedBundleVersionInfo::StringBasedCompareTo(const TrackedBundleVersionInfo* info1,
                                                   const TrackedBundleVersionInfo* info2) {
    // DefaultCompareTo settles missing records before it would call back here, so the two cannot
    // recurse endlessly.
    if (!info1 || !info2) return DefaultCompareTo(info1, info2);
    auto v1 = ParseVersion(info1->version);
    auto v2 = ParseVersion(info2->version);
    if (!v1 || !v2) return CompareTexts(info1->version, info2->version);
    for (size_t i = 0; i < 4; ++i)
        if ((*v1)[i] != (*v2)[i]) return Sign((*v1)[i] - (*v2)[i]);
    return 0;
}

int TrackedBundleVersionInfo::CompareTexts(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = Fold(a[i]), y = Fold(b[i]);
        // Unsigned comparison puts UTF-8 bytes from 128 up after ASCII, even where char is signed.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Reached only when the texts differ at most in ASCII case; the first such difference decides,
    // so "1.0a" comes before "1.0A".
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            // Same letter, other case: lower case first.
            bool aLower = a[i] >= 'a' && a[i] <= 'z';
            return aLower ? -1 : 1;
        }
    }
    return 0;
}
