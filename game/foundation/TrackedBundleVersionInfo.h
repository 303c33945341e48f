#pragma once
// One entry of the app's version table: its version text and its place in the history. Records compare
// through the replaceable compareTo callback (by default: by index, or by the dotted version texts when
// both indices are negative); a record and a text compare as texts, culture-aware ("1.10" before "1.9").
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TrackedBundleVersionInfo {
public:
    static constexpr const char* UndefinedVersionString = "_undefined";
    // (record, record) -> negative, 0 or positive; either may be none.
    using CompareFunc = std::function<int(const TrackedBundleVersionInfo*, const TrackedBundleVersionInfo*)>;
    // DefaultCompareTo unless replaced (tests and tools; a world reset puts it back).
    static CompareFunc compareTo;

    // ("_undefined", -1).
    TrackedBundleVersionInfo();
    TrackedBundleVersionInfo(std::string version, int index);

    std::string version;
    int index = -1;

    const std::string& GetVersionString() const { return version; }
    // The version text, a hyphen and the index: "1.0.2-9".
    std::string ToString() const;
    size_t GetHashCode() const { return std::hash<std::string>()(ToString()); }
    // False for none; else whether compareTo gives 0.
    bool Equals(const TrackedBundleVersionInfo* obj2) const;
    bool AtLeast(const TrackedBundleVersionInfo& info2) const { return Compare(this, &info2) >= 0; }
    bool Before(const TrackedBundleVersionInfo& info2) const { return Compare(this, &info2) < 0; }

    // None sorts first; both indices negative: StringBasedCompareTo; else by index.
    static int DefaultCompareTo(const TrackedBundleVersionInfo* info1, const TrackedBundleVersionInfo* info2);
    // The version texts as dotted version numbers (major.minor[.build[.revision]]), component by component;
    // texts that are not version numbers compare as texts.
    static int StringBasedCompareTo(const TrackedBundleVersionInfo* info1,
                                    const TrackedBundleVersionInfo* info2);
    // Culture-aware text order: letters compare without case first, lower case before upper case on a tie.
    static int CompareTexts(std::string_view a, std::string_view b);

    static int Compare(const TrackedBundleVersionInfo* a, const TrackedBundleVersionInfo* b);

    friend bool operator==(const TrackedBundleVersionInfo& a, const TrackedBundleVersionInfo& b) {
        return Compare(&a, &b) == 0;
    }
    friend bool operator<(const TrackedBundleVersionInfo& a, const TrackedBundleVersionInfo& b) {
        return Compare(&a, &b) < 0;
    }
    friend bool operator>(const TrackedBundleVersionInfo& a, const TrackedBundleVersionInfo& b) {
        return Compare(&a, &b) > 0;
    }
    friend bool operator<=(const TrackedBundleVersionInfo& a, const TrackedBundleVersionInfo& b) {
        return Compare(&a, &b) <= 0;
    }
    friend bool operator>=(const TrackedBundleVersionInfo& a, const TrackedBundleVersionInfo& b) {
        return Compare(&a, &b) >= 0;
    }

    friend bool operator==(const TrackedBundleVersionInfo& a, std::string_view b) {
        return CompareTexts(a.version, b) == 0;
    }
    friend bool operator<(const TrackedBundleVersionInfo& a, std::string_view b) {
        return CompareTexts(a.version, b) < 0;
    }
    friend bool operator>(const TrackedBundleVersionInfo& a, std::string_view b) {
        return CompareTexts(a.version, b) > 0;
    }
    friend bool operator<=(const TrackedBundleVersionInfo& a, std::string_view b) {
        return CompareTexts(a.version, b) <= 0;
    }
    friend bool operator>=(const TrackedBundleVersionInfo& a, std::string_view b) {
        return CompareTexts(a.version, b) >= 0;
    }
    friend bool operator==(std::string_view a, const TrackedBundleVersionInfo& b) {
        return CompareTexts(a, b.version) == 0;
    }
    friend bool operator<(std::string_view a, const TrackedBundleVersionInfo& b) {
        return CompareTexts(a, b.version) < 0;
    }
    friend bool operator>(std::string_view a, const TrackedBundleVersionInfo& b) {
        return CompareTexts(a, b.version) > 0;
    }
    friend bool operator<=(std::string_view a, const TrackedBundleVersionInfo& b) {
        return CompareTexts(a, b.version) <= 0;
    }
    friend bool operator>=(std::string_view a, const TrackedBundleVersionInfo& b) {
        return CompareTexts(a, b.version) >= 0;
    }
};
