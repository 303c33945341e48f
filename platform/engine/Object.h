#pragma once
// Base of everything that lives in the world (objects and components). Each carries a life token that
// Ref<T> handles watch: the engine's liveness test.
#include <memory>

namespace engine {

class Object {
public:
    struct LifeToken {
        bool alive = true;
    };

    Object() : token_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { token_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    // True from Destroy until the object is gone at the end of the frame.
    bool IsPendingDestroy() const { return pendingDestroy_; }

protected:
    friend class World;
    void MarkDead() { token_->alive = false; }
    bool pendingDestroy_ = false;

private:
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
