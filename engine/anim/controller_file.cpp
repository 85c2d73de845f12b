#include "engine/anim/controller_file.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

using json = nlohmann::json;

// Carries the field path of the value being read, so that every error names where it is.
class FieldError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Field {
    const json& value;
    std::string path;

    [[noreturn]] void fail(const std::string& what) const {
        throw FieldError((path.empty() ? std::string("(top level)") : path) + ": " + what);
    }

    Field member(const char* name) const {
        if (!value.is_object()) {
            fail("must be an object");
        }
        auto found = value.find(name);
        if (found == value.end()) {
            fail(std::string("missing \"") + name + "\"");
        }
        return {*found, path.empty() ? name : path + "." + name};
    }
    bool has(const char* name) const { return value.is_object() && value.contains(name); }
    Field at(size_t index) const { return {value[index], path + "[" + std::to_string(index) + "]"}; }

    const json& array() const {
        if (!value.is_array()) {
            fail("must be a list");
        }
        return value;
    }
    std::string text() const {
        if (!value.is_string()) {
            fail("must be a text");
        }
        return value.get<std::string>();
    }
    float number() const {
        if (!value.is_number()) {
            fail("must be a number");
        }
        const double number = value.get<double>();
        if (!std::isfinite(number)) {
            fail("must be a finite number");
        }
        return static_cast<float>(number);
    }
    bool flag() const {
        if (!value.is_boolean()) {
            fail("must be true or false");
        }
        return value.get<bool>();
    }
    Vec3 vector() const {
        if (!value.is_array() || value.size() != 3) {
            fail("must be a list of three numbers");
        }
        return {at(0).number(), at(1).number(), at(2).number()};
    }
};

std::string inQuotes(const std::string& name) {
    return "\"" + name + "\"";
}

class Reader {
  public:
    explicit Reader(ControllerData& data) : data_(data) {}

    void read(const Field& top) {
        if (!top.value.is_object()) {
            top.fail("must be an object");
        }
        readParameters(top.member("parameters"));
        readClips(top.member("clips"));
        readStates(top.member("states"));
        const Field entry = top.member("entry");
        data_.entry = data_.findState(entry.text());
        if (data_.entry < 0) {
            entry.fail("no state " + inQuotes(entry.text()));
        }
        if (top.has("transitions")) {
            readTransitions(top.member("transitions"));
        }
    }

  private:
    void readParameters(const Field& list) {
        for (size_t i = 0; i < list.array().size(); ++i) {
            const Field item = list.at(i);
            AnimationParameter decl;
            decl.name = item.member("name").text();
            const Field type = item.member("type");
            const std::string typeName = type.text();
            if (typeName == "bool") {
                decl.type = AnimationParameterType::Bool;
            } else if (typeName == "float") {
                decl.type = AnimationParameterType::Float;
            } else if (typeName == "trigger") {
                decl.type = AnimationParameterType::Trigger;
            } else {
                type.fail("must be \"bool\", \"float\" or \"trigger\", not " + inQuotes(typeName));
            }
            if (item.has("default")) {
                const Field value = item.member("default");
                decl.defaultValue = decl.type == AnimationParameterType::Float ? value.number()
                                                                               : (value.flag() ? 1.0f : 0.0f);
            }
            if (data_.findParameter(decl.name) >= 0) {
                item.member("name").fail("parameter " + inQuotes(decl.name) + " declared twice");
            }
            data_.parameters.push_back(std::move(decl));
        }
    }

    int targetIndex(const std::string& name) {
        for (size_t i = 0; i < data_.targets.size(); ++i) {
            if (data_.targets[i] == name) {
                return static_cast<int>(i);
            }
        }
        data_.targets.push_back(name);
        return static_cast<int>(data_.targets.size() - 1);
    }

    template <typename T, typename Convert>
    std::vector<Keyframe<T>> readKeys(const Field& list, float length, Convert convert) {
        std::vector<Keyframe<T>> keys;
        if (list.array().empty()) {
            list.fail("needs at least one key");
        }
        for (size_t k = 0; k < list.array().size(); ++k) {
            const Field key = list.at(k);
            if (!key.value.is_array() || key.value.size() != 2) {
                key.fail("must be [time, [x, y, z]]");
            }
            const float time = key.at(0).number();
            if (time < 0 || time > length) {
                key.at(0).fail("key time must lie between 0 and the clip's length");
            }
            if (!keys.empty() && time < keys.back().time) {
                key.at(0).fail("key times must not decrease");
            }
            keys.push_back({time, convert(key.at(1).vector())});
        }
        return keys;
    }

