// Frames a second of the browser build in headless Chromium (SwiftShader's WebGL2, a 540 × 960
// touch screen), mid-race on level 1 after a tap on PLAY, as the page test plays it; run by
// scripts/web-fps. Each round counts for `--seconds`:
//   fps          animation frames the page shows a second (the page test's figure)
//   step_ms      median milliseconds inside the program's frame callback (simulation, and the
//                GL calls that queue the drawing; the GPU process draws them afterwards)
//   slowest_ms   the longest frame callback of the round
//   gpu_ms       CPU time of Chromium's GPU process (SwiftShader's drawing, on all its threads)
//                and page_ms that of the page's process, per frame shown: these move much less
//                than fps with the other work on the machine
// --profile prints where the page's main thread spent one more round (self time by function;
// "(idle)" is time spent waiting, e.g. for the GPU process to draw).
//   node fps.js SITE_DIR [--rounds N] [--seconds S] [--profile] [--query "level=5"]
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { serve, launch, openPage, waitForLine, tapPlay } = require("../../tests/web/browser/chromium.js");

function parseArguments(argv) {
    const options = { site: null, rounds: 3, seconds: 3, profile: false, query: "", trace: null };
    for (let i = 0; i < argv.length; ++i) {
        const arg = argv[i];
        if (arg === "--rounds") options.rounds = Number(argv[++i]);
        else if (arg === "--seconds") options.seconds = Number(argv[++i]);
        else if (arg === "--profile") options.profile = true;
        else if (arg === "--query") options.query = argv[++i];
        else if (arg === "--trace") options.trace = argv[++i];
        else if (!options.site) options.site = arg;
        else throw new Error(`unknown argument ${arg}`);
    }
    if (!options.site || !(options.rounds > 0) || !(options.seconds > 0)) {
        throw new Error("usage: fps.js SITE_DIR [--rounds N] [--seconds S] [--profile] [--query Q]");
    }
    return options;
}

// Installed before the page's scripts: times every animation-frame callback but our own counter's.
function timeFrameCallbacks() {
    const raw = window.requestAnimationFrame.bind(window);
    window.modedashRawAnimationFrame = raw;
    window.modedashFrameTimes = [];
    window.requestAnimationFrame = (callback) =>
        raw((time) => {
            const start = performance.now();
            try {
                callback(time);
            } finally {
                window.modedashFrameTimes.push(performance.now() - start);
            }
        });
}

// The process ids of this Chromium's GPU process and page (renderer) processes.
function chromiumProcesses(profile) {
    const found = { gpu: [], page: [] };
    for (const entry of fs.readdirSync("/proc")) {
        if (!/^\d+$/.test(entry)) continue;
        let command;
        try {
            command = fs.readFileSync(`/proc/${entry}/cmdline`, "utf8");
        } catch (e) {
            continue;
        }
        if (!command.includes(profile)) continue;
        if (command.includes("--type=gpu-process")) found.gpu.push(entry);
        else if (command.includes("--type=renderer")) found.page.push(entry);
    }
    return found;
}

// CPU milliseconds (user and system, all threads) the processes have used so far.
function cpuMilliseconds(pids) {
    const tick = 1000 / 100; // USER_HZ
    let sum = 0;
    for (const pid of pids) {
        try {
            const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
            sum += (Number(fields[11]) + Number(fields[12])) * tick;
        } catch (e) {
            // the process has gone
        }
    }
    return sum;
}

async function round(page, seconds, processes) {
    const gpuBefore = cpuMilliseconds(processes.gpu);
    const pageBefore = cpuMilliseconds(processes.page);
    const figure = await roundInPage(page, seconds);
    figure.gpuMs = (cpuMilliseconds(processes.gpu) - gpuBefore) / figure.frames;
    figure.pageMs = (cpuMilliseconds(processes.page) - pageBefore) / figure.frames;
    return figure;
}

function roundInPage(page, seconds) {
    return page.evaluate(
        (ms) =>
            new Promise((resolve) => {
                window.modedashFrameTimes.length = 0;
                let frames = 0;
                const start = performance.now();
                const count = () => {
                    frames += 1;
                    const now = performance.now();
                    if (now - start < ms) {
                        window.modedashRawAnimationFrame(count);
                        return;
                    }
                    const times = window.modedashFrameTimes.slice().sort((a, b) => a - b);
                    resolve({
                        fps: (frames * 1000) / (now - start),
                        frames,
                        stepMs: times.length ? times[Math.floor(times.length / 2)] : 0,
                        slowestMs: times.length ? times[times.length - 1] : 0,
                    });
                };
                window.modedashRawAnimationFrame(count);
            }),
        seconds * 1000);
}

