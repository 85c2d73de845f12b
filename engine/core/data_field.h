#pragma once
// Reading a JSON data file field by field. A DataField is one value of the document together
// with where it sits ("clips[2].length"), so that whatever is wrong with it can be said with
// the field's name. Every number is read against a range written beside the field, so a value
// that would overflow a float, never end a loop or fill memory is refused at the door:
//
//   constexpr engine::NumberRange kClipLength{0.05, 60}; // seconds
//   const float length = clip.member("length").number(kClipLength);
//
//   std::string error = engine::readDataText(text, "runner.json", [&](const engine::DataField& top) {
//       ... top.member("clips").list(kClipCount) ...
//   });
//   // error: "" when it read, else "runner.json: clips[2].length: must be from 0.05 to 60"
//
// A failed read throws DataFieldError; readDataText catches it (and every JSON error) and turns
// it into the message, so a reader is written as if every value were good.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Both ends included.
struct NumberRange {
    double minimum = 0;
    double maximum = 0;
};

struct IntegerRange {
    long long minimum = 0;
    long long maximum = 0;
};

// What a reader throws; the text is "<field>: <what is wrong>".
class DataFieldError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class DataField {
  public:
    // The document itself has the path "" and is named "(top level)" in messages.
    DataField(const nlohmann::json& value, std::string path) : value_(value), path_(std::move(path)) {}

    const nlohmann::json& value() const { return value_; }
    const std::string& path() const { return path_; }
    // The field's name as messages show it: its path, or "(top level)".
    std::string name() const;

    [[noreturn]] void fail(const std::string& what) const;

    // A member of an object; missing, or this not an object, fails.
    DataField member(std::string_view key) const;
    bool has(std::string_view key) const;

    // This as a list whose length lies in `count`; the entries are at(0) ... at(size - 1).
    std::size_t list(IntegerRange count) const;
    DataField at(std::size_t index) const;

    std::string text() const;
    bool flag() const;
    // A finite number within `range`. The range must lie within what a float holds.
    float number(NumberRange range) const;
    // A whole number (no fraction, no exponent form) within `range`.
    long long integer(IntegerRange range) const;

  private:
    const nlohmann::json& value_;
    std::string path_;
};

// "1", "0.05", "1e+06": a range end as messages write it.
std::string formatNumber(double value);

// Parses `text` and hands its top level to `read`. Returns "" when both succeed, else the
// error with `source` in front: "<source>: not valid JSON: …" or "<source>: <field>: …".
std::string readDataText(std::string_view text, const std::string& source,
                         const std::function<void(const DataField&)>& read);

} // namespace engine