    void readClips(const Field& list) {
        for (size_t i = 0; i < list.array().size(); ++i) {
            const Field item = list.at(i);
            AnimationClip clip;
            clip.name = item.member("name").text();
            if (data_.findClip(clip.name) >= 0) {
                item.member("name").fail("clip " + inQuotes(clip.name) + " declared twice");
            }
            clip.length = item.member("length").number();
            if (!(clip.length > 0)) {
                item.member("length").fail("must be above 0");
            }
            if (item.has("loop")) {
                clip.loop = item.member("loop").flag();
            }
            if (item.has("channels")) {
                readChannels(item.member("channels"), clip);
            }
            if (item.has("events")) {
                readEvents(item.member("events"), clip);
            }
            data_.clips.push_back(std::move(clip));
        }
    }

    void readChannels(const Field& list, AnimationClip& clip) {
        for (size_t c = 0; c < list.array().size(); ++c) {
            const Field item = list.at(c);
            const int target = targetIndex(item.member("target").text());
            int kinds = 0;
            auto add = [&](const char* name, ChannelKind kind) {
                if (!item.has(name)) {
                    return;
                }
                ++kinds;
                for (const AnimationChannel& existing : clip.channels) {
                    if (existing.target == target && existing.kind == kind) {
                        item.member(name).fail("the clip animates this property of " +
                                               inQuotes(data_.targets[static_cast<size_t>(target)]) +
                                               " twice");
                    }
                }
                AnimationChannel channel;
                channel.target = target;
                channel.kind = kind;
                if (kind == ChannelKind::Rotation) {
                    channel.rotations = readKeys<Quat>(item.member(name), clip.length,
                                                       [](Vec3 degrees) { return Quat::euler(degrees); });
                } else {
                    channel.vectors =
                        readKeys<Vec3>(item.member(name), clip.length, [](Vec3 v) { return v; });
                }
                clip.channels.push_back(std::move(channel));
            };
            add("position", ChannelKind::Position);
            add("rotation", ChannelKind::Rotation);
            add("scale", ChannelKind::Scale);
            if (kinds == 0) {
                item.fail("needs \"position\", \"rotation\" or \"scale\" keys");
            }
        }
    }

