// Runs inside the program's module before the program starts (linked with --pre-js).
//
// The assets are preloaded at /assets. In a browser the data folder /data is IndexedDB's
// (IDBFS): it is read in before the program opens its store, and written out again after every
// change the store saves (Module.persistData, called by the program), one write-out at a time.
// The page (page.js) decides whether this tab may save at all: with Module.saveProgress false
// the program plays on a folder in memory and keeps nothing.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
    ENV["MODEDASH_ASSETS"] = "/assets";
    if (typeof indexedDB === "undefined" || Module["saveProgress"] === false) {
        return; // node and the tests, or a second tab: the folder lives in memory
    }
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    addRunDependency("modedash-data-folder");
    FS.syncfs(true, function (error) {
        if (error) {
            console.error("modedash: the saved progress could not be read from the browser's storage: " + error);
        }
        removeRunDependency("modedash-data-folder");
    });
});

(function () {
    var writing = false;
    var again = false;
    function writeOut() {
        writing = true;
        again = false;
        FS.syncfs(false, function (error) {
            writing = false;
            if (error) {
                console.error("modedash: the progress could not be written to the browser's storage: " + error);
            }
            if (again) {
                writeOut();
            } else if (Module["onPersisted"]) {
                Module["onPersisted"]();
            }
        });
    }
    Module["persistData"] = function () {
        if (typeof indexedDB === "undefined" || Module["saveProgress"] === false) {
            return;
        }
        if (writing) {
            again = true; // one more write-out after this one, with everything saved meanwhile
        } else {
            writeOut();
        }
    };
})();

// A browser starts the sound suspended until the player touches the page: the page calls this
// on the first tap.
Module["resumeAudio"] = function () {
    if (typeof AL === "undefined" || !AL.contexts) {
        return;
    }
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state !== "running") {
            context.audioCtx.resume();
        }
    }
};
