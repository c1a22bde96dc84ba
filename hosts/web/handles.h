// The objects the module has handed to JavaScript, owned here until JavaScript ends them. A
// handle is the object's address, which JavaScript keeps as an opaque number; few objects
// live at once (a control per element, an import per file being read), so a list will do.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace tarnel {

template <class T>
class Handles {
public:
    // Takes `object` over; its handle.
    T* add(std::unique_ptr<T> object) {
        owned_.push_back(std::move(object));
        return owned_.back().get();
    }
    // Destroys the object of `handle`; a handle not held here is left alone.
    void remove(const T* handle) {
        const auto at =
            std::find_if(owned_.begin(), owned_.end(),
                         [handle](const std::unique_ptr<T>& p) { return p.get() == handle; });
        if (at != owned_.end()) owned_.erase(at);
    }

private:
    std::vector<std::unique_ptr<T>> owned_;
};

}  // namespace tarnel
