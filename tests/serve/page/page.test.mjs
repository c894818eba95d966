// The service's page in headless Chromium, as a person uses it: a photo chosen, its reading and box shown, the
// reading confirmed or corrected and stored.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdtempSync, readdirSync, readFileSync, writeFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

const program = process.env.READOUT_PROGRAM;
const examples = process.env.READOUT_EXAMPLES;
const browserPath = process.env.READOUT_CHROMIUM;
const screenshots = process.env.READOUT_SCREENSHOTS;  // a folder to keep screenshots in, when set
// The machine reaches no network: Chromium must not try.
const quietBrowser = ["--disable-background-networking", "--disable-component-update", "--disable-sync",
                      "--no-first-run", "--disable-quic"];
const token = "page-test-token";

let server;
let origin;
let browser;
let folder;
let collected;  // where the server stores confirmed readings

// `readout serve` on a free loopback port; resolves with its address once it listens.
function startServer(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, ["serve", "--host", "127.0.0.1", "--port", "0", ...args],
                        { stdio: ["ignore", "ignore", "pipe"] });
    let log = "";
    child.stderr.on("data", (chunk) => {
      log += chunk;
      const listening = /serving (http:\/\/127\.0\.0\.1:\d+)\//.exec(log);
      if (listening) resolve({ child, origin: listening[1] });
    });
    child.on("exit", (code) => reject(new Error(`readout serve stopped (${code}):\n${log}`)));
  });
}

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "readout-page-"));
  writeFileSync(join(folder, "token"), token + "\n");
  collected = join(folder, "collected");
  ({ child: server, origin } = await startServer(["--workers", "1", "--token-file", join(folder, "token"),
                                                  "--collect", collected]));
  browser = await chromium.launch({ executablePath: browserPath, args: quietBrowser });
});

after(async () => {
  await browser?.close();
  server?.kill("SIGTERM");
  rmSync(folder, { recursive: true, force: true });
});

// The service's answer for a photo, asked without the page.
async function readDirectly(name) {
  const response = await fetch(origin + "/v1/read", {
    method: "POST", headers: { Authorization: "Bearer " + token }, body: readFileSync(join(examples, name)),
  });
  assert.equal(response.status, 200);
  return response.json();
}

async function choosePhoto(page, name) {
  await page.setInputFiles("#choose", join(examples, name));
}

// The drawn box's corners in page pixels.
async function boxCorners(page) {
  return page.$eval("#box", (box) => {
    const matrix = box.getScreenCTM();
    return Array.from(box.points, (p) => [p.x * matrix.a + matrix.e, p.y * matrix.d + matrix.f]);
  });
}

test("a photo chosen shows its reading, its confidence, its box on the photo and a line of the session", async () => {
  const page = await browser.newPage();
  const external = [];
  page.on("request", (request) => { if (!request.url().startsWith(origin) && !request.url().startsWith("blob:")) external.push(request.url()); });
  await page.goto(origin + "/");
  await page.fill("#token", token);
  await page.dispatchEvent("#token", "change");

  const photos = [["led-display-1.png"], ["printed-label-1.png"]];
  for (const [name] of photos) {
    const answer = await readDirectly(name);
    await choosePhoto(page, name);
    assert.ok(answer.text.length > 0, `${name} reads as a number`);
    await page.waitForFunction((text) => document.querySelector("#reading").textContent === text, answer.text);
    assert.match(await page.textContent("#confidence"), new RegExp(`${Math.round(answer.confidence * 100)} %`));
    assert.match(await page.textContent("#time"), /read in \d+ ms by the learned engine/);

    // The box lies where the answer's corners are, on the photo as it is shown.
    await page.waitForFunction(() => document.querySelector("#box").points.numberOfItems === 4);
    const image = await page.$eval("#image", (img) => {
      const r = img.getBoundingClientRect();
      return { left: r.left, top: r.top, scale: r.width / img.naturalWidth };
    });
    const corners = await boxCorners(page);
    corners.forEach(([x, y], i) => {
      assert.ok(Math.abs(x - (image.left + answer.corners[i][0] * image.scale)) < 1.5, `${name} corner ${i} x`);
      assert.ok(Math.abs(y - (image.top + answer.corners[i][1] * image.scale)) < 1.5, `${name} corner ${i} y`);
    });
    if (screenshots) await page.screenshot({ path: join(screenshots, `page-${name}`), fullPage: true });
  }

  const session = await page.$$eval("#history tr", (rows) => rows.map((row) => row.cells[2].textContent));
  assert.equal(session.length, photos.length);
  assert.equal(session[0], await page.textContent("#reading"), "the newest reading comes first");
  assert.deepEqual(external, [], "the page loads nothing from elsewhere");
  await page.close();
});

