// The page of the browser build: checks for WebGL2, lays the canvas out in the game's portrait
// shape, turns the query string into the program's options (?autoplay=right&level=3 gives
// --autoplay=right --level=3), shows a loading bar while the program and its assets load,
// resumes the sound on the first tap, and decides whether this tab saves progress: one tab of
// an origin at a time holds the data folder (a Web Lock); another one plays without saving.
// The program's printed and logged lines go to the console as they are.
"use strict";

(function () {
    var kShape = { width: 540, height: 960 };
    var state = (window.modedash = { loaded: false, ended: false, exitCode: null, saving: false });
    var canvas = document.getElementById("canvas");

    function showMessage(text) {
        var message = document.getElementById("message");
        message.textContent = text;
        message.hidden = false;
        document.getElementById("loading").hidden = true;
    }

    function hasWebGL2() {
        try {
            return !!document.createElement("canvas").getContext("webgl2");
        } catch (e) {
            return false;
        }
    }

    // The largest rectangle of the game's shape that fits the window, centred.
    function layOut() {
        var width = window.innerWidth;
        var height = window.innerHeight;
        var scale = Math.min(width / kShape.width, height / kShape.height);
        var w = Math.floor(kShape.width * scale);
        var h = Math.floor(kShape.height * scale);
        canvas.style.width = w + "px";
        canvas.style.height = h + "px";
        canvas.style.left = Math.floor((width - w) / 2) + "px";
        canvas.style.top = Math.floor((height - h) / 2) + "px";
    }

    // ?autoplay=right&level=3&seed=1&races=1 -> --autoplay=right --level=3 --seed=1 --races=1; a
    // key without a value is a flag (?headless -> --headless). The data folder is the page's own.
    function programArguments(query) {
        var args = [];
        new URLSearchParams(query).forEach(function (value, key) {
            if (key === "data-dir") {
                return;
            }
            args.push(value === "" ? "--" + key : "--" + key + "=" + value);
        });
        return args;
    }

    function setProgress(done, total) {
        var share = total > 0 ? Math.min(1, done / total) : 0;
        document.getElementById("loading-fill").style.width = Math.round(share * 100) + "%";
    }

    function start(saving) {
        state.saving = saving;
        var args = programArguments(window.location.search);
        if (saving) {
            args.push("--data-dir=/data");
        } else {
            var notice = document.getElementById("notice");
            notice.textContent = "Mode Dash is open in another tab: this one plays without saving.";
            notice.hidden = false;
            console.warn("modedash: another tab holds the saved progress; this tab plays without saving");
        }
        window.Module = {
            canvas: canvas,
            arguments: args,
            saveProgress: saving,
            // emscripten reports "Downloading data... (done/total)" while the assets load.
            setStatus: function (text) {
                var match = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
                if (match) {
                    setProgress(parseFloat(match[1]), parseFloat(match[2]));
                }
                if (text) {
                    document.getElementById("loading-text").textContent = text.replace(/\s*\(.*\)$/, "");
                }
            },
            onRuntimeInitialized: function () {
                setProgress(1, 1);
                document.getElementById("loading").hidden = true;
                state.loaded = true;
            },
            onProgramEnd: function (exitCode) {
                state.ended = true;
                state.exitCode = exitCode;
                if (exitCode !== 0) {
                    showMessage("Mode Dash stopped (exit code " + exitCode + "). The browser's console says why.");
                }
            },
            onAbort: function (what) {
                showMessage("Mode Dash could not run: " + what);
            },
        };
        var script = document.createElement("script");
        script.src = "modedash.js";
        script.onerror = function () {
            showMessage("The game's files could not be loaded. Reload the page to try again.");
        };
        document.body.appendChild(script);
    }

    // A browser keeps the sound off until the player touches the page.
    function resumeAudio() {
        if (window.Module && window.Module.resumeAudio) {
            window.Module.resumeAudio();
        }
    }
    ["touchend", "mouseup", "keydown"].forEach(function (kind) {
        window.addEventListener(kind, resumeAudio, true);
    });

    if (!hasWebGL2()) {
        showMessage("Mode Dash needs WebGL2, which this browser does not offer. " +
            "Try a recent Chrome, Firefox, Safari or Edge, or turn on hardware acceleration.");
        return;
    }
    layOut();
    window.addEventListener("resize", layOut);

    if (navigator.locks && navigator.locks.request) {
        navigator.locks.request("modedash-data-folder", { ifAvailable: true }, function (lock) {
            start(lock !== null);
            // Held for as long as this tab lives when granted.
            return lock ? new Promise(function () {}) : undefined;
        });
    } else {
        start(true); // no Web Locks: nothing to tell a second tab by
    }
})();
