// The web page played in headless Chromium as a player would: pointer, keys, menus, boxes, files; the
// native core's own answers (webcheck) beside it. Run by run.sh, which builds the site and installs
// puppeteer-core; QIM_SITE, QIM_WEBCHECK and QIM_CHROMIUM say where things are.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const Site = process.env.QIM_SITE;
const WebCheck = process.env.QIM_WEBCHECK;
const Chromium = process.env.QIM_CHROMIUM || '/usr/bin/chromium';
const Viewport = { width: 1024, height: 768 };
// A phone in the hand, and a browser on the desk.
const Phone = { width: 390, height: 844, hasTouch: true, isMobile: true };
const Desk = { width: 1280, height: 800 };
const Scratch = mkdtempSync(join(tmpdir(), 'qim-web-'));

let Server;
let Origin;
let Browser;
const Problems = []; // console errors and page errors, from every page

// The puzzle file's words: width, height, cells row by row, the solution and the moves made.
function ReadPuzzle(Bytes) {
  const Words = [];
  for (let I = 0; I + 1 < Bytes.length; I += 2)
    Words.push(Bytes.readInt16LE(I));
  let At = 0;
  const Width = Words[At++];
  const Height = Words[At++];
  const Cells = Words.slice(At, At + Width * Height);
  At += Width * Height;
  const Moves = () => {
    const Count = Words[At++];
    const List = [];
    for (let I = 0; I < Count; ++I, At += 2)
      List.push({ From: { X: Words[At] >> 8, Y: Words[At] & 255 }, To: { X: Words[At + 1] >> 8, Y: Words[At + 1] & 255 } });
    return List;
  };
  const Solution = Moves();
  const History = Moves();
  return { Width, Height, Cells, Solution, History };
}

async function OpenPage(Query = '', UserDataPage = null, Size = Viewport) {
  const Page = UserDataPage || await Browser.newPage();
  if (!UserDataPage) {
    Page.on('console', M => {
      if (M.type() === 'error')
        Problems.push(`console: ${M.text()}`);
    });
    Page.on('pageerror', E => Problems.push(`page: ${E.message}`));
    await Page.setViewport(Size);
  }
  await Page.goto(`${Origin}/${Query}`);
  await Page.waitForSelector('html[data-ready]');
  return Page;
}

// A page opened at Query with the puzzle file of these 16-bit words, written as Name, opened in it.
async function OpenWords(Query, Name, Words) {
  const Bytes = Buffer.alloc(Words.length * 2);
  Words.forEach((W, I) => Bytes.writeInt16LE(W, I * 2));
  const Path = join(Scratch, Name);
  writeFileSync(Path, Bytes);
  const Page = await OpenPage(Query);
  await (await Page.$('#OpenDialog1')).uploadFile(Path);
  await Page.waitForFunction(() => /^Puzzle opened/.test(document.getElementById('news').textContent));
  return Page;
}

async function Menu(Page, ...Path) {
  for (const Id of Path)
    await Page.click(`#${Id}`);
}

// The next download of the page, as bytes.
async function Download(Page, Act) {
  const Folder = mkdtempSync(join(Scratch, 'download-'));
  const Session = await Page.createCDPSession();
  await Session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: Folder, eventsEnabled: true });
  const Done = new Promise(Resolve => {
    Session.on('Browser.downloadProgress', E => {
      if (E.state === 'completed')
        Resolve();
    });
  });
  await Act();
  await Done;
  const [Name] = readdirSync(Folder);
  return { Name, Bytes: readFileSync(join(Folder, Name)) };
}

async function Saved(Page) {
  return Download(Page, () => Menu(Page, 'Game1', 'Save1'));
}

const CellSelector = (X, Y) => `[role="gridcell"][aria-label="column ${X}, row ${Y}"]`;

async function CellState(Page, X, Y) {
  return Page.$eval(CellSelector(X, Y), E => E.getAttribute('aria-description'));
}

async function ClickCell(Page, X, Y, Button = 'left') {
  const Box = await (await Page.$(CellSelector(X, Y))).boundingBox();
  await Page.mouse.click(Box.x + Box.width / 2, Box.y + Box.height / 2, { button: Button });
}

// A finger's tap at the cell's middle, and on a button of the bar under the board.
async function TapCell(Page, X, Y) {
  const Box = await (await Page.$(CellSelector(X, Y))).boundingBox();
  await Page.touchscreen.tap(Box.x + Box.width / 2, Box.y + Box.height / 2);
}

async function TapBar(Page, Command) {
  const Box = await (await Page.$(`#bar button[data-command="${Command}"]`)).boundingBox();
  await Page.touchscreen.tap(Box.x + Box.width / 2, Box.y + Box.height / 2);
}

const Status = Page => Page.$eval('#status', E => E.textContent);

async function Progress(Page) {
  const Match = /\((\d+)\/(\d+)\)/.exec(await Page.title());
  return Match ? [Number(Match[1]), Number(Match[2])] : null;
}

async function DialogText(Page) {
  await Page.waitForSelector('dialog[open]');
  return Page.$eval('dialog[open]', D => ({
    Role: D.getAttribute('role'),
    Title: D.querySelector('h2').textContent,
    Text: D.querySelector('.text')?.textContent ?? '',
    Buttons: [...D.querySelectorAll('.buttons button')].map(B => B.textContent),
  }));
}

async function Answer(Page, Button) {
  const Buttons = await Page.$$('dialog[open] .buttons button');
  for (const B of Buttons)
    if (await B.evaluate(E => E.textContent) === Button) {
      await B.click();
      return;
    }
  throw new Error(`no button ${Button}`);
}

const News = Page => Page.$eval('#news', E => E.textContent);

function Native(...Arguments) {
  return execFileSync(WebCheck, Arguments.map(String), { encoding: 'utf8' });
}