    void readEvents(const Field& list, AnimationClip& clip) {
        for (size_t e = 0; e < list.array().size(); ++e) {
            const Field item = list.at(e);
            ClipEvent event;
            event.time = item.member("time").number();
            if (event.time < 0 || event.time > clip.length) {
                item.member("time").fail("must lie between 0 and the clip's length");
            }
            event.operation = item.member("operation").text();
            if (event.operation.empty()) {
                item.member("operation").fail("must not be empty");
            }
            if (item.has("argument")) {
                const Field argument = item.member("argument");
                const json& v = argument.value;
                if (v.is_boolean()) {
                    event.argument = v.get<bool>();
                } else if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
                           v.get<long long>() <= std::numeric_limits<int>::max()) {
                    event.argument = static_cast<int>(v.get<long long>());
                } else if (v.is_number()) {
                    event.argument = argument.number();
                } else if (v.is_string()) {
                    event.argument = v.get<std::string>();
                } else {
                    argument.fail("must be a number, a text or true or false");
                }
            }
            clip.events.push_back(std::move(event));
        }
    }

    int clipNamed(const Field& field) {
        const int clip = data_.findClip(field.text());
        if (clip < 0) {
            field.fail("no clip " + inQuotes(field.text()));
        }
        return clip;
    }

    void readStates(const Field& list) {
        if (list.array().empty()) {
            list.fail("needs at least one state");
        }
        for (size_t i = 0; i < list.array().size(); ++i) {
            const Field item = list.at(i);
            AnimationState state;
            state.name = item.member("name").text();
            if (state.name == "any") {
                item.member("name").fail("\"any\" is reserved for transitions from any state");
            }
            if (data_.findState(state.name) >= 0) {
                item.member("name").fail("state " + inQuotes(state.name) + " declared twice");
            }
            if (item.has("speed")) {
                state.speed = item.member("speed").number();
                if (state.speed < 0) {
                    item.member("speed").fail("must not be negative");
                }
            }
            if (item.has("clip") == item.has("motions")) {
                item.fail("needs either \"clip\" or \"blend\" with \"motions\"");
            }
            if (item.has("clip")) {
                state.motions.push_back({clipNamed(item.member("clip")), 0});
            } else {
                const Field blend = item.member("blend");
                state.blendParameter = data_.findParameter(blend.text());
                if (state.blendParameter < 0 ||
                    data_.parameters[static_cast<size_t>(state.blendParameter)].type !=
                        AnimationParameterType::Float) {
                    blend.fail("no float parameter " + inQuotes(blend.text()));
                }
                const Field motions = item.member("motions");
                if (motions.array().empty()) {
                    motions.fail("needs at least one motion");
                }
                for (size_t m = 0; m < motions.array().size(); ++m) {
                    const Field motion = motions.at(m);
                    state.motions.push_back(
                        {clipNamed(motion.member("clip")), motion.member("threshold").number()});
                }
            }
            data_.states.push_back(std::move(state));
        }
    }

    int stateNamed(const Field& field, bool allowAny) {
        const std::string name = field.text();
        if (allowAny && name == "any") {
            return AnimationTransition::kAnyState;
        }
        const int state = data_.findState(name);
        if (state < 0) {
            field.fail("no state " + inQuotes(name));
        }
        return state;
    }

    void readTransitions(const Field& list) {
        for (size_t i = 0; i < list.array().size(); ++i) {
            const Field item = list.at(i);
            AnimationTransition transition;
            transition.from = stateNamed(item.member("from"), true);
            transition.to = stateNamed(item.member("to"), false);
            if (item.has("fade")) {
                transition.fade = item.member("fade").number();
                if (transition.fade < 0) {
                    item.member("fade").fail("must not be negative");
                }
            }
            if (item.has("exitTime")) {
                if (transition.from == AnimationTransition::kAnyState) {
                    item.member("exitTime").fail("a transition from any state has no exit time");
                }
                transition.exitTime = item.member("exitTime").number();
                if (transition.exitTime < 0) {
                    item.member("exitTime").fail("must not be negative");
                }
            }
            if (item.has("conditions")) {
                const Field conditions = item.member("conditions");
                for (size_t c = 0; c < conditions.array().size(); ++c) {
                    transition.conditions.push_back(readCondition(conditions.at(c)));
                }
            }
            if (transition.conditions.empty() && transition.exitTime < 0) {
                item.fail("needs conditions or an exit time");
            }
            data_.transitions.push_back(std::move(transition));
        }
    }

    TransitionCondition readCondition(const Field& item) {
        const Field name = item.member("parameter");
        TransitionCondition condition;
        condition.parameter = data_.findParameter(name.text());
        if (condition.parameter < 0) {
            name.fail("no parameter " + inQuotes(name.text()));
        }
        switch (data_.parameters[static_cast<size_t>(condition.parameter)].type) {
        case AnimationParameterType::Bool:
            condition.kind = item.member("is").flag() ? ConditionKind::IsTrue : ConditionKind::IsFalse;
            break;
        case AnimationParameterType::Float:
            if (item.has("above") == item.has("below")) {
                item.fail("a float condition needs either \"above\" or \"below\"");
            }
            condition.kind = item.has("above") ? ConditionKind::Above : ConditionKind::Below;
            condition.threshold = item.member(item.has("above") ? "above" : "below").number();
            break;
        case AnimationParameterType::Trigger:
            if (item.has("is") || item.has("above") || item.has("below")) {
                item.fail("a trigger condition takes no test");
            }
            condition.kind = ConditionKind::Triggered;
            break;
        }
        return condition;
    }

    ControllerData& data_;
};

} // namespace

ControllerLoad parseControllerText(std::string_view text, const std::string& source) {
    ControllerLoad result;
    json document;
    try {
        document = json::parse(text.begin(), text.end());
    } catch (const json::exception& error) {
        result.error = source + ": not valid JSON: " + error.what();
        return result;
    }
    auto data = std::make_shared<ControllerData>();
    data->source = source;
    try {
        Reader(*data).read(Field{document, ""});
    } catch (const FieldError& error) {
        result.error = source + ": " + error.what();
        return result;
    } catch (const json::exception& error) {
        result.error = source + ": " + error.what();
        return result;
    }
    finishControllerData(*data);
    result.data = std::move(data);
    return result;
}

ControllerLoad loadControllerFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ControllerLoad result;
        result.error = path.string() + ": cannot be opened";
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parseControllerText(text.str(), path.string());
}

} // namespace engine
