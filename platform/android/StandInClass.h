#pragma once
// A Java class implemented in C++ on the desktop: static methods, static fields and constructors.
// Instance methods live on the JavaInstance objects its constructors and methods hand out. Either fill
// the tables (AddStatic, AddStaticField, AddStaticGetter, SetConstructor) or override the virtuals.
// Thread-safe.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/android/JavaInstance.h"
#include "platform/android/JavaValue.h"

namespace android {

class StandInClass {
public:
    using Constructor = std::function<std::shared_ptr<JavaInstance>(const JavaArgs&)>;

    explicit StandInClass(std::string javaName) : javaName_(std::move(javaName)) {}
    virtual ~StandInClass() = default;
    StandInClass(const StandInClass&) = delete;
    StandInClass& operator=(const StandInClass&) = delete;

    const std::string& JavaName() const { return javaName_; }

    // nullopt: no such static method (the caller logs it).
    virtual std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args);
    // nullopt: no such static field.
    virtual std::optional<JavaValue> GetStatic(const std::string& field);
    // False: no such field, or a read-only one.
    virtual bool SetStatic(const std::string& field, const JavaValue& value);
    // Null: no constructor takes these arguments.
    virtual std::shared_ptr<JavaInstance> New(const JavaArgs& args);

    StandInClass& AddStatic(std::string name, JavaMethod method);
    // A field that Java code may read and write.
    StandInClass& AddStaticField(std::string name, JavaValue initial = {});
    // A read-only field computed on each read.
    StandInClass& AddStaticGetter(std::string name, std::function<JavaValue()> getter);
    StandInClass& SetConstructor(Constructor constructor);

private:
    std::string javaName_;
    std::mutex mutex_;
    std::map<std::string, JavaMethod, std::less<>> statics_;
    std::map<std::string, JavaValue, std::less<>> fields_;
    std::map<std::string, std::function<JavaValue()>, std::less<>> getters_;
    Constructor constructor_;
};

}  // namespace android
