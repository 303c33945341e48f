#pragma once
// java.util.Locale on the desktop. getDefault() answers the environment's locale (engine::SystemLocale:
// LANG "en_US.UTF-8" gives a locale whose getLanguage() is "en", getCountry() "US", getISO3Language()
// "eng" and toString() "en_US"). new Locale(language[, country[, variant]]) makes others. A language
// without a known three-letter code fails getISO3Language (logged, None), as Java throws there.
#include <optional>
#include <string>

#include "platform/android/JavaInstance.h"
#include "platform/android/StandInClass.h"

namespace android {

class LocaleObject : public JavaInstance {
public:
    LocaleObject(std::string language, std::string country, std::string variant = {});

    std::optional<JavaValue> Invoke(const std::string& method, const JavaArgs& args) override;

    const std::string& Language() const { return language_; }
    const std::string& Country() const { return country_; }
    // Java's form: "en_US", "en", "_US"; the variant after a second underscore.
    std::string ToString() const;

private:
    std::string language_;
    std::string country_;
    std::string variant_;
};

class LocaleStandIn : public StandInClass {
public:
    static constexpr const char* CLASS_NAME = "java.util.Locale";

    LocaleStandIn();

    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;
    std::shared_ptr<JavaInstance> New(const JavaArgs& args) override;

    // The three-letter (ISO 639-2/T) code of a language code; nullopt when it has none.
    static std::optional<std::string> Iso3Language(const std::string& language);
};

}  // namespace android