async function profile(page, seconds) {
    const session = await page.createCDPSession();
    await session.send("Profiler.enable");
    await session.send("Profiler.setSamplingInterval", { interval: 200 });
    await session.send("Profiler.start");
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const { profile: result } = await session.send("Profiler.stop");
    const byId = new Map(result.nodes.map((node) => [node.id, node]));
    const self = new Map();
    let total = 0;
    result.samples.forEach((id, i) => {
        const frame = byId.get(id).callFrame;
        const where = frame.url ? path.basename(frame.url) : "";
        const name = `${frame.functionName || "(anonymous)"}${where ? " [" + where + "]" : ""}`;
        const ms = (result.timeDeltas[i] || 0) / 1000;
        self.set(name, (self.get(name) || 0) + ms);
        total += ms;
    });
    console.log(`profile of ${(total / 1000).toFixed(1)} s of the page's main thread, self time:`);
    [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30).forEach(([name, ms]) => {
        console.log(`  ${((100 * ms) / total).toFixed(1).padStart(5)} %  ${name}`);
    });
}

// Busy time of each thread of every Chromium process over one more round, from Chromium's own
// trace (written to `file`): which of the page's thread, the GPU process (where SwiftShader
// draws) and the compositor holds the frame up.
async function trace(page, seconds, file) {

    await page.tracing.start({ path: file, categories: ["toplevel", "gpu", "viz", "cc", "blink", "v8", "disabled-by-default-devtools.timeline"] });
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    await page.tracing.stop();
    const events = JSON.parse(fs.readFileSync(file, "utf8")).traceEvents;
    const names = new Map();
    const spans = new Map();
    let first = Infinity;
    let last = -Infinity;
    for (const event of events) {
        const thread = `${event.pid}:${event.tid}`;
        if (event.ph === "M" && event.name === "thread_name") {
            names.set(thread, event.args.name);
        } else if (event.ph === "X" && event.dur > 0) {
            if (!spans.has(thread)) spans.set(thread, []);
            spans.get(thread).push([event.ts, event.ts + event.dur]);
            first = Math.min(first, event.ts);
            last = Math.max(last, event.ts + event.dur);
        }
    }
    const busy = [];
    for (const [thread, list] of spans) {
        list.sort((a, b) => a[0] - b[0]);
        let sum = 0;
        let end = -Infinity;
        for (const [from, to] of list) {
            if (to <= end) continue;
            sum += to - Math.max(from, end);
            end = to;
        }
        busy.push([names.get(thread) || thread, sum]);
    }
    console.log(`busy share of each thread over ${((last - first) / 1e6).toFixed(1)} s of trace:`);
    busy.sort((a, b) => b[1] - a[1]).slice(0, 12).forEach(([name, sum]) => {
        console.log(`  ${((100 * sum) / (last - first)).toFixed(1).padStart(5)} %  ${name}`);
    });
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    const server = await serve(path.resolve(options.site));
    const chromium = await launch();
    try {
        const lines = [];
        const query = ["seed=1", options.query].filter((part) => part).join("&");
        const played = await openPage(chromium.browser, `http://127.0.0.1:${server.address().port}/?${query}`, lines, timeFrameCallbacks);
        await waitForLine(lines, /Level \d+ ready/, 30);
        await new Promise((resolve) => setTimeout(resolve, 1000));
        await tapPlay(played);
        await new Promise((resolve) => setTimeout(resolve, 3000));
        const processes = chromiumProcesses(chromium.profile);
        const figures = [];
        for (let i = 0; i < options.rounds; ++i) {
            const figure = await round(played, options.seconds, processes);
            figures.push(figure);
            console.log(`browser: ${figure.fps.toFixed(1)} frames a second; step ${figure.stepMs.toFixed(1)} ms median, ` +
                `${figure.slowestMs.toFixed(1)} ms slowest; a frame costs ${figure.gpuMs.toFixed(1)} ms gpu, ${figure.pageMs.toFixed(1)} ms page`);
        }
        const fps = figures.map((figure) => figure.fps).sort((a, b) => a - b);
        console.log(`browser: median ${fps[Math.floor(fps.length / 2)].toFixed(1)} frames a second over ${options.rounds} rounds of ${options.seconds} s`);
        if (options.profile) {
            await profile(played, options.seconds);
        }
        if (options.trace) {
            await trace(played, options.seconds, options.trace);
        }
    } finally {
        await chromium.close();
        server.close();
    }
}

main().catch((error) => {
    console.error(error.stack || String(error));
    process.exit(1);
});
