// The web page's figures in headless Chromium: navigation to a playable puzzle, a new puzzle of the
// largest area, the longest main-thread task while a large puzzle is drawn and while the hint thinks,
// and the site's size. Run by run.sh FOLDER WEBCHECK bench, which builds the site and installs puppeteer-core.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const Site = process.env.QIM_SITE;
const Scratch = mkdtempSync(join(tmpdir(), 'qim-bench-'));
const Median = List => [...List].sort((A, B) => A - B)[Math.floor(List.length / 2)];

const Server = spawn(process.execPath, [new URL('webserve.mjs', import.meta.url).pathname, Site, '0']);
const Origin = await new Promise(Resolve => Server.stdout.on('data', Chunk => {
  const Line = /http:\/\/127\.0\.0\.1:\d+/.exec(String(Chunk));
  if (Line)
    Resolve(Line[0]);
}));
const Browser = await puppeteer.launch({
  executablePath: process.env.QIM_CHROMIUM || '/usr/bin/chromium', headless: true,
  userDataDir: mkdtempSync(join(Scratch, 'profile-')),
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

async function Page(Viewport) {
  const P = await Browser.newPage();
  await P.setViewport(Viewport);
  // Long tasks are watched from before the page's own script runs.
  await P.evaluateOnNewDocument(() => {
    window.LongTasks = [];
    new PerformanceObserver(L => window.LongTasks.push(...L.getEntries().map(E => E.duration)))
      .observe({ type: 'longtask', buffered: true });
  });
  return P;
}

// Navigation to a playable puzzle at the default difficulty: the first visit, then visits from the
// browser's cache (?offline=no keeps the service worker out), then visits the service worker serves, as a
// returning player's are. Playable is the page's own mark once the puzzle is drawn and takes the pointer
// and the keys; shown is the end of the first frame after it.
async function Visits(Query, Count) {
  const Playable = [];
  const Shown = [];
  for (let I = 0; I < Count; ++I) {
    const P = await Page({ width: 1024, height: 768 });
    await P.goto(`${Origin}/${Query}`);
    await P.waitForFunction(() => performance.getEntriesByName('qim-shown').length > 0);
    const [Play, Show] = await P.evaluate(() => ['qim-playable', 'qim-shown'].map(N => performance.getEntriesByName(N)[0].startTime));
    Playable.push(Play);
    Shown.push(Show);
    await P.close();
  }
  return { Playable, Shown };
}
const Plain = await Visits('?offline=no', 15);
console.log(`navigation to a playable puzzle: first ${Plain.Playable[0].toFixed(0)} ms; median of the next ${Plain.Playable.length - 1} ${Median(Plain.Playable.slice(1)).toFixed(0)} ms (shown ${Median(Plain.Shown.slice(1)).toFixed(0)} ms)`);
// The first visit installs the service worker; the visits after it are served by it.
const Installing = await Page({ width: 1024, height: 768 });
await Installing.goto(`${Origin}/`);
await Installing.waitForSelector('html[data-ready]');
await Installing.evaluate(() => navigator.serviceWorker.ready);
await Installing.close();
const Served = await Visits('', 15);
console.log(`navigation to a playable puzzle served by the service worker: median of ${Served.Playable.length} ${Median(Served.Playable).toFixed(0)} ms (shown ${Median(Served.Shown).toFixed(0)} ms)`);

// The largest area and difficulty: the viewport big enough for 63 x 48, the difficulty stored at its cap.
const Large = await Page({ width: 1600, height: 1200 });
await Large.goto(`${Origin}/?offline=no`);
// The page stores its settings once its first puzzle is made, which may come after the load event.
await Large.waitForSelector('html[data-ready]');
await Large.evaluate(() => localStorage.setItem('qim.settings', JSON.stringify({ Difficulty: 504, CellSize: 20 })));
await Large.reload();
await Large.waitForSelector('html[data-ready]');
// The grid's last slice, and two frames after it.
await Large.waitForSelector('#board[aria-busy="false"]');
await Large.evaluate(() => new Promise(Resolve => requestAnimationFrame(() => requestAnimationFrame(Resolve))));
const Shown = await Large.evaluate(() => ({ Title: document.title, Cells: document.querySelectorAll('[role=gridcell]').length, Long: window.LongTasks }));
console.log(`largest puzzle on load: ${Shown.Title}, ${Shown.Cells} cells; main-thread tasks over 50 ms: ${JSON.stringify(Shown.Long.map(Math.round))}`);

// A new puzzle of the largest area in the page's own WebAssembly, as bench_generator times the native one.
const Generation = await Large.evaluate(async () => {
  const { default: createQim } = await import('./qim.js');
  const Core = await createQim();
  const Times = [];
  for (let Seed = 1; Seed <= 40; ++Seed) {
    Core._qim_seed(Seed, 0);
    const Start = performance.now();
    Core._qim_generate(63, 48, 504);
    Times.push(performance.now() - Start);
  }
  Times.sort((A, B) => A - B);
  return { Median: Times[20], Moves: Core._qim_solution_length() };
});
console.log(`new puzzle, 63 x 48, 504 blocks, in the page: median ${Generation.Median.toFixed(1)} ms (${Generation.Moves} moves in the last)`);

// New puzzles from the menu and the hint thinking on the large board: the main thread's tasks, and the
// time from the box's button to the grid's last slice.
await Large.evaluate(() => { window.LongTasks.length = 0; });
const Complete = [];
for (let I = 0; I < 5; ++I) {
  await Large.click('#Game1');
  await Large.click('#New1');
  await Large.waitForSelector('dialog[open]');
  await Large.evaluate(() => {
    window.Asked = performance.now();
    document.getElementById('board').addEventListener('gridready', () => { window.Ready = performance.now(); }, { once: true });
  });
  await Large.click('dialog[open] .buttons button');
  await Large.waitForFunction(() => window.Ready > window.Asked);
  Complete.push(await Large.evaluate(() => window.Ready - window.Asked));
}
const Drawn = await Large.evaluate(() => window.LongTasks.splice(0));
console.log(`five new largest puzzles from the menu: grid complete after a median ${Median(Complete).toFixed(0)} ms; main-thread tasks over 50 ms: ${JSON.stringify(Drawn.map(Math.round))}`);
await Large.keyboard.press('h');
const HintStart = Date.now();
await Large.waitForFunction(() => /^Hint/.test(document.getElementById('news').textContent) || document.querySelector('dialog[open]'), { timeout: 5000 });
const HintTime = Date.now() - HintStart;
const Thinking = await Large.evaluate(() => window.LongTasks.splice(0));
console.log(`hint on the largest puzzle: answered after ${HintTime} ms; main-thread tasks over 50 ms: ${JSON.stringify(Thinking.map(Math.round))}`);

// The site's own files, and what they weigh sent brotli-compressed where a compressed copy lies beside them.
const All = readdirSync(Site);
const Served = All.filter(Name => !/\.(br|gz)$/.test(Name));
let Bytes = 0, Sent = 0;
for (const Name of Served) {
  Bytes += statSync(join(Site, Name)).size;
  Sent += statSync(join(Site, All.includes(`${Name}.br`) ? `${Name}.br` : Name)).size;
}
console.log(`the whole site: ${Bytes} bytes (${(Bytes / 1024).toFixed(0)} KB) in ${Served.length} files; sent brotli-compressed ${Sent} bytes (${(Sent / 1024).toFixed(0)} KB)`);

await Browser.close();
Server.kill();
rmSync(Scratch, { recursive: true, force: true });
