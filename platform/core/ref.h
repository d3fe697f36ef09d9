// Ref<T>: a reference to an object or behaviour that knows when its target is gone.
// Reading through an empty or destroyed Ref throws MissingReference; the engine catches it around
// every callback, logs one error line and lets the next tick run normally.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class MissingReference : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Demangled C++ type name, for messages.
std::string demangledName(const char* mangled);

/// What every referenceable engine thing offers: shared ownership and a destroyed flag.
class Referenceable : public std::enable_shared_from_this<Referenceable> {
  public:
    virtual ~Referenceable() = default;
    /// True once destroyed, even while someone still holds it alive.
    bool isDestroyed() const { return destroyed_; }

  protected:
    void markDestroyed() { destroyed_ = true; }

  private:
    bool destroyed_ = false;
};

template <typename T>
class Ref {
  public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : control_(target), raw_(target.get()) {}
    /// From a raw pointer to a thing that is owned by a shared_ptr (every engine object is).
    explicit Ref(T* target) {
        if (target != nullptr) {
            control_ = target->weak_from_this();
            raw_ = target;
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : control_(other.control()), raw_(other.rawUnchecked()) {}

    /// The target, or null when unset or destroyed.
    T* get() const {
        if (raw_ == nullptr || control_.expired() || raw_->isDestroyed()) {
            return nullptr;
        }
        return raw_;
    }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Set once, and destroyed or reset since.
    bool wasSet() const { return raw_ != nullptr; }
    void reset() {
        control_.reset();
        raw_ = nullptr;
    }

    /// Dynamic downcast; empty when the target is not a U.
    template <typename U>
    Ref<U> as() const {
        U* target = dynamic_cast<U*>(get());
        return target != nullptr ? Ref<U>(target) : Ref<U>();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

    const std::weak_ptr<const void>& control() const { return control_; }
    T* rawUnchecked() const { return raw_; }

  private:
    T* checked() const {
        T* target = get();
        if (target == nullptr) {
            throw MissingReference((raw_ == nullptr ? "unset reference to " : "destroyed ") +
                                   demangledName(typeid(T).name()));
        }
        return target;
    }

    std::weak_ptr<const void> control_;
    T* raw_ = nullptr;
};

}  // namespace engine