test("a photo dropped on the page is read as one chosen", async () => {
  const page = await browser.newPage();
  await page.goto(origin + "/");
  await page.fill("#token", token);
  const name = "seven-segment-display-2.png";
  const answer = await readDirectly(name);
  const bytes = readFileSync(join(examples, name)).toString("base64");
  const dropped = await page.evaluateHandle(([name, bytes]) => {
    const transfer = new DataTransfer();
    const data = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
    transfer.items.add(new File([data], name, { type: "image/png" }));
    return transfer;
  }, [name, bytes]);
  await page.dispatchEvent("#drop", "drop", { dataTransfer: dropped });
  await page.waitForFunction((text) => document.querySelector("#reading").textContent === text, answer.text);
  assert.equal(await page.$eval("#history tr", (row) => row.cells[1].textContent), name);
  await page.close();
});

test("without the server's token the page says it needs one", async () => {
  const page = await browser.newPage();
  await page.goto(origin + "/");
  await choosePhoto(page, "led-display-1.png");
  await page.waitForFunction(() => document.querySelector("#error").textContent.length > 0);
  assert.match(await page.textContent("#error"), /needs its token/);
  assert.equal(await page.$$eval("#history tr", (rows) => rows.length), 0);
  await page.close();
});

test("a reading confirmed or corrected on the page is stored, its photo once, with its line of labels.tsv", async () => {
  const page = await browser.newPage();
  await page.goto(origin + "/");
  await page.fill("#token", token);
  const cases = [
    { name: "led-display-1.png", corrected: null, button: "Confirm" },
    { name: "printed-label-1.png", corrected: "123.4", button: "Save" },
    { name: "led-display-1.png", corrected: "-665", button: "Save" },  // the same photo: its line replaced
  ];
  const lines = new Map();
  for (const { name, corrected, button } of cases) {
    const answer = await readDirectly(name);
    await choosePhoto(page, name);
    await page.waitForFunction((text) => document.querySelector("#reading").textContent === text, answer.text);
    await page.waitForSelector("#label", { state: "visible" });
    assert.equal(await page.inputValue("#expected"), answer.text, "the input holds the reading");
    const expected = corrected ?? answer.text;
    assert.notEqual(corrected, answer.text);
    await page.fill("#expected", expected);
    assert.equal(await page.textContent("#save"), button);
    await page.click("#save");
    await page.waitForFunction(() => document.querySelector("#saved").textContent.startsWith("stored"));

    const bytes = readFileSync(join(examples, name));
    const stored = createHash("sha256").update(bytes).digest("hex") + ".png";
    assert.ok(readFileSync(join(collected, stored)).equals(bytes), `${name} is stored as ${stored}`);
    lines.set(stored, `${stored}\t${expected}\texact\n`);
    assert.equal(readFileSync(join(collected, "labels.tsv"), "utf8"), "path\texpected\tmode\n" + [...lines.values()].join(""));
  }
  assert.deepEqual(readdirSync(collected).sort(), [...lines.keys(), "labels.tsv"].sort(), "each photo once");
  await page.close();
});
