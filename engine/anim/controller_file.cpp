/*
 * Turns the JSON text of a controller file into checked ControllerData. loadControllerFile reads
 * the file and hands its text to parseControllerText, which runs one Reader over the parsed tree
 * and then has the derived parts filled in. The Reader writes into a ControllerData that its
 * caller holds and replaces names by indexes as it goes, so parameters and clips must be read
 * before states, and states before the entry and the transitions. A failed check becomes the error
 * text of the result, whose data then stays empty.
 */
#include "engine/anim/controller_file.h"

#include "engine/core/data_field.h"
#include "engine/core/regular_file.h"

#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {

using json = nlohmann::json;

// What a controller file may hold. The ranges are wide for hand-made content and keep playback
// bounded: a state passes through at most kStateSpeed.maximum / kClipLength.minimum cycles of its
// clip (and fires each event as often) per second.
constexpr IntegerRange kParameterCount{0, 64};
constexpr IntegerRange kClipCount{0, 256};
constexpr IntegerRange kChannelCount{0, 256}; // per clip
// At least one key, since sampling outside the keys holds the nearest one and an empty channel
// would have none.
constexpr IntegerRange kKeyCount{1, 4096};    // per channel
constexpr IntegerRange kEventCount{0, 64};    // per clip
// At least one state, because the entry has to name one.
constexpr IntegerRange kStateCount{1, 256};
constexpr IntegerRange kMotionCount{1, 16}; // per blend
constexpr IntegerRange kTransitionCount{0, 1024};
constexpr IntegerRange kConditionCount{0, 16};    // per transition
constexpr NumberRange kClipLength{0.05, 60};      // seconds
// With these limits a clip of 0.05 s at speed 20 runs 20 / 0.05 = 400 cycles per second. Widening
// either range raises that, and the number of events a clip can fire with it.
constexpr NumberRange kStateSpeed{0.05, 20};      // times the clip's own pace
constexpr NumberRange kFade{0, 10};               // seconds
constexpr NumberRange kExitTime{0, 100};          // cycles of the source state
constexpr NumberRange kParameterValue{-1e6, 1e6}; // float defaults, thresholds, number arguments
constexpr NumberRange kPosition{-1e4, 1e4};       // world units
constexpr NumberRange kRotation{-36000, 36000};   // Euler degrees
constexpr NumberRange kScale{-1e3, 1e3};

using Field = DataField;

// Checks the shape before it indexes: a list of two or four numbers is refused, not padded or cut.
// Like the other checks here, it has no branch for going on after fail(), so it counts on fail()
// not returning.
Vec3 vectorOf(const Field& field, NumberRange range) {
    if (!field.value().is_array() || field.value().size() != 3) {
        field.fail("must be a list of three numbers");
    }
    return {field.at(0).number(range), field.at(1).number(range), field.at(2).number(range)};
}

std::string inQuotes(const std::string& name) {
    return "\"" + name + "\"";
}

// Serves one parse. The indexes it stores are positions in the vectors of data_, so entries may be
// appended but not reordered or removed while it runs.
class Reader {
  public:
    explicit Reader(ControllerData& data) : data_(data) {}

