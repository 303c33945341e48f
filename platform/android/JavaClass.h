#pragma once
// A Java class by its fully qualified name ("java.util.Locale", "android.provider.Settings$Secure").
// On the desktop every class is a C++ stand-in found in the JavaRegistry (or a class a FakeJava knows).
// Calls of a class that is not there, or of a member it lacks, log an error and answer None (New a null
// object); nothing throws.
#include <string>

#include "platform/android/JavaObject.h"
#include "platform/android/JavaValue.h"

namespace android {

class JavaClass {
public:
    explicit JavaClass(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // True when calls can reach the class (a registered stand-in or a class a FakeJava knows).
    bool Available() const;

    JavaValue CallStatic(const std::string& method, const JavaArgs& args = {}) const;
    JavaValue GetStatic(const std::string& field) const;
    bool SetStatic(const std::string& field, const JavaValue& value) const;
    // A new instance from the constructor taking these arguments; null when there is none.
    JavaObject New(const JavaArgs& args = {}) const;

private:
    std::string name_;
};

}  // namespace android
