/*
 * Reports each start in the log and, when a data folder was given, in a JSON file that holds only
 * the latest start. A start is counted first, then checked for a driver and a plausible token;
 * both checks only warn. The record is then built and handed to the write helper, whose failure is
 * logged without undoing the start.
 */
#include "engine/services/desktop_attribution.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/utc_time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

bool wellFormedToken(const std::string& token) {
    return token.size() == 12 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// Written to a side file and renamed over the record, so that a failed write never leaves half a file.
bool writeAtomically(const std::filesystem::path& file, const std::string& text, std::string& reason) {
    // This code is not checked after creating the folders: if the folder is missing, opening the
    // side file fails and is reported there.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // Kept beside the record, so the rename stays within one folder.
    const std::filesystem::path side = file.string() + ".tmp";
    // Whatever an earlier run left under the side file's name goes first: opening a FIFO left
    // there would wait for a reader for ever.
    std::filesystem::remove(side, error);
    {
        // The inner scope closes the stream before the rename, which Windows can refuse for an
        // open file.
        std::ofstream out(side, std::ios::binary | std::ios::trunc);
        out << text << '\n';
        // Flushed before the test, since a full disk may only show once the buffer is written out.
        out.flush();
        if (!out) {
            reason = "cannot write " + side.string();
            return false;
        }
    }
    std::filesystem::rename(side, file, error);
    if (error) {
        // Taken before the clean-up, which reuses the same error code and would overwrite it.
        reason = error.message();
        std::filesystem::remove(side, error);
        return false;
    }
    return true;
}

} // namespace

DesktopAttribution::DesktopAttribution(Engine& engine, const std::filesystem::path& dataFolder,
                                       std::string name)
    : engine_(engine), file_(dataFolder.empty() ? std::filesystem::path() : dataFolder / "attribution.json"),
      name_(std::move(name)) {}

void DesktopAttribution::start(const AttributionConfig& config) {
    ++starts_;
    // Relies on the order of the enum: Verbose, Debug and Info log the start line, Warning and
    // above drop it. The warnings and the error in this method ignore it.
    const bool quiet = config.logLevel() > AttributionLogLevel::Info;
    if (engine_.first<AttributionDriver>() == nullptr) {
        logWarning("{} started without its driver object in the scene", name_);
    }
    if (!wellFormedToken(config.appToken())) {
        logWarning("{}: the app token is not 12 lower-case letters and digits (it has {} characters)", name_,
                   config.appToken().size());
    }
    if (!quiet) {
        logInfo(
            "{} started: environment {}, log level {}, sending in background {}, app token of {} characters",
            name_, toString(config.environment()), toString(config.logLevel()),
            config.sendInBackground() ? "on" : "off", config.appToken().size());
    }
    if (file_.empty()) {
        return;
    }
    // The ordered type keeps the keys in the order they are set here.
    nlohmann::ordered_json record;
    record["time"] = utcTimestamp();
    record["sdk"] = name_;
    record["environment"] = toString(config.environment());
    record["logLevel"] = toString(config.logLevel());
    record["allowSuppressLogLevel"] = config.allowSuppressLogLevel();
    record["sendInBackground"] = config.sendInBackground();
    record["appTokenLength"] = config.appToken().size();
    // Already includes this start, so the first one in a run writes 1.
    record["startsThisRun"] = starts_;
    std::string reason;
    // Bytes in the name that are not UTF-8 are replaced; the default handler would throw out of
    // the start.
    if (!writeAtomically(file_, record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace),
                         reason)) {
        logError("{}: recording the start in \"{}\" failed: {}", name_, file_.string(), reason);
    }
}

} // namespace engine
