// A child made on its first use: start-up does not pay for a dialog that may never be opened.
// It reads like the pointer it stands for.
#pragma once

#include <functional>

template <class T>
class OnDemand {
public:
    explicit OnDemand(std::function<T*()> make) : make_(std::move(make)) {}
    T* get()
    {
        if (!made_) made_ = make_();
        return made_;
    }
    T* operator->() { return get(); }
    operator T*() { return get(); }
    bool Made() const { return made_ != nullptr; }

private:
    std::function<T*()> make_;
    T* made_ = nullptr;
};
