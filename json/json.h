// Compact JSON text, written in order: containers are opened and closed, keys and values go
// between them, and the commas come by themselves. Every JSON the program writes goes through
// this one writer.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();

    // Inside an object: the name of the value that follows.
    JsonWriter& key(std::string_view name);

    // Text of bytes as given (UTF-8 or ASCII); quotes, backslashes and control characters
    // are escaped.
    JsonWriter& string(std::string_view text);
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonWriter& number(T value) {
        return integer(static_cast<int64_t>(value));
    }
    // The shortest decimal that reads back as `value`; null when it is not finite.
    JsonWriter& number(double value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // A complete JSON text, taken as one value.
    JsonWriter& raw(std::string_view json);

    // The text so far; complete once every container is closed.
    const std::string& text() const { return out_; }

private:
    JsonWriter& integer(int64_t value);
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    // The comma a value or key needs after an earlier one of its container.
    void beforeValue();

    std::string out_;
    std::vector<bool> empty_;  // one per open container: nothing written in it yet
    bool afterKey_ = false;
};

}  // namespace tarnel