    void read(const Field& top) {
        if (!top.value().is_object()) {
            top.fail("must be an object");
        }
        // These calls follow the dependencies, not the order of members in the file: a file may
        // list "states" ahead of "clips" and still resolve its clip names.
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
        const size_t count = list.list(kParameterCount);
        for (size_t i = 0; i < count; ++i) {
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
                // Bools and triggers share the float storage of the parameter values, so true
                // becomes 1 and false 0. A number given for a bool goes to flag(), not to
                // number().
                decl.defaultValue = decl.type == AnimationParameterType::Float ? value.number(kParameterValue)
                                                                               : (value.flag() ? 1.0f : 0.0f);
            }
            // Looked up before the push, or the parameter would find itself. Names must be unique
            // because blends and conditions refer to a parameter by name alone.
            if (data_.findParameter(decl.name) >= 0) {
                item.member("name").fail("parameter " + inQuotes(decl.name) + " declared twice");
            }
            data_.parameters.push_back(std::move(decl));
        }
    }

    // Gives each target name one index for the whole controller, adding it at first mention. If
    // one clip names "Hips" and "Spine" (0 and 1) and the next names "Hips", that is 0 again, so
    // channels of different clips can be matched by index. Names compare as text: "Spine" and
    // "Hips/Spine" get separate indexes.
    int targetIndex(const std::string& name) {
        for (size_t i = 0; i < data_.targets.size(); ++i) {
            if (data_.targets[i] == name) {
                return static_cast<int>(i);
            }
        }
        data_.targets.push_back(name);
        return static_cast<int>(data_.targets.size() - 1);
    }

    // Reads one property's keys as [time, [x, y, z]] pairs. The range applies to the numbers as
    // written, before `convert`, so rotations are limited in degrees and only then become
    // quaternions.
    template <typename T, typename Convert>
    std::vector<Keyframe<T>> readKeys(const Field& list, float length, NumberRange values, Convert convert) {
        std::vector<Keyframe<T>> keys;
        const size_t count = list.list(kKeyCount);
        for (size_t k = 0; k < count; ++k) {
            const Field key = list.at(k);
            if (!key.value().is_array() || key.value().size() != 2) {
                key.fail("must be [time, [x, y, z]]");
            }
            const float time = key.at(0).number({0, length}); // within the clip
            // Equal times are accepted: 0, 0.4, 0.4 passes, while 0.4 followed by 0.3 fails. The
            // order matters to sampling, which looks for the keys on either side of a time.
            if (!keys.empty() && time < keys.back().time) {
                key.at(0).fail("key times must not decrease");
            }
            keys.push_back({time, convert(vectorOf(key.at(1), values))});
        }
        return keys;
    }

    void readClips(const Field& list) {
        const size_t count = list.list(kClipCount);
        for (size_t i = 0; i < count; ++i) {
            const Field item = list.at(i);
            AnimationClip clip;
            clip.name = item.member("name").text();
            if (data_.findClip(clip.name) >= 0) {
                item.member("name").fail("clip " + inQuotes(clip.name) + " declared twice");
            }
            // Must come before the channels and events, whose times are limited by this length. In
            // a clip of 0.8 s a key at 0.9 is refused; read earlier, it would be measured against
            // the default length of 1.
            clip.length = item.member("length").number(kClipLength);
            if (item.has("loop")) {
                clip.loop = item.member("loop").flag();
            }
            // Channels and events are both optional, so a clip may exist just to fire events or to
            // hold time.
            if (item.has("channels")) {
                readChannels(item.member("channels"), clip);
            }
            if (item.has("events")) {
                readEvents(item.member("events"), clip);
            }
            data_.clips.push_back(std::move(clip));
        }
    }

    // One list item can yield up to three channels, one for each property it has keys for, all
    // with the same target.
    void readChannels(const Field& list, AnimationClip& clip) {
        const size_t count = list.list(kChannelCount);
        for (size_t c = 0; c < count; ++c) {
            const Field item = list.at(c);
            const int target = targetIndex(item.member("target").text());
            int kinds = 0;
            // Adds the channel for one property if the item has it. The duplicate check covers the
            // whole clip, not just this item: one item may hold the position of "Hips" and another
            // its rotation, but two items with rotations for "Hips" fail, since it would be
            // unclear which one poses the object.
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
                    channel.rotations = readKeys<Quat>(item.member(name), clip.length, kRotation,
                                                       [](Vec3 degrees) { return Quat::euler(degrees); });
                    // Needs the complete key list, because each span runs from one key to the
                    // next. Code that changes the rotations later must prepare them again.
                    channel.prepareSpans();
                } else {
                    channel.vectors = readKeys<Vec3>(item.member(name), clip.length,
                                                     kind == ChannelKind::Scale ? kScale : kPosition,
                                                     [](Vec3 v) { return v; });
                }
                clip.channels.push_back(std::move(channel));
            };
            add("position", ChannelKind::Position);
            add("rotation", ChannelKind::Rotation);
            add("scale", ChannelKind::Scale);
            // Catches an item with a misspelled property, which would otherwise load and animate
            // nothing.
            if (kinds == 0) {
                item.fail("needs \"position\", \"rotation\" or \"scale\" keys");
            }
        }
    }

    void readEvents(const Field& list, AnimationClip& clip) {
        const size_t count = list.list(kEventCount);
        for (size_t e = 0; e < count; ++e) {
            const Field item = list.at(e);
            ClipEvent event;
            // Both ends count as inside the clip, so an event at 0 or exactly at the clip's length
            // is accepted.
            event.time = item.member("time").number({0, clip.length}); // within the clip
            event.operation = item.member("operation").text();
            if (event.operation.empty()) {
                item.member("operation").fail("must not be empty");
            }
            if (item.has("argument")) {
                const Field argument = item.member("argument");
                const json& v = argument.value();
                if (v.is_boolean()) {
                    // The JSON type picks the type of the argument, and the order of these tests
                    // matters. 2 is stored as an int and 2.5 as a number. 3000000000 does not fit
                    // an int, so it falls through to the number branch and meets the limit of 1e6
                    // there; an int is held to the int range alone.
                    event.argument = v.get<bool>();
                } else if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
                           v.get<long long>() <= std::numeric_limits<int>::max()) {
                    event.argument = static_cast<int>(v.get<long long>());
                } else if (v.is_number()) {
                    event.argument = argument.number(kParameterValue);
                } else if (v.is_string()) {
                    event.argument = v.get<std::string>();
                } else {
                    argument.fail("must be a number, a text or true or false");
                }
            }
            clip.events.push_back(std::move(event));
        }
    }

    // Returns an index that callers store without a further check, so a missing clip has to fail
    // here.
    int clipNamed(const Field& field) {
        const int clip = data_.findClip(field.text());
        if (clip < 0) {
            field.fail("no clip " + inQuotes(field.text()));
        }
        return clip;
    }

    void readStates(const Field& list) {
        const size_t count = list.list(kStateCount);
        for (size_t i = 0; i < count; ++i) {
            const Field item = list.at(i);
            AnimationState state;
            state.name = item.member("name").text();
            // stateNamed() turns "any" into kAnyState before it looks at the states, so a state of
            // that name could not be the source of a transition.
            if (state.name == "any") {
                item.member("name").fail("\"any\" is reserved for transitions from any state");
            }
            if (data_.findState(state.name) >= 0) {
                item.member("name").fail("state " + inQuotes(state.name) + " declared twice");
            }
            if (item.has("speed")) {
                state.speed = item.member("speed").number(kStateSpeed);
            }
            // The two sides are equal when both members are present and when neither is, so
            // exactly one of them passes.
            if (item.has("clip") == item.has("motions")) {
                item.fail("needs either \"clip\" or \"blend\" with \"motions\"");
            }
            if (item.has("clip")) {
                // A single clip leaves blendParameter at -1, and its threshold of 0 is just a
                // filler.
                state.motions.push_back({clipNamed(item.member("clip")), 0});
            } else {
                const Field blend = item.member("blend");
                state.blendParameter = data_.findParameter(blend.text());
                // The test for a negative index must stay first: it keeps an unknown name from
                // indexing the parameters with -1.
                if (state.blendParameter < 0 ||
                    data_.parameters[static_cast<size_t>(state.blendParameter)].type !=
                        AnimationParameterType::Float) {
                    blend.fail("no float parameter " + inQuotes(blend.text()));
                }
                const Field motions = item.member("motions");
                const size_t motionCount = motions.list(kMotionCount);
                for (size_t m = 0; m < motionCount; ++m) {
                    const Field motion = motions.at(m);
                    state.motions.push_back({clipNamed(motion.member("clip")),
                                             motion.member("threshold").number(kParameterValue)});
                }
            }
            data_.states.push_back(std::move(state));
        }
    }

    // Resolves a transition's end to a state index. "any" is accepted as a source only; as a
    // target it is looked up like other names and fails, because no state can be called that.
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
        const size_t count = list.list(kTransitionCount);
        for (size_t i = 0; i < count; ++i) {
            const Field item = list.at(i);
            AnimationTransition transition;
            transition.from = stateNamed(item.member("from"), true);
            transition.to = stateNamed(item.member("to"), false);
            if (item.has("fade")) {
                transition.fade = item.member("fade").number(kFade);
            }
            if (item.has("exitTime")) {
                // An exit time counts the cycles played by one source state, and a transition from
                // any state names no such state.
                if (transition.from == AnimationTransition::kAnyState) {
                    item.member("exitTime").fail("a transition from any state has no exit time");
                }
                transition.exitTime = item.member("exitTime").number(kExitTime);
            }
            if (item.has("conditions")) {
                const Field conditions = item.member("conditions");
                const size_t conditionCount = conditions.list(kConditionCount);
                for (size_t c = 0; c < conditionCount; ++c) {
                    transition.conditions.push_back(readCondition(conditions.at(c)));
                }
            }
            // With neither, nothing would hold the transition back and it could be taken at once.
            // An exit time of 0 counts as given, since only negative values mean none.
            if (transition.conditions.empty() && transition.exitTime < 0) {
                item.fail("needs conditions or an exit time");
            }
            // Kept in file order, which decides between transitions that hold at the same time.
            data_.transitions.push_back(std::move(transition));
        }
    }

    // The declared type of the parameter, not the fields present, decides how the condition is
    // read. For a bool, "is": false gives IsFalse; for a float, "below": 0.5 gives Below with
    // threshold 0.5.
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
            // One condition tests one side. A range such as 0.2 to 0.8 takes two conditions on the
            // same parameter, "above" 0.2 and "below" 0.8.
            if (item.has("above") == item.has("below")) {
                item.fail("a float condition needs either \"above\" or \"below\"");
            }
            condition.kind = item.has("above") ? ConditionKind::Above : ConditionKind::Below;
            condition.threshold = item.member(item.has("above") ? "above" : "below").number(kParameterValue);
            break;
        case AnimationParameterType::Trigger:
            // Refused rather than ignored, so that "is": false on a trigger is not taken for a
            // test that it is unset.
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

// Builds into a local object and hands it over only at the end, so a parse that fails halfway
// leaves nothing half-filled with the caller. An empty error text means success.
ControllerLoad parseControllerText(std::string_view text, const std::string& source) {
    ControllerLoad result;
    auto data = std::make_shared<ControllerData>();
    data->source = source;
    result.error = readDataText(text, source, [&](const Field& top) { Reader(*data).read(top); });
    if (!result.error.empty()) {
        return result;
    }
    // Runs only after a clean read, as it builds on the finished clips and states. It is also the
    // last change: the next step hands the data on as const, to be shared between controllers.
    finishControllerData(*data);
    result.data = std::move(data);
    return result;
}

// A read failure gets its path prefix here, because it happens before parseControllerText is given
// the path to use as the source in its own messages.
ControllerLoad loadControllerFile(const std::filesystem::path& path) {
    std::string error;
    const std::optional<std::string> text = readRegularFile(path, error);
    if (!text) {
        ControllerLoad result;
        result.error = path.string() + ": " + error;
        return result;
    }
    return parseControllerText(*text, path.string());
}

} // namespace engine