before(async () => {
  Server = spawn(process.execPath, [new URL('webserve.mjs', import.meta.url).pathname, Site, '0']);
  Origin = await new Promise((Resolve, Reject) => {
    Server.stdout.on('data', Chunk => {
      const Line = /http:\/\/127\.0\.0\.1:\d+/.exec(String(Chunk));
      if (Line)
        Resolve(Line[0]);
    });
    Server.on('exit', Code => Reject(new Error(`server ended with ${Code}`)));
  });
  Browser = await puppeteer.launch({
    executablePath: Chromium,
    headless: true,
    userDataDir: mkdtempSync(join(Scratch, 'profile-')),
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await Browser?.close();
  Server?.kill();
  rmSync(Scratch, { recursive: true, force: true });
});

describe('the web page', () => {
  test('makes the same puzzle from the same seed as the native core, here or in its worker, and saves the bytes the desktop writes', async () => {
    for (const Seed of [1, 20261216, 9007199254740993n]) {
      const Page = await OpenPage(`?seed=${Seed}`);
      const Page_ = await Saved(Page);
      const NativeFile = join(Scratch, `native-${Seed}.QIM`);
      Native('generate', Seed, Viewport.width, Viewport.height, 10, NativeFile);
      assert.ok(Page_.Name.endsWith('.QIM'), Page_.Name);
      assert.deepEqual(Page_.Bytes, readFileSync(NativeFile), `seed ${Seed}`);
      await Page.close();
    }
    // Above the default difficulty the puzzle maker's worker makes it, from the page's random numbers.
    const Page = await OpenPage('?seed=5');
    await Page.evaluate(() => localStorage.setItem('qim.settings', JSON.stringify({ Difficulty: 60 })));
    await OpenPage('?seed=5', Page);
    const Made = await Saved(Page);
    const NativeFile = join(Scratch, 'native-5-60.QIM');
    Native('generate', 5, Viewport.width, Viewport.height, 60, NativeFile);
    assert.ok(ReadPuzzle(Made.Bytes).Solution.length > 30);
    assert.deepEqual(Made.Bytes, readFileSync(NativeFile));
    await Page.evaluate(() => localStorage.removeItem('qim.settings'));
    await Page.close();
  });

  test('a puzzle solved by pointer clicks along its solution ends with the question', async () => {
    const Page = await OpenPage('?seed=7');
    const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
    for (const [I, Move] of Puzzle.Solution.entries()) {
      await ClickCell(Page, Move.From.X, Move.From.Y);
      assert.equal(await CellState(Page, Move.From.X, Move.From.Y), 'picked chip');
      assert.equal(await CellState(Page, Move.To.X, Move.To.Y), 'landing cell');
      await ClickCell(Page, Move.To.X, Move.To.Y);
      if (I + 1 < Puzzle.Solution.length)
        assert.deepEqual(await Progress(Page), [I + 1, Puzzle.Solution.length]);
    }
    const Box = await DialogText(Page);
    assert.deepEqual(Box, { Role: 'alertdialog', Title: 'Confirm', Text: 'Very Good !\nSave this problem ?', Buttons: ['Yes', 'No'] });
    assert.deepEqual(await Progress(Page), [Puzzle.Solution.length, Puzzle.Solution.length]);
    await Answer(Page, 'No');
    // The next puzzle is made in a task after the box's.
    await Page.waitForFunction(() => /^New puzzle/.test(document.getElementById('news').textContent));
    assert.deepEqual(await Progress(Page), [0, (await Progress(Page))[1]]);
    assert.match(await News(Page), /^New puzzle: \d+ columns, \d+ rows\. 0 of \d+ jumps\.$/);
    await Page.close();
  });

  test('a right click puts a picked chip down, and with none picked takes the last jump back', async () => {
    const Page = await OpenPage('?seed=11');
    const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
    const [First] = Puzzle.Solution;
    const Middle = { X: (First.From.X + First.To.X) / 2, Y: (First.From.Y + First.To.Y) / 2 };
    await ClickCell(Page, First.From.X, First.From.Y);
    await ClickCell(Page, First.To.X, First.To.Y, 'right');
    assert.equal(await CellState(Page, First.From.X, First.From.Y), 'chip');
    assert.match(await News(Page), /^Chip put down\. 0 of \d+ jumps\.$/);
    await ClickCell(Page, First.From.X, First.From.Y);
    await ClickCell(Page, First.To.X, First.To.Y);
    assert.deepEqual(await Progress(Page), [1, Puzzle.Solution.length]);
    assert.deepEqual([await CellState(Page, First.From.X, First.From.Y), await CellState(Page, Middle.X, Middle.Y),
      await CellState(Page, First.To.X, First.To.Y)], ['hole', 'hole', 'chip']);
    await ClickCell(Page, 1, 1, 'right');
    assert.deepEqual(await Progress(Page), [0, Puzzle.Solution.length]);
    assert.deepEqual([await CellState(Page, First.From.X, First.From.Y), await CellState(Page, Middle.X, Middle.Y),
      await CellState(Page, First.To.X, First.To.Y)], ['chip', 'chip', 'hole']);
    assert.match(await News(Page), /^Jump taken back, from column \d+, row \d+ over .* to .*\. 0 of \d+ jumps\.$/);
    await Page.close();
  });

  test('keys move the cursor and play, take back and redo, and the hint picks the next jump within a second', async () => {
    const Page = await OpenPage('?seed=5');
    const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
    const Total = Puzzle.Solution.length;
    // The arrows: the cursor starts on the first chip in reading order and stays inside the board.
    await Page.keyboard.press('ArrowLeft');
    const Start = await Page.$eval('#board', B => B.getAttribute('aria-activedescendant'));
    const FirstChip = Puzzle.Cells.findIndex(Code => Code === 2);
    assert.equal(Start, `c${(FirstChip % Puzzle.Width) + 1}_${Math.floor(FirstChip / Puzzle.Width) + 1}`);
    for (let I = 0; I < Puzzle.Height + 2; ++I)
      await Page.keyboard.press('ArrowUp');
    assert.match(await Page.$eval('#board', B => B.getAttribute('aria-activedescendant')), /_1$/);
    await Page.keyboard.press('h');
    await Page.waitForFunction(() => document.querySelector('[aria-description="picked chip"]'), { timeout: 2000 });
    assert.match(await News(Page), /^Hint: jump from column \d+, row \d+ over column \d+, row \d+ to column \d+, row \d+\. 0 of \d+ jumps\.$/);
    const Cursor = await Page.$eval('#board', B => B.getAttribute('aria-activedescendant'));
    assert.equal(await Page.$eval(`#${Cursor}`, C => C.getAttribute('aria-description')), 'landing cell');
    // Escape puts the chip down and takes nothing back; H picks it again.
    await Page.keyboard.press('Escape');
    assert.equal(await Page.$('[aria-description="picked chip"]'), null);
    assert.deepEqual(await Progress(Page), [0, Total]);
    await Page.keyboard.press('h');
    await Page.waitForFunction(() => document.querySelector('[aria-description="picked chip"]'), { timeout: 2000 });
    await Page.keyboard.press('Space');
    assert.deepEqual(await Progress(Page), [1, Total]);
    await Page.keyboard.press('Escape');
    assert.deepEqual(await Progress(Page), [1, Total]);
    assert.match(await News(Page), /^Jump from .*\. 1 of \d+ jumps\.$/);
    await Page.keyboard.press('Backspace');
    assert.deepEqual(await Progress(Page), [0, Total]);
    await Page.keyboard.down('Control');
    await Page.keyboard.press('y');
    await Page.keyboard.up('Control');
    assert.deepEqual(await Progress(Page), [1, Total]);
    await Page.keyboard.down('Control');
    await Page.keyboard.press('z');
    await Page.keyboard.up('Control');
    assert.deepEqual(await Progress(Page), [0, Total]);
    await Page.close();
  });

  test('a jump into a dead end brings the box whose "Take back 1" takes it back; the menu takes back and redoes', async () => {
    // One row: . o o . o . ; the solution jumps 2 -> 4 and 5 -> 3, while 3 -> 1 leaves two chips apart.
    const Page = await OpenWords('?seed=3', 'deadend.QIM',
      [6, 1, 1, 2, 2, 1, 2, 1, 2, 2 * 256 + 1, 4 * 256 + 1, 5 * 256 + 1, 3 * 256 + 1, 0]);
    await ClickCell(Page, 3, 1);
    await ClickCell(Page, 1, 1);
    assert.deepEqual(await DialogText(Page), {
      Role: 'alertdialog', Title: 'QIM', Buttons: ['Take back 1', 'OK'],
      Text: 'No jump left.\nTake back 1 move to reach the nearest position that can still be won.',
    });
    await Answer(Page, 'Take back 1');
    assert.deepEqual(await Progress(Page), [0, 2]);
    assert.equal(await News(Page), '1 move taken back. 0 of 2 jumps.');
    await Menu(Page, 'Game1', 'Redo1');
    assert.deepEqual(await Progress(Page), [1, 2]);
    await DialogText(Page);
    await Answer(Page, 'OK');
    await Menu(Page, 'Game1', 'TakeBack1');
    assert.deepEqual(await Progress(Page), [0, 2]);
    await Menu(Page, 'Game1', 'Hint1');
    await Page.waitForFunction(() => /^Hint: jump from column 2, row 1 over column 3, row 1 to column 4, row 1\. 0 of 2 jumps\.$/.test(document.getElementById('news').textContent));
    assert.equal(await CellState(Page, 5, 1), 'chip');
    await Page.close();
  });

  test('an answer that is not the last word says the page thinks on, and H asked again answers from it', async () => {
    // A 2 x 2 square of chips; the solution jumps down twice and then right. The jump to the right first
    // leaves it winnable only by the jump from (2, 3).
    const Cells = [1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1];
    const Solution = [2 * 256 + 2, 2 * 256 + 4, 3 * 256 + 2, 3 * 256 + 4, 2 * 256 + 4, 4 * 256 + 4];
    // No time for the first answer, nor beforehand: it is "not known" at once.
    const Page = await OpenWords('?seed=3&hintms=0&ponderms=0', 'square.QIM', [4, 4, ...Cells, 3, ...Solution, 0]);
    await ClickCell(Page, 2, 2);
    await ClickCell(Page, 4, 2);
    assert.deepEqual(await Progress(Page), [1, 3]);
    await Page.keyboard.press('h');
    const Box = await DialogText(Page);
    assert.match(Box.Text, /^Whether this position can still be won is not known/);
    assert.match(Box.Text, /\nThe game goes on thinking about it: press H again in a few seconds\.$/);
    await Answer(Page, Box.Buttons.at(-1));
    // Asked again, whether the worker has finished or not: its answer, not another "not known".
    await Page.keyboard.press('h');
    await Page.waitForFunction(() => /^Hint: jump from column 2, row 3 over column 3, row 3 to column 4, row 3\. 1 of 3 jumps\.$/.test(document.getElementById('news').textContent));
    assert.equal(await CellState(Page, 2, 3), 'picked chip');
    await Page.close();
  });

  test('a desktop-written file opens, and what the page saves the desktop reads back to the same bytes', async () => {
    const File_ = join(Scratch, 'desktop.QIM');
    Native('generate', 99, 260, 240, 6, File_);
    const Page = await OpenPage('?seed=3');
    await (await Page.$('#OpenDialog1')).uploadFile(File_);
    await Page.waitForFunction(() => /^Puzzle opened/.test(document.getElementById('news').textContent));
    const Desktop = ReadPuzzle(readFileSync(File_));
    assert.match(await News(Page), new RegExp(`^Puzzle opened: ${Desktop.Width} columns, ${Desktop.Height} rows\\. 0 of ${Desktop.Solution.length} jumps\\.$`));
    assert.equal((await Page.$$('[role="gridcell"]')).length, Desktop.Width * Desktop.Height);
    const Unchanged = await Saved(Page);
    assert.equal(Unchanged.Name, 'desktop.QIM');
    assert.deepEqual(Unchanged.Bytes, readFileSync(File_));
    for (const Move of Desktop.Solution.slice(0, 2)) {
      await ClickCell(Page, Move.From.X, Move.From.Y);
      await ClickCell(Page, Move.To.X, Move.To.Y);
    }
    const Played = await Saved(Page);
    const PageFile = join(Scratch, 'page.QIM');
    const Again = join(Scratch, 'again.QIM');
    writeFileSync(PageFile, Played.Bytes);
    assert.match(Native('resave', PageFile, Again), new RegExp(`2 of ${Desktop.Solution.length} moves`));
    assert.deepEqual(readFileSync(Again), Played.Bytes);
    assert.equal(ReadPuzzle(Played.Bytes).History.length, 2);
    await Page.close();
  });

  test('a bad file is refused with the desktop\'s message and the puzzle in play stays', async () => {
    const Page = await OpenPage('?seed=3');
    const Before = await Progress(Page);
    const Cases = [
      { Name: 'short.QIM', Bytes: Buffer.from([5, 0, 5]), Text: 'Cannot open the puzzle file "short.QIM": read beyond the end of the file.' },
      { Name: 'wide.QIM', Bytes: Buffer.from([100, 0, 5, 0]), Text: 'Cannot open the puzzle file "wide.QIM": not a valid puzzle file: the board is 100 columns wide, where 1 to 64 are possible.' },
    ];
    for (const Case of Cases) {
      const Path = join(Scratch, Case.Name);
      writeFileSync(Path, Case.Bytes);
      await (await Page.$('#OpenDialog1')).uploadFile(Path);
      assert.deepEqual(await DialogText(Page), { Role: 'alertdialog', Title: 'Error', Text: Case.Text, Buttons: ['OK'] });
      await Answer(Page, 'OK');
      assert.deepEqual(await Progress(Page), Before);
    }
    await Page.close();
  });

  test('settings stay across a reload: cell size, colours and difficulty', async () => {
    const Page = await OpenPage('?seed=8');
    const Width = () => Page.$eval(CellSelector(1, 1), C => C.getBoundingClientRect().width);
    // The page's cells are as large as fit until the player chooses: the standard size first.
    await Menu(Page, 'Option1', 'Size1', 'Standard1');
    assert.equal(await Width(), 32);
    await Menu(Page, 'Option1', 'Size1', 'Smaller1');
    assert.equal(await Width(), 28);
    await Menu(Page, 'Game1', 'New1');
    assert.equal((await DialogText(Page)).Title, 'QIM for Win Size Setting');
    await Page.$eval('dialog[open] input[type="range"]', S => {
      S.value = '5';
      S.dispatchEvent(new Event('input'));
    });
    assert.equal(await Page.$eval('dialog[open] .label', L => L.textContent), 'Difficulty : 5');
    await Answer(Page, 'Cancel');
    await Menu(Page, 'Option1', 'Color1', 'Chip1');
    await Page.$eval('dialog[open] input[type="color"]', I => { I.value = '#00ff00'; });
    await Answer(Page, 'OK');
    await OpenPage('?seed=8', Page);
    assert.equal(await Width(), 28);
    const Stored = await Page.evaluate(() => JSON.parse(localStorage.getItem('qim.settings')));
    assert.equal(Stored.Colors[3], 0x00FF00);
    await Menu(Page, 'Game1', 'New1');
    assert.equal(await Page.$eval('dialog[open] .label', L => L.textContent), 'Difficulty : 5');
    await Answer(Page, 'Cancel');
    await Menu(Page, 'Option1', 'Color1', 'Initialize1');
    await Page.close();
  });

  test('Help shows the help text and the about box; F1 and Ctrl+S are the menu items\' shortcuts', async () => {
    const Page = await OpenPage('?seed=6');
    await Menu(Page, 'Help1', 'About1');
    assert.deepEqual(await DialogText(Page), {
      Role: 'alertdialog', Title: 'About QIM', Buttons: ['OK'],
      Text: 'QIM for Windows95  Version 1.0\nWritten by the author of QIM, for everyone who likes a good jump puzzle.',
    });
    await Answer(Page, 'OK');
    await Page.bringToFront();
    await Page.focus('#board');
    // F1 at once after the about box: the box it opens stays open.
    await Page.keyboard.press('F1');
    await Page.waitForSelector('dialog[open] iframe');
    const Frame = await (await Page.$('dialog[open] iframe')).contentFrame();
    await Frame.waitForSelector('h1');
    assert.equal(await Frame.$eval('h1', H => H.textContent), 'How to play QIM for Windows95');
    await Answer(Page, 'OK');
    const Keyed = await Download(Page, async () => {
      await Page.keyboard.down('Control');
      await Page.keyboard.press('s');
      await Page.keyboard.up('Control');
    });
    assert.deepEqual(Keyed.Bytes, (await Saved(Page)).Bytes);
    await Page.close();
  });

  test('after its first visit the page plays offline', async () => {
    const Page = await OpenPage('?seed=9');
    await Page.evaluate(() => navigator.serviceWorker.ready);
    await Page.reload();
    await Page.waitForSelector('html[data-ready]');
    await Page.evaluate(() => navigator.serviceWorker.controller !== null || new Promise(Resolve => navigator.serviceWorker.addEventListener('controllerchange', Resolve)));
    await Page.setOfflineMode(true);
    await Page.reload();
    await Page.waitForSelector('html[data-ready]');
    assert.match(await Page.title(), /^QIM for Windows95 \(0\/\d+\)$/);
    const Cells = await Page.$$eval('[role="gridcell"]', L => L.length);
    assert.ok(Cells > 0);
    await Page.setOfflineMode(false);
    await Page.close();
  });

  test('the accessibility tree holds the board as a grid of named cells with their states', async () => {
    const Page = await OpenPage('?seed=4');
    const Session = await Page.createCDPSession();
    const { nodes: Nodes } = await Session.send('Accessibility.getFullAXTree');
    const Roles = Nodes.map(N => N.role?.value);
    assert.ok(Roles.includes('grid'));
    const Cells = Nodes.filter(N => N.role?.value === 'gridcell');
    const Count = await Page.$$eval('[role="gridcell"]', L => L.length);
    assert.equal(Cells.length, Count);
    const States = new Set(['outside', 'hole', 'chip', 'picked chip', 'chip that can be jumped', 'landing cell']);
    for (const Cell of Cells) {
      assert.match(Cell.name.value, /^column \d+, row \d+$/);
      assert.ok(States.has(Cell.description?.value), JSON.stringify(Cell.description));
    }
    assert.ok(Nodes.some(N => N.role?.value === 'menuitem' && N.name?.value === 'Game'));
    await Page.close();
  });

  test('after new puzzles large and small the grid, made in slices, holds each cell once, named, with its state, at its square', async () => {
    const Page = await Browser.newPage();
    Page.on('pageerror', E => Problems.push(`page: ${E.message}`));
    await Page.setViewport({ width: 1600, height: 1200 });
    await Page.goto(`${Origin}/?seed=21`);
    await Page.waitForSelector('html[data-ready]');
    const States = ['outside', 'hole', 'chip'];
    // The largest difficulty twice, so that the second grid is made from the first's cells, then the
    // smallest, which leaves rows and cells over.
    for (const Largest of [true, true, false]) {
      await Menu(Page, 'Game1', 'New1');
      await Page.$eval('dialog[open] input[type="range"]', (S, Max) => {
        S.value = Max ? S.max : S.min;
        S.dispatchEvent(new Event('input'));
      }, Largest);
      await Page.evaluate(() => { document.getElementById('news').textContent = ''; });
      await Answer(Page, 'Ok');
      await Page.waitForFunction(() => /^New puzzle/.test(document.getElementById('news').textContent));
      await Page.waitForSelector('#board[aria-busy="false"]');
      const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
      if (Largest)
        assert.ok(Puzzle.Width * Puzzle.Height > 2000, `${Puzzle.Width} x ${Puzzle.Height}`);
      const Grid = await Page.$eval('#board', Board => {
        const Box = Board.getBoundingClientRect();
        return {
          Left: Box.left, Top: Box.top, Rows: Board.querySelectorAll('[role="row"]').length,
          Cells: [...Board.querySelectorAll('[role="gridcell"]')].map(C => {
            const R = C.getBoundingClientRect();
            return { Id: C.id, Label: C.getAttribute('aria-label'), State: C.getAttribute('aria-description'),
              Left: R.left, Top: R.top, Width: R.width, Height: R.height };
          }),
        };
      });
      assert.equal(Grid.Rows, Puzzle.Height);
      assert.equal(Grid.Cells.length, Puzzle.Width * Puzzle.Height);
      const Size = Grid.Cells[0].Width;
      Grid.Cells.forEach((Cell, I) => {
        const X = I % Puzzle.Width + 1;
        const Y = Math.floor(I / Puzzle.Width) + 1;
        assert.deepEqual(Cell, {
          Id: `c${X}_${Y}`, Label: `column ${X}, row ${Y}`, State: States[Puzzle.Cells[I]],
          Left: Grid.Left + (X - 1) * Size, Top: Grid.Top + (Y - 1) * Size, Width: Size, Height: Size,
        });
      });
    }
    await Page.close();
  });

  test('the answer plays the rest of the solution until a click stops it', async () => {
    const Page = await OpenPage('?seed=12');
    await Menu(Page, 'Game1', 'Answer1', 'Slow1');
    assert.equal(await Page.title(), 'Answer Mode (Click to Exit)');
    // A click stops the answer once the move being shown is complete.
    await ClickCell(Page, 1, 1);
    await Page.waitForFunction(() => /^The answer showed /.test(document.getElementById('news').textContent));
    const [Made, Total] = await Progress(Page);
    assert.equal(Made, 1);
    assert.equal(await News(Page), `The answer showed 1 jump. 1 of ${Total} jumps.`);
    await Page.close();
  });

  // ----------------------------------------------------------------------------------------------
  // In the hand and on the desk: the status line, the board fitted to the room, the bar of buttons, the
  // puzzle's own address and the settings a visit keeps.

  test('the status line follows the jumps, the hint\'s thinking and the answer, beside the tab\'s title', async () => {
    const Page = await OpenPage('?seed=7', null, Phone);
    const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
    const Total = Puzzle.Solution.length;
    assert.equal(await Status(Page), `0 / ${Total} jumps`);
    for (const [I, Move] of Puzzle.Solution.slice(0, 3).entries()) {
      await TapCell(Page, Move.From.X, Move.From.Y);
      await TapCell(Page, Move.To.X, Move.To.Y);
      assert.equal(await Status(Page), `${I + 1} / ${Total} jumps`);
      assert.deepEqual(await Progress(Page), [I + 1, Total]);
    }
    await TapBar(Page, 'TakeBack1');
    assert.equal(await Status(Page), `2 / ${Total} jumps`);
    // The hint's question opens as the button is tapped, and the line says so until it is answered.
    assert.equal(await Page.evaluate(() => {
      document.querySelector('#bar [data-command="Hint1"]').click();
      return document.getElementById('status').textContent;
    }), 'Thinking\u2026');
    await Page.waitForFunction(T => document.getElementById('status').textContent === T, {}, `2 / ${Total} jumps`);
    await Menu(Page, 'Game1', 'Answer1', 'Slow1');
    assert.equal(await Status(Page), 'Answer \u2013 tap or click to stop');
    assert.equal(await Page.title(), 'Answer Mode (Click to Exit)');
    await TapCell(Page, 1, 1);
    await Page.waitForFunction(() => /^The answer showed /.test(document.getElementById('news').textContent));
    assert.equal(await Status(Page), `3 / ${Total} jumps`);
    assert.deepEqual(await Progress(Page), [3, Total]);
    await Page.close();
  });

  test('the board is centred in its room at the largest cells that fit, and fitted again when the phone turns', async () => {
    const Page = await OpenPage('?seed=7', null, Phone);
    await Page.evaluate(() => localStorage.removeItem('qim.settings'));
    await OpenPage('?seed=7', Page);
    const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
    for (const Size of [Phone, { ...Phone, width: Phone.height, height: Phone.width }, Phone, Desk]) {
      await Page.setViewport(Size);
      await Page.waitForFunction((W, H) => innerWidth === W && innerHeight === H, {}, Size.width, Size.height);
      // The resize event comes with the next frame.
      await Page.evaluate(() => new Promise(Resolve => requestAnimationFrame(() => setTimeout(Resolve, 0))));
      const Fit = await Page.evaluate(() => {
        const Room = document.getElementById('room');
        const Style = getComputedStyle(Room);
        const R = Room.getBoundingClientRect();
        const B = document.getElementById('board').getBoundingClientRect();
        const Cell = document.querySelector('[role="gridcell"]').getBoundingClientRect();
        const Bar = document.getElementById('bar').getBoundingClientRect();
        return {
          Left: B.left - R.left - parseFloat(Style.paddingLeft), Right: R.right - parseFloat(Style.paddingRight) - B.right,
          Top: B.top - R.top - parseFloat(Style.paddingTop), Bottom: R.bottom - parseFloat(Style.paddingBottom) - B.bottom,
          Cell: Cell.width, BarBottom: Bar.bottom, Width: innerWidth, Height: innerHeight,
        };
      });
      const Label = `${Size.width} x ${Size.height}: ${JSON.stringify(Fit)}`;
      assert.ok(Math.abs(Fit.Left - Fit.Right) <= 1 && Math.abs(Fit.Top - Fit.Bottom) <= 1, Label);
      assert.ok(Fit.Left >= 0 && Fit.Top >= 0 && Fit.BarBottom <= Fit.Height, Label);
      // The largest: one pixel more a cell would leave the room, across or down.
      assert.ok(Fit.Left * 2 < Puzzle.Width || Fit.Top * 2 < Puzzle.Height, Label);
    }
    await Page.close();
  });

  test('the bar\'s buttons are a finger\'s size and enabled exactly as their items of the Game menu', async () => {
    const Page = await OpenPage('?seed=7', null, Phone);
    const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
    const [First] = Puzzle.Solution;
    const Items = ['TakeBack1', 'Redo1', 'Hint1', 'Restart1', 'New1'];
    // The buttons' states, and the items' as the Game menu shows them (closed again without a choice).
    const States = async () => {
      const Bar = await Page.$$eval('#bar button', L => L.map(B => [B.dataset.command, !B.disabled]));
      let Menu = Object.fromEntries(Bar.map(([Id]) => [Id, false]));
      if (!await Page.$eval('#Game1', B => B.disabled)) {
        await Page.click('#Game1');
        Menu = await Page.evaluate(Ids => Object.fromEntries(Ids.map(Id => [Id, !document.getElementById(Id).disabled])), Items);
        await Page.click('#Game1');
      }
      return { Bar: Object.fromEntries(Bar), Menu };
    };
    const Expect = async (Enabled, Why) => {
      const { Bar, Menu } = await States();
      assert.deepEqual(Bar, Menu, Why);
      assert.deepEqual(Object.entries(Bar).filter(([, On]) => On).map(([Id]) => Id), Enabled, Why);
    };
    assert.deepEqual(await Page.$$eval('#bar button', L => L.map(B => B.dataset.command)), Items);
    const Boxes_ = await Page.$$eval('#bar button, #menubar > .menu > button', L => L.map(B => {
      const R = B.getBoundingClientRect();
      return { Id: B.id || B.dataset.command, Width: R.width, Height: R.height };
    }));
    for (const Box of Boxes_)
      assert.ok(Box.Width >= 44 && Box.Height >= 44, JSON.stringify(Box));
    await Page.click('#Game1');
    for (const Id of ['New1', 'Restart1', 'Save1'])
      assert.ok(await Page.$eval(`#${Id}`, B => B.getBoundingClientRect().height) >= 44, Id);
    await Page.click('#Game1');
    await Expect(['Hint1', 'New1'], 'at the start');
    await TapCell(Page, First.From.X, First.From.Y);
    await TapCell(Page, First.To.X, First.To.Y);
    await Expect(['TakeBack1', 'Hint1', 'Restart1', 'New1'], 'after a jump');
    await TapBar(Page, 'TakeBack1');
    assert.deepEqual(await Progress(Page), [0, Puzzle.Solution.length]);
    await Expect(['Redo1', 'Hint1', 'New1'], 'after a take-back');
    await TapBar(Page, 'Redo1');
    assert.deepEqual(await Progress(Page), [1, Puzzle.Solution.length]);
    await TapBar(Page, 'Restart1');
    assert.deepEqual(await Progress(Page), [0, Puzzle.Solution.length]);
    await Expect(['Redo1', 'Hint1', 'New1'], 'after a restart');
    await Menu(Page, 'Game1', 'Answer1', 'Slow1');
    await Expect([], 'while the answer plays');
    await TapCell(Page, 1, 1);
    await Page.waitForFunction(() => /^The answer showed /.test(document.getElementById('news').textContent));
    await TapBar(Page, 'New1');
    assert.equal((await DialogText(Page)).Title, 'QIM for Win Size Setting');
    const Buttons = await Page.$$eval('dialog[open] .buttons button', L => L.map(B => B.getBoundingClientRect().height));
    assert.ok(Buttons.every(H => H >= 44), JSON.stringify(Buttons));
    await Answer(Page, 'Cancel');
    await Page.close();
  });

  test('the address makes the puzzle it shows, anywhere, as the desktop\'s generator makes it from its seed', async () => {
    const Context = Browser.defaultBrowserContext();
    await Context.overridePermissions(Origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const Phone_ = await OpenPage('?seed=31', null, Phone);
    const Made = (await Saved(Phone_)).Bytes;
    const Query = new URLSearchParams(await Phone_.evaluate(() => location.search));
    assert.equal(Query.get('seed'), '31');
    const Area = [Query.get('w'), Query.get('h')];
    const NativeFile = join(Scratch, 'native-link.QIM');
    Native('generate-area', 31, ...Area, Query.get('d'), NativeFile);
    assert.deepEqual(Made, readFileSync(NativeFile));
    await Menu(Phone_, 'Game1', 'CopyLink1');
    const Copied = await Phone_.evaluate(() => navigator.clipboard.readText());
    assert.equal(Copied, await Phone_.evaluate(() => location.href));
    // The next puzzle's address is where the random numbers stood: opened on the desk, the same bytes.
    await TapBar(Phone_, 'New1');
    await Answer(Phone_, 'Ok');
    await Phone_.waitForFunction(() => /^New puzzle/.test(document.getElementById('news').textContent));
    const Next = await Saved(Phone_);
    const NextQuery = await Phone_.evaluate(() => location.search);
    assert.notEqual(new URLSearchParams(NextQuery).get('seed'), '31');
    const Desk_ = await OpenPage(NextQuery, null, Desk);
    assert.deepEqual((await Saved(Desk_)).Bytes, Next.Bytes);
    await Desk_.close();
    // A seed that is none is refused with a note, never wrapped: a random seed, which the address shows.
    for (const Seed of ['18446744073709551616', '-1', '12x', '']) {
      const Page = await OpenPage(`?seed=${encodeURIComponent(Seed)}`, Phone_);
      assert.match(await Page.$eval('#note', N => (N.hidden ? '' : N.textContent)), /seed is not a whole number from 0 to 18446744073709551615/, Seed);
      const Shown = new URLSearchParams(await Page.evaluate(() => location.search));
      assert.match(Shown.get('seed'), /^\d+$/);
      if (Seed === '18446744073709551616')
        assert.notEqual(Shown.get('seed'), '0');
      const File_ = join(Scratch, 'native-random.QIM');
      Native('generate-area', Shown.get('seed'), Shown.get('w'), Shown.get('h'), Shown.get('d'), File_);
      assert.deepEqual((await Saved(Page)).Bytes, readFileSync(File_), Seed);
    }
    await Phone_.close();
  });

  test('a visit in a small window keeps the player\'s difficulty and cell size as they were chosen', async () => {
    const Page = await OpenPage('?seed=3');
    const Stored = () => Page.evaluate(() => JSON.parse(localStorage.getItem('qim.settings')));
    await Page.evaluate(() => localStorage.setItem('qim.settings', JSON.stringify({ CellSize: 28, Difficulty: 12 })));
    for (const Small of [{ width: 200, height: 120 }, { width: 130, height: 75 }]) {
      await Page.setViewport(Small);
      await OpenPage('?seed=3', Page);
      assert.ok(Number(new URLSearchParams(await Page.evaluate(() => location.search)).get('d')) < 12);
      // The difficulty dialog closed as it opened keeps the player's own.
      await Page.keyboard.down('Control');
      await Page.keyboard.press('n');
      await Page.keyboard.up('Control');
      await Answer(Page, 'Cancel');
      assert.deepEqual({ ...await Stored(), Colors: undefined }, { CellSize: 28, Fit: null, Difficulty: 12, Colors: undefined }, JSON.stringify(Small));
    }
    await Page.setViewport(Viewport);
    await OpenPage('?seed=3', Page);
    assert.equal(new URLSearchParams(await Page.evaluate(() => location.search)).get('d'), '12');
    assert.equal(await Page.$eval(CellSelector(1, 1), C => C.getBoundingClientRect().width), 28);
    await Page.evaluate(() => localStorage.removeItem('qim.settings'));
    await Page.close();
  });

  test('a stored value that is no setting gives the default, one out of range the desktop\'s own, and a board', async () => {
    const Page = await OpenPage('?seed=3');
    const Cases = [
      // Each stored cell size and difficulty, and the cell size (null: as large as fit) and difficulty played.
      { Stored: 65536, CellSize: null, Difficulty: 10 },
      { Stored: 2 ** 31, CellSize: null, Difficulty: 10 },
      { Stored: 1e20, CellSize: null, Difficulty: 10 },
      { Stored: -1, CellSize: null, Difficulty: 10 },
      { Stored: 'x', CellSize: null, Difficulty: 10 },
      { Stored: 65536 + 24, CellSize: 24, Difficulty: 24 },
      { Stored: '0x10014', CellSize: 20, Difficulty: 20 },
      { Stored: 3, CellSize: null, Difficulty: 3 },
    ];
    for (const Case of Cases) {
      await Page.evaluate(V => localStorage.setItem('qim.settings', JSON.stringify({ CellSize: V, Difficulty: V })), Case.Stored);
      await OpenPage('?seed=3', Page);
      const Label = JSON.stringify(Case);
      const Shown = await Page.evaluate(() => ({
        Cells: document.querySelectorAll('[role="gridcell"]').length,
        Width: document.querySelector('[role="gridcell"]').getBoundingClientRect().width,
        Difficulty: Number(new URLSearchParams(location.search).get('d')),
        Stored: JSON.parse(localStorage.getItem('qim.settings')),
      }));
      assert.ok(Shown.Cells > 0 && Shown.Width >= 4, Label);
      assert.equal(Shown.Difficulty, Case.Difficulty, Label);
      if (Case.CellSize)
        assert.equal(Shown.Width, Case.CellSize, Label);
      assert.deepEqual([Shown.Stored.CellSize, Shown.Stored.Fit, Shown.Stored.Difficulty],
        [Case.CellSize ?? 32, Case.CellSize ? null : 'Max', Case.Difficulty], Label);
    }
    await Page.evaluate(() => localStorage.removeItem('qim.settings'));
    await Page.close();
  });

  test('a puzzle solved by taps alone, with the bar\'s Take back, Redo and Hint, ends with the question', async () => {
    const Page = await OpenPage('?seed=7', null, Phone);
    const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
    const Total = Puzzle.Solution.length;
    for (const [I, Move] of Puzzle.Solution.slice(0, -1).entries()) {
      await TapCell(Page, Move.From.X, Move.From.Y);
      assert.equal(await CellState(Page, Move.From.X, Move.From.Y), 'picked chip');
      await TapCell(Page, Move.To.X, Move.To.Y);
      if (I === 2) {
        await TapBar(Page, 'TakeBack1');
        assert.deepEqual(await Progress(Page), [I, Total]);
        await TapBar(Page, 'Redo1');
      }
      assert.deepEqual(await Progress(Page), [I + 1, Total]);
    }
    // The last jump as the hint shows it: the chip picked, its one landing cell lit.
    await TapBar(Page, 'Hint1');
    await Page.waitForFunction(() => document.querySelector('[aria-description="picked chip"]'), { timeout: 2000 });
    const Landing = await Page.$eval('[aria-description="landing cell"]', C => C.id);
    const [X, Y] = /^c(\d+)_(\d+)$/.exec(Landing).slice(1).map(Number);
    await TapCell(Page, X, Y);
    assert.deepEqual(await DialogText(Page), { Role: 'alertdialog', Title: 'Confirm', Text: 'Very Good !\nSave this problem ?', Buttons: ['Yes', 'No'] });
    assert.equal(await Status(Page), `${Total} / ${Total} jumps`);
    await Answer(Page, 'No');
    await Page.waitForFunction(() => /^New puzzle/.test(document.getElementById('news').textContent));
    await Page.close();
  });

  test('a tap on another chip that can jump takes the pick, and one on the picked chip puts it down', async () => {
    const Page = await OpenPage('?seed=7', null, Phone);
    const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
    const [First] = Puzzle.Solution;
    await TapCell(Page, First.From.X, First.From.Y);
    assert.equal(await CellState(Page, First.From.X, First.From.Y), 'picked chip');
    // Any chip that cannot jump leaves the pick where it is; one that can takes it.
    const Cases = [];
    for (const Cell of await Page.$$eval('[aria-description="chip"]', L => L.map(C => C.id)))
      Cases.push(/^c(\d+)_(\d+)$/.exec(Cell).slice(1).map(Number));
    let Switched = null;
    for (const [X, Y] of Cases) {
      await TapCell(Page, X, Y);
      if (await CellState(Page, X, Y) === 'picked chip') {
        Switched = { X, Y };
        break;
      }
      assert.equal(await CellState(Page, First.From.X, First.From.Y), 'picked chip', `${X}, ${Y}`);
    }
    assert.ok(Switched, 'a second chip that can jump');
    assert.equal(await CellState(Page, First.From.X, First.From.Y), 'chip');
    await TapCell(Page, Switched.X, Switched.Y);
    assert.equal(await CellState(Page, Switched.X, Switched.Y), 'chip');
    assert.equal(await Page.$('[aria-description="picked chip"]'), null);
    assert.deepEqual(await Progress(Page), [0, Puzzle.Solution.length]);
    await Page.close();
  });

  test('a chip dragged to its landing cell jumps, by finger and by mouse, and follows the pointer meanwhile', async () => {
    for (const Size of [Phone, Desk]) {
      const Page = await OpenPage('?seed=11', null, Size);
      const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
      const [First] = Puzzle.Solution;
      const Middle = { X: (First.From.X + First.To.X) / 2, Y: (First.From.Y + First.To.Y) / 2 };
      const Centre = async Cell => {
        const Box = await (await Page.$(CellSelector(Cell.X, Cell.Y))).boundingBox();
        return { X: Box.x + Box.width / 2, Y: Box.y + Box.height / 2 };
      };
      const From = await Centre(First.From);
      const To = await Centre(First.To);
      const Half = { X: (From.X + To.X) / 2, Y: (From.Y + To.Y) / 2 };
      const Follows = () => Page.$eval('#dragged', D => {
        const Box = D.getBoundingClientRect();
        return !D.hidden && { X: Box.x + Box.width / 2, Y: Box.y + Box.height / 2 };
      });
      if (Size.hasTouch) {
        await Page.touchscreen.touchStart(From.X, From.Y);
        await Page.touchscreen.touchMove(Half.X, Half.Y);
        const Shown = await Follows();
        assert.ok(Shown && Math.abs(Shown.X - Half.X) <= 1 && Math.abs(Shown.Y - Half.Y) <= 1, JSON.stringify(Shown));
        await Page.touchscreen.touchMove(To.X, To.Y);
        await Page.touchscreen.touchEnd();
      } else {
        await Page.mouse.move(From.X, From.Y);
        await Page.mouse.down();
        await Page.mouse.move(Half.X, Half.Y, { steps: 4 });
        assert.ok(await Follows());
        await Page.mouse.move(To.X, To.Y, { steps: 4 });
        await Page.mouse.up();
      }
      assert.equal(await Page.$eval('#dragged', D => D.hidden), true);
      assert.deepEqual(await Progress(Page), [1, Puzzle.Solution.length], JSON.stringify(Size));
      assert.deepEqual([await CellState(Page, First.From.X, First.From.Y), await CellState(Page, Middle.X, Middle.Y),
        await CellState(Page, First.To.X, First.To.Y)], ['hole', 'hole', 'chip']);
      assert.match(await News(Page), /^Jump from column \d+, row \d+ over .* to .*\. 1 of \d+ jumps\.$/);
      if (!Size.hasTouch) {
        // A drag let go off the board does nothing, and the board plays on.
        const [, Second] = Puzzle.Solution;
        const Start = await Centre(Second.From);
        const Heading = await (await Page.$('#heading')).boundingBox();
        await Page.mouse.move(Start.X, Start.Y);
        await Page.mouse.down();
        await Page.mouse.move(Heading.x + 2, Heading.y + 2, { steps: 4 });
        await Page.mouse.up();
        assert.equal(await Page.$eval('#dragged', D => D.hidden), true);
        assert.deepEqual(await Progress(Page), [1, Puzzle.Solution.length]);
        await ClickCell(Page, Second.From.X, Second.From.Y);
        await ClickCell(Page, Second.To.X, Second.To.Y);
        assert.deepEqual(await Progress(Page), [2, Puzzle.Solution.length]);
      }
      await Page.close();
    }
  });

  test('after a jump off the stored solution the page thinks ahead, and the hint asked then answers from it', async () => {
    // The square of chips of the test above: the jump to the right leaves the stored solution, and is
    // won only by the jump from (2, 3), which the hint, with no time of its own, knows from beforehand.
    const Cells = [1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1];
    const Solution = [2 * 256 + 2, 2 * 256 + 4, 3 * 256 + 2, 3 * 256 + 4, 2 * 256 + 4, 4 * 256 + 4];
    const Page = await OpenWords('?seed=3&hintms=0', 'ahead.QIM', [4, 4, ...Cells, 3, ...Solution, 0]);
    await TapCell(Page, 2, 2);
    await TapCell(Page, 4, 2);
    assert.deepEqual(await Progress(Page), [1, 3]);
    await TapBar(Page, 'Hint1');
    await Page.waitForFunction(() => /^Hint: jump from column 2, row 3 over column 3, row 3 to column 4, row 3\. 1 of 3 jumps\.$/.test(document.getElementById('news').textContent) || document.querySelector('dialog[open]'));
    assert.equal(await Page.$('dialog[open]'), null);
    assert.equal(await CellState(Page, 2, 3), 'picked chip');
    await Page.close();
  });

  test('the hint that thinks on visibly says so in the status line, beside a Stop that ends it with what it knows', async () => {
    const Page = await OpenPage('?seed=21');
    await Page.evaluate(() => localStorage.setItem('qim.settings', JSON.stringify({ Difficulty: 200 })));
    // No time for the first answer nor beforehand, so that the hint goes on thinking, in steps.
    await OpenPage('?seed=21&hintms=0&ponderms=0', Page);
    const Puzzle = ReadPuzzle((await Saved(Page)).Bytes);
    const [First] = Puzzle.Solution;
    // A jump off the stored solution: a chip other than the solution's first that can jump.
    for (const Id of await Page.$$eval('[aria-description="chip"]', L => L.map(C => C.id))) {
      const [X, Y] = /^c(\d+)_(\d+)$/.exec(Id).slice(1).map(Number);
      if (X === First.From.X && Y === First.From.Y)
        continue;
      await ClickCell(Page, X, Y);
      if (await CellState(Page, X, Y) === 'picked chip')
        break;
    }
    const Landing = /^c(\d+)_(\d+)$/.exec(await Page.$eval('[aria-description="landing cell"]', C => C.id)).slice(1).map(Number);
    await ClickCell(Page, ...Landing);
    assert.deepEqual(await Progress(Page), [1, Puzzle.Solution.length]);
    await Page.keyboard.press('h');
    await Page.waitForFunction(() => !document.getElementById('StopThinking').hidden, { timeout: 5000 });
    // The seconds counted, and a bar up to the limit.
    assert.match(await Status(Page), /^Thinking\u2026 \d+ s$/);
    const Bar = await Page.$eval('#thinkbar', B => ({ Hidden: B.hidden, Value: B.value, Max: B.max }));
    assert.equal(Bar.Hidden, false);
    assert.ok(Bar.Max >= 3000 && Bar.Value <= Bar.Max, JSON.stringify(Bar));
    const Stop = await (await Page.$('#StopThinking')).boundingBox();
    assert.ok(Stop.width >= 44 && Stop.height >= 44, JSON.stringify(Stop));
    await Page.click('#StopThinking');
    // The answer as it stands: a box (not known, or lost, with its way back) or the hint's jump.
    await Page.waitForFunction(() => document.querySelector('dialog[open]') || /^Hint: jump/.test(document.getElementById('news').textContent));
    assert.equal(await Page.$eval('#StopThinking', B => B.hidden), true);
    assert.equal(await Page.$eval('#thinkbar', B => B.hidden), true);
    assert.equal(await Status(Page), `1 / ${Puzzle.Solution.length} jumps`);
    await Page.evaluate(() => localStorage.removeItem('qim.settings'));
    await Page.close();
  });

  test('no console errors on any page', () => {
    assert.deepEqual(Problems, []);
  });
});
