// The browser build's page in Chromium (headless, SwiftShader's WebGL2, a 540 × 960 touch
// screen): it loads, a tap on PLAY starts a race, a picture mid-race is not blank, an autopilot
// query prints the desktop program's race line, and progress survives a reload.
//   node page_test.js SITE_DIR DESKTOP_PROGRAM [SCREENSHOT_PNG]
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { serve, launch, openPage, waitForLine, tapPlay, framesPerSecond } = require("./chromium.js");

const [siteDir, desktopProgram, screenshotFile] = process.argv.slice(2);

// Distinct colours among a grid of pixels of a PNG screenshot taken by the browser.
async function distinctColours(page) {
    return page.evaluate(async () => {
        const canvas = document.getElementById("canvas");
        const copy = document.createElement("canvas");
        copy.width = canvas.width;
        copy.height = canvas.height;
        const context = copy.getContext("2d");
        // The frame is read while it is on screen: a drawing buffer that is not kept reads black
        // outside the animation frame, so draw it in the next one.
        await new Promise((resolve) => requestAnimationFrame(() => { context.drawImage(canvas, 0, 0); resolve(); }));
        const colours = new Set();
        const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
        for (let y = 0; y < copy.height; y += 16) {
            for (let x = 0; x < copy.width; x += 16) {
                const i = (y * copy.width + x) * 4;
                colours.add((pixels[i] >> 4) * 256 + (pixels[i + 1] >> 4) * 16 + (pixels[i + 2] >> 4));
            }
        }
        return colours.size;
    });
}

async function main() {
    const server = await serve(path.resolve(siteDir));
    const origin = `http://127.0.0.1:${server.address().port}`;
    const chromium = await launch();
    const browser = chromium.browser;
    try {
        // 1. The page loads and a tap on PLAY starts the race on the stored level (the first).
        let lines = [];
        let page = await openPage(browser, `${origin}/?seed=1`, lines);
        assert.ok(await page.evaluate(() => window.modedash.saving), "the first tab saves progress");
        await waitForLine(lines, /Level 1 ready/, 30);
        await new Promise((resolve) => setTimeout(resolve, 1000));
        await tapPlay(page);
        console.log("browser: a tap on PLAY started the race");
        await new Promise((resolve) => setTimeout(resolve, 4000));
        const fps = await framesPerSecond(page, 3);
        const colours = await distinctColours(page);
        console.log(`browser: ${fps.toFixed(1)} frames a second mid-race; ${colours} colours in the picture`);
        assert.ok(colours >= 8, `the picture mid-race is blank or nearly (${colours} colours)`);
        if (screenshotFile) {
            await page.screenshot({ path: screenshotFile });
        }
        await page.close();

        // 2. The autopilot query prints the desktop program's race line.
        const desktopData = fs.mkdtempSync(path.join(os.tmpdir(), "modedash-desktop-"));
        let expected;
        try {
            expected = execFileSync(desktopProgram,
                ["--headless", "--autoplay=right", "--level", "3", "--seed", "1", "--races", "1", "--data-dir", desktopData],
                { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).split("\n").find((line) => line.startsWith("race "));
        } finally {
            fs.rmSync(desktopData, { recursive: true, force: true });
        }
        assert.ok(expected, "the desktop program printed no race line");
        lines = [];
        page = await openPage(browser, `${origin}/?autoplay=right&level=3&seed=1&races=1`, lines);
        const raced = await waitForLine(lines, /^race /, 300);
        assert.equal(raced, expected, "the browser's race line is the desktop program's");
        console.log(`browser: ${raced}`);
        await page.waitForFunction(() => window.modedash.ended, { timeout: 30000 });
        assert.equal(await page.evaluate(() => window.modedash.exitCode), 0);
        await page.close();

        // 3. A race won on the stored level moves the stored level on, and a reload keeps it.
        lines = [];
        page = await openPage(browser, `${origin}/?autoplay=right&seed=1&races=1`, lines);
        const stored = Number((await waitForLine(lines, /Level \d+ ready/, 30)).match(/Level (\d+) ready/)[1]);
        await waitForLine(lines, new RegExp(`^race level=${stored} result=won`), 300);
        await page.waitForFunction(() => window.modedash.ended, { timeout: 30000 });
        await new Promise((resolve) => setTimeout(resolve, 500)); // the last copy-out to IndexedDB
        lines.length = 0; // the page's console handler keeps this array
        await page.reload();
        await page.waitForFunction(() => window.modedash && window.modedash.loaded, { timeout: 60000 });
        const ready = await waitForLine(lines, /Level \d+ ready/, 30);
        assert.equal(ready.match(/Level (\d+) ready/)[1], String(stored + 1),
            `after a win on level ${stored} and a reload the game goes on at the next level: ${ready}`);
        console.log(`browser: won level ${stored}; after a reload: ${ready}`);

        // 4. A second tab of the same origin plays without saving, and says so. It is a phone of
        // three device pixels to a CSS pixel, which the game draws at two.
        const second = await browser.newPage();
        await second.setViewport({ width: 540, height: 960, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
        await second.goto(`${origin}/`);
        await second.waitForFunction(() => window.modedash && window.modedash.loaded, { timeout: 60000 });
        assert.equal(await second.evaluate(() => window.modedash.saving), false, "the second tab does not save");
        assert.match(await second.evaluate(() => document.getElementById("notice").textContent), /without saving/);
        console.log("browser: a second tab plays without saving");
        await new Promise((resolve) => setTimeout(resolve, 500)); // a frame or two to size the canvas
        const buffer = await second.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
        assert.deepEqual(buffer, [1080, 1920], "at three device pixels a CSS pixel the canvas draws at two");
        console.log("4 passed, 0 failed");
    } finally {
        await chromium.close();
        server.close();
    }
}

main().catch((error) => {
    console.error(error.stack || String(error));
    console.log("0 passed, 1 failed");
    process.exit(1);
});
