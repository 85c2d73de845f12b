// What the page test and the browser frame-rate benchmark share: the site served as a static
// server would give it, and Debian's chromium started headless with SwiftShader's WebGL2.
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm", ".data": "application/octet-stream" };

// The site folder on a free loopback port.
function serve(folder) {
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        const file = path.join(folder, name === "/" ? "index.html" : path.normalize(name));
        if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream" });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function findChromium() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    for (const folder of (process.env.PATH || "").split(":")) {
        for (const name of ["chromium", "chromium-browser"]) {
            const candidate = path.join(folder, name);
            if (fs.existsSync(candidate)) {
                return candidate;
            }
        }
    }
    throw new Error("no chromium on PATH (or in CHROMIUM)");
}

// Headless chromium with a profile folder of its own; close() also removes the profile.
async function launch(extraArgs = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "modedash-chromium-"));
    const args = [
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
        "--no-first-run",
        "--autoplay-policy=no-user-gesture-required",
        `--user-data-dir=${profile}`,
        ...extraArgs,
    ];
    if (process.getuid && process.getuid() === 0) {
        args.push("--no-sandbox"); // Chromium will not start as root with its sandbox
    }
    const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
    return {
        browser,
        profile,
        async close() {
            await browser.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// A page of the game's portrait touch screen, loaded until the program runs; `lines` collects
// its console. `beforeScripts`, if given, runs in the page before the page's own scripts.
async function openPage(browser, url, lines, beforeScripts = null) {
    const page = await browser.newPage();
    if (beforeScripts) {
        await page.evaluateOnNewDocument(beforeScripts);
    }
    await page.setViewport({ width: 540, height: 960, isMobile: true, hasTouch: true });
    page.on("console", (message) => lines.push(message.text()));
    page.on("pageerror", (error) => lines.push("page error: " + error.message));
    await page.goto(url);
    await page.waitForFunction(() => window.modedash && window.modedash.loaded, { timeout: 60000 });
    return page;
}

async function waitForLine(lines, pattern, seconds) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
        const found = lines.find((line) => pattern.test(line));
        if (found) {
            return found;
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    throw new Error(`no console line matching ${pattern} within ${seconds} s; the console said:\n${lines.join("\n")}`);
}

// Taps PLAY on the start screen (bottom centre: 190 of 1920 reference units up, on a 960-pixel-high
// canvas) and waits until the race has started.
async function tapPlay(page) {
    await page.touchscreen.tap(270, 960 - 190 / 2);
    await page.waitForFunction(
        () => { try { return window.Module.FS.readFile("/data/events.jsonl", { encoding: "utf8" }).includes("level_start"); } catch (e) { return false; } },
        { timeout: 20000 });
}

// Frames the page draws per second, counted over `seconds`.
function framesPerSecond(page, seconds) {
    return page.evaluate(
        (ms) =>
            new Promise((resolve) => {
                let frames = 0;
                const start = performance.now();
                const count = () => {
                    frames += 1;
                    if (performance.now() - start < ms) {
                        requestAnimationFrame(count);
                    } else {
                        resolve((frames * 1000) / (performance.now() - start));
                    }
                };
                requestAnimationFrame(count);
            }),
        seconds * 1000);
}

module.exports = { serve, launch, openPage, waitForLine, tapPlay, framesPerSecond };
