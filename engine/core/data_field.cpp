/*
 * Checks JSON values one by one and reports the first bad one by its path. member and at return a
 * new DataField with a longer path, and the readers throw DataFieldError when a type or range is
 * wrong. readDataText owns the parsed document, runs the reader over it and turns what was thrown
 * into one message. A DataField holds a reference into that document, so it must not outlive it.
 */
#include "engine/core/data_field.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {

std::string entries(long long count) {
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

std::string valueText(const nlohmann::json& value) {
    // %g keeps six significant digits, so 0.123456789 is shown as 0.123457; other values appear as
    // their JSON text.
    if (value.is_number_float()) {
        return formatNumber(value.get<double>());
    }
    return value.dump();
}

} // namespace

std::string formatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string DataField::name() const {
    return path_.empty() ? std::string("(top level)") : path_;
}

void DataField::fail(const std::string& what) const {
    throw DataFieldError(name() + ": " + what);
}

DataField DataField::member(std::string_view key) const {
    if (!value_.is_object()) {
        fail("must be an object");
    }
    std::string path = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    auto found = value_.find(key);
    if (found == value_.end()) {
        // Thrown directly, because fail would name this object and not the absent member.
        throw DataFieldError(path + ": is missing");
    }
    return {*found, std::move(path)};
}

bool DataField::has(std::string_view key) const {
    return value_.is_object() && value_.find(key) != value_.end();
}

std::size_t DataField::list(IntegerRange count) const {
    // A value that is not a list counts as 0 long, yet is refused below even if the range allows
    // 0.
    const auto size = static_cast<long long>(value_.is_array() ? value_.size() : 0);
    if (!value_.is_array() || size < count.minimum || size > count.maximum) {
        std::string what =
            count.minimum == count.maximum
                ? "must be a list of " + entries(count.minimum)
                : "must be a list of " + std::to_string(count.minimum) + " to " + entries(count.maximum);
        if (value_.is_array()) {
            what += " (has " + std::to_string(size) + ")";
        }
        fail(what);
    }
    return value_.size();
}

DataField DataField::at(std::size_t index) const {
    if (!value_.is_array() || index >= value_.size()) {
        fail("has no entry " + std::to_string(index));
    }
    // Entry 2 of "clips" gets the path "clips[2]", and a member of it "clips[2].length".
    return {value_[index], path_ + "[" + std::to_string(index) + "]"};
}

std::string DataField::text() const {
    if (!value_.is_string()) {
        fail("must be a text");
    }
    return value_.get<std::string>();
}

bool DataField::flag() const {
    if (!value_.is_boolean()) {
        fail("must be true or false");
    }
    return value_.get<bool>();
}

float DataField::number(NumberRange range) const {
    // The message is made only for a refusal: a data file holds thousands of numbers.
    const auto wanted = [&] {
        return "must be a number from " + formatNumber(range.minimum) + " to " + formatNumber(range.maximum);
    };
    if (!value_.is_number()) {
        fail(wanted());
    }
    const double number = value_.get<double>();
    // Compared as the float it becomes, so that a range end taken from a float (a clip's length)
    // holds the value read from the same text. The negated test also refuses NaN.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // Tested before the cast, since converting a double beyond the float range is undefined. 1e39
    // makes fits false, so value stays 0 and the test below refuses it even in a range that holds
    // 0.
    const bool fits = std::isfinite(number) && number >= -kFloatMax && number <= kFloatMax;
    const float value = fits ? static_cast<float>(number) : 0.0f;
    if (!(fits && value >= static_cast<float>(range.minimum) && value <= static_cast<float>(range.maximum))) {
        fail(wanted() + " (is " + valueText(value_) + ")");
    }
    return value;
}

long long DataField::integer(IntegerRange range) const {
    const auto wanted = [&] {
        return "must be a whole number from " + std::to_string(range.minimum) + " to " +
               std::to_string(range.maximum);
    };
    if (!value_.is_number_integer()) {
        // 1.5 is refused with its value shown, a text without one.
        fail(value_.is_number() ? wanted() + " (is " + valueText(value_) + ")" : wanted());
    }
    // Above the largest signed value only an unsigned reading is exact.
    if (value_.is_number_unsigned() &&
        (range.maximum < 0 ||
         value_.get<unsigned long long>() > static_cast<unsigned long long>(range.maximum))) {
        fail(wanted() + " (is " + valueText(value_) + ")");
    }
    // An unsigned value is at most range.maximum here, so it converts unchanged. Without that test
    // 18446744073709551615 would become -1 and pass a range from -5 to 5.
    const auto number = value_.get<long long>();
    if (number < range.minimum || number > range.maximum) {
        fail(wanted() + " (is " + valueText(value_) + ")");
    }
    return number;
}

std::string readDataText(std::string_view text, const std::string& source,
                         const std::function<void(const DataField&)>& read) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        return source + ": not valid JSON: " + error.what();
    }
    try {
        // The path starts empty, so a first member is named "clips" and not ".clips".
        read(DataField(document, ""));
    } catch (const DataFieldError& error) {
        return source + ": " + error.what();
    } catch (const nlohmann::json::exception& error) {
        // Only a reader that skipped a type check gets here; the message still names the file.
        return source + ": cannot be read: " + error.what();
    }
    return {};
}

} // namespace engine
