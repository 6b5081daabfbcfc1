// The page's game: the core compiled to WebAssembly plays; this module turns the pointer, the keys and
// the menus into its calls, and shows what it says.
import { CoreFrom } from './qim.js';
import { TBoardView } from './board.js';
import * as Boxes from './dialogs.js';

const Core = await CoreFrom(self.QimCore);
const Text = Pointer => Core.UTF8ToString(Pointer);
const Named = Name => Text(Core.ccall('qim_text', 'number', ['string'], [Name]));

const $ = Id => document.getElementById(Id);
const Board = new TBoardView(Core, $('picture'), $('board'));
const Grid = $('board');
const News = $('news');
const SettingsKey = 'qim.settings';

const Game = {
  Colors: [0, 1, 2, 3, 4].map(I => Core._qim_default_color(I)),
  CellSize: Core._qim_default_cell_size(),
  Difficulty: Core._qim_default_difficulty(),
  Area: { Width: 3, Height: 3 },
  KeyCursor: null, // shown at {X, Y}, or null
  Playing: false,
  Drawing: false, // a new puzzle being made by the maker, or made and not yet drawn
  StopRequested: false,
  FileName: 'QIM.QIM',
  PuzzleSerial: 0,
  Hint: null, // {Worker} while the hint thinks
  // {Worker, Bytes, Answer} while, or once, a worker has gone on with a position whose answer was not the
  // last word (Answer: what it found, null while it thinks)
  Thinker: null,
};

// ------------------------------------------------------------------------------------------------
// Settings: colours, cell size and difficulty, kept in the browser as the desktop keeps its file.

function LoadSettings() {
  let Stored = null;
  try {
    Stored = JSON.parse(localStorage.getItem(SettingsKey) || 'null');
  } catch {
    Stored = null;
  }
  if (!Stored || typeof Stored !== 'object')
    return;
  const Int = V => (Number.isInteger(V) ? V : null);
  if (Array.isArray(Stored.Colors))
    for (let I = 1; I <= 4; ++I)
      if (Int(Stored.Colors[I]) !== null)
        Game.Colors[I] = Stored.Colors[I] & 0xFFFFFF;
  if (Int(Stored.CellSize) !== null && Stored.CellSize >= 4)
    Game.CellSize = Stored.CellSize;
  if (Int(Stored.Difficulty) !== null)
    Game.Difficulty = Stored.Difficulty;
}

function SaveSettings() {
  try {
    localStorage.setItem(SettingsKey, JSON.stringify({
      Colors: Game.Colors, CellSize: Game.CellSize, Difficulty: Game.Difficulty,
    }));
  } catch {
    // A browser that keeps nothing plays on with what it has.
  }
}

// The page's "screen": the viewport the board and the menu bar share.
function Screen() {
  return { Width: Viewport.Width, Height: Viewport.Height };
}

// ------------------------------------------------------------------------------------------------
// Caption, announcements and drawing

// The viewport's size as last measured: reading it after the board changed would make the browser lay out
// the whole board at once, in the middle of a task.
const Viewport = { Width: window.innerWidth, Height: window.innerHeight };
window.addEventListener('resize', () => {
  Viewport.Width = window.innerWidth;
  Viewport.Height = window.innerHeight;
});

function UpdateCaption() {
  document.title = Game.Playing ? Named('AnswerModeCaption') : Text(Core._qim_caption(Viewport.Width));
  // The caption follows every change of the moves made; so do the items that depend on them.
  UpdatePlayItems();
}

function Announce(Words) {
  if (!Words)
    return;
  // The same words twice in a row are still news: the region is emptied first.
  News.textContent = '';
  News.textContent = Words;
}

function PlayState() {
  return { Moves: Core._qim_move_count(), Selected: Core._qim_selected(), Serial: Game.PuzzleSerial };
}

function AnnounceChange(Before) {
  if (Before.Serial !== Game.PuzzleSerial)
    return;
  Announce(Text(Core._qim_change_text(Before.Moves, Before.Selected)));
}

function FitCellSize() {
  const S = Screen();
  Game.CellSize = Core._qim_fitted_cell_size(Game.CellSize, S.Width, S.Height);
}

// Fresh: a new puzzle, whose cells the grid names again.
function RedrawBoard(Fresh = false) {
  Board.SetColors(Game.Colors);
  Board.Resize(Core._qim_width(), Core._qim_height(), Game.CellSize, Fresh);
  Core._qim_changed_clear();
}

function BoardReplaced(What) {
  EndThinking();
  ++Game.PuzzleSerial;
  Game.KeyCursor = null;
  Board.ShowCursor(null);
  SetPointer(null);
  Announce(Named(What));
}

// The page's thread let go between the steps of a large change (the box's closing, the new puzzle), so
// that no one task holds it long.
function NextTask() {
  return new Promise(Resolve => setTimeout(Resolve, 0));
}

// A new puzzle. One above the default difficulty is made by the puzzle maker's worker, from where the
// page's random numbers stand, so that it is the very puzzle the page would have made; play waits
// meanwhile, and the page's thread only reads the puzzle's bytes, in a task before the drawing's. The grid
// follows in slices.
async function GeneratePuzzle() {
  const S = Screen();
  const Area = Core._qim_generator_area(S.Width, S.Height);
  Game.Area = { Width: Area >> 8, Height: Area & 255 };
  Game.Difficulty = Math.min(Game.Difficulty, Core._qim_difficulty_cap(Game.Area.Width, Game.Area.Height));
  if (Game.Difficulty > Core._qim_default_difficulty()) {
    // The Game menu waits too, as while the answer plays: nothing else may replace the puzzle meanwhile.
    Game.Drawing = true;
    $('Game1').disabled = true;
    const Making = MakePuzzle({ ...Game.Area, Difficulty: Game.Difficulty });
    // While the maker works, the picture grows if it has to, a band a task, to what any board of the area
    // needs: the whole area at the present cell size, or the viewport where that is less, as the cell size
    // then shrinks to fit.
    do
      await NextTask();
    while (Board.Fit(Math.min(Game.Area.Width * Game.CellSize, S.Width), Math.min(Game.Area.Height * Game.CellSize, S.Height)));
    const Made = await Making;
    if (Made.Bytes)
      Core.HEAPU8.set(Made.Bytes, Core._qim_bytes_buffer(Made.Bytes.length));
    if (Made.Bytes && !Text(Core.ccall('qim_decode', 'number', ['string'], [''])))
      Core._qim_seed(Made.Low, Made.High);
    else
      Core._qim_generate(Game.Area.Width, Game.Area.Height, Game.Difficulty);
    FitCellSize();
    do
      await NextTask();
    while (Board.Fit(Core._qim_width() * Game.CellSize, Core._qim_height() * Game.CellSize));
    Game.Drawing = false;
    $('Game1').disabled = false;
  } else {
    Core._qim_generate(Game.Area.Width, Game.Area.Height, Game.Difficulty);
  }
  FitCellSize();
  RedrawBoard(true);
  UpdateCaption();
  BoardReplaced('NewPuzzle');
  SaveSettings();
}

// The puzzle maker: a worker kept for the page's life, asked one puzzle at a time.
let Maker = null;

function MakePuzzle(Asked) {
  if (!Maker)
    Maker = MakeWorker();
  return new Promise(Resolve => {
    Maker.onmessage = Event => Resolve(Event.data);
    // A maker that fails leaves the puzzle to the page.
    Maker.onerror = () => {
      Maker = null;
      Resolve({ Bytes: null });
    };
    Maker.postMessage({ Make: { ...Asked, Low: Core._qim_random_low(), High: Core._qim_random_high() } });
  });
}

function Seed() {
  const Asked = new URLSearchParams(location.search).get('seed');
  let Low = 0;
  let High = 0;
  if (Asked !== null && /^\d+$/.test(Asked)) {
    const N = BigInt(Asked);
    Low = Number(N & 0xFFFFFFFFn);
    High = Number((N >> 32n) & 0xFFFFFFFFn);
  } else {
    const Words = crypto.getRandomValues(new Uint32Array(2));
    Low = Words[0];
    High = Words[1];
  }
  Core._qim_seed(Low >>> 0, High >>> 0);
}

// ------------------------------------------------------------------------------------------------
// The drop cursors, made from the same text pictures the window reads.

const Pointers = { Ok: 'default', Ng: 'default' };

async function LoadPointers() {
  const Make = async Name => {
    const Picture = (await (await fetch(Name)).text()).split(/\r?\n/);
    const Canvas = document.createElement('canvas');
    Canvas.width = 32;
    Canvas.height = 32;
    const C = Canvas.getContext('2d');
    for (let Y = 0; Y < 32; ++Y)
      for (let X = 0; X < 32; ++X) {
        const Pixel = (Picture[Y] || '')[X];
        if (Pixel === 'X' || Pixel === '.') {
          C.fillStyle = Pixel === 'X' ? '#000' : '#fff';
          C.fillRect(X, Y, 1, 1);
        }
      }
    return `url(${Canvas.toDataURL()}) 15 15, default`;
  };
  try {
    Pointers.Ok = await Make('dropok.cursor');
    Pointers.Ng = await Make('dropng.cursor');
  } catch {
    // The ordinary pointer serves.
  }
}

function SetPointer(Kind) {
  Grid.style.cursor = Kind ? Pointers[Kind] : '';
}

// ------------------------------------------------------------------------------------------------
// Play by pointer: what the window does on a button's release over a cell.

function GameEnabled() {
  return !Game.Playing && !Game.Drawing;
}

async function FormMouseUp(Button, Cell) {
  CancelHint();
  if (!GameEnabled())
    return;
  if (!Core._qim_selected()) {
    if (Button === 2) {
      if (Core._qim_take_back()) {
        EndThinking();
        UpdateCaption();
      }
    } else if (Button === 0 && Cell && Core._qim_pick(Cell.X, Cell.Y)) {
      SetPointer('Ng');
    }
    Board.DrawChanged();
    return;
  }
  if (Button === 2) {
    Core._qim_drop();
    SetPointer(null);
    Board.DrawChanged();
    return;
  }
  if ((Button !== 0 && Button !== 1) || !Cell)
    return;
  const Outcome = Core._qim_move_to(Cell.X, Cell.Y);
  Board.DrawChanged();
  if (Outcome === 0)
    return;
  SetPointer(null);
  await MoveMade(Outcome);
}

async function MoveMade(Outcome) {
  EndThinking();
  UpdateCaption();
  if (Outcome === 2)
    await PuzzleSolved();
  // A dead end is told at once, with the way back, from the hint's worker within the hint's time.
  else if (!Core._qim_any_jump_left())
    AskHint();
}

// After the move that leaves one chip: congratulate, offer to save, and make the next puzzle.
async function PuzzleSolved() {
  const Before = PlayState();
  AnnounceChange({ ...Before, Moves: Before.Moves - 1 });
  if (await Boxes.AskYesNo(Named('SolvedQuestion')))
    SavePuzzle();
  await NextTask();
  await GeneratePuzzle();
}

let LeftPressedInside = false;

Grid.addEventListener('mousedown', Event => {
  HideKeyCursor();
  if (Event.button === 0)
    LeftPressedInside = true;
  Grid.focus({ preventScroll: true });
  if (Event.button !== 0)
    Event.preventDefault();
});

Grid.addEventListener('mouseup', async Event => {
  if (Boxes.BoxOpen())
    return;
  HideKeyCursor();
  const Before = PlayState();
  const Cell = Board.CellAt(Event.clientX, Event.clientY);
  if (Event.button === 0) {
    if (LeftPressedInside)
      FormClick();
    LeftPressedInside = false;
  }
  const Done = FormMouseUp(Event.button, Cell);
  AnnounceChange(Before);
  await Done;
});

Grid.addEventListener('contextmenu', Event => Event.preventDefault());

Grid.addEventListener('mousemove', Event => {
  if (!Core._qim_selected())
    return;
  const Cell = Board.CellAt(Event.clientX, Event.clientY);
  if (Cell)
    SetPointer(Core._qim_cell(Cell.X, Cell.Y) === 4 ? 'Ok' : 'Ng');
});

function FormClick() {
  Game.StopRequested = true;
  if (Game.Wake)
    Game.Wake();
}

// ------------------------------------------------------------------------------------------------
// Play by keys: the core's key map; every key that plays acts as the pointer would on the cursor's cell.

function KeyModifiers(Event) {
  return (Event.shiftKey ? 1 : 0) | (Event.ctrlKey ? 2 : 0) | (Event.altKey ? 4 : 0) | (Event.metaKey ? 8 : 0);
}

function ShowKeyCursor(Cell) {
  Game.KeyCursor = Cell;
  Board.ShowCursor(Cell);
}

function HideKeyCursor() {
  if (!Game.KeyCursor)
    return;
  Game.KeyCursor = null;
  Board.ShowCursor(null);
}

const Unpack = Packed => ({ X: Packed >> 8, Y: Packed & 255 });

async function FormKeyDown(Action, Name, Repeat) {
  if (Name !== 'Hint')
    CancelHint();
  if (!GameEnabled()) {
    if (Name === 'Press' || Name === 'Cancel')
      FormClick();
    return;
  }
  if (Core._qim_width() < 1 || Core._qim_height() < 1)
    return;
  const Before = PlayState();
  const At = Game.KeyCursor;
  let Done = null;
  switch (Name) {
  case 'Left': case 'Right': case 'Up': case 'Down':
    ShowKeyCursor(Unpack(At ? Core._qim_key_cursor_step(At.X, At.Y, Action) : Core._qim_key_cursor_start()));
    break;
  case 'Press':
    if (Repeat)
      break;
    if (!At) {
      ShowKeyCursor(Unpack(Core._qim_key_cursor_start()));
      break;
    }
    FormClick();
    Done = FormMouseUp(0, At);
    break;
  case 'Cancel':
    // Escape puts a picked chip down and does nothing else: a jump is taken back only when asked for.
    if (!Repeat && Core._qim_selected())
      Done = FormMouseUp(2, At);
    break;
  case 'TakeBack':
    TakeBackMove();
    break;
  case 'Redo':
    Done = RedoMove();
    break;
  case 'Hint':
    if (!Repeat)
      AskHint();
    break;
  default:
    break;
  }
  AnnounceChange(Before);
  await Done;
}

async function RedoMove() {
  if (!GameEnabled() || Core._qim_redoable() < 1)
    return;
  if (Core._qim_selected())
    SetPointer(null);
  const Outcome = Core._qim_redo();
  Board.DrawChanged();
  if (Outcome !== 0)
    await MoveMade(Outcome);
}

// As two right clicks: put the picked chip down, then take the last move back. A right button's release
// never waits for a box, so both are done when this returns.
function TakeBackMove() {
  if (Core._qim_selected())
    FormMouseUp(2, null);
  FormMouseUp(2, null);
}

function TakeBackMoves(Count) {
  CancelHint();
  EndThinking();
  if (!GameEnabled())
    return;
  if (Core._qim_selected()) {
    Core._qim_drop();
    SetPointer(null);
  }
  let Taken = 0;
  while (Taken < Count && Core._qim_take_back())
    ++Taken;
  Board.DrawChanged();
  UpdateCaption();
  Announce(Text(Core._qim_moves_taken_back_text(Taken)));
}

document.addEventListener('keydown', Event => {
  if (Boxes.BoxOpen())
    return;
  if (Event.altKey && !Event.ctrlKey && !Event.metaKey) {
    const Top = document.querySelector(`#menubar > .menu > button[data-key="${Event.key.toLowerCase()}"]`);
    if (Top) {
      Event.preventDefault();
      OpenMenu(Top, true);
    }
    return;
  }
  const Shortcut = Shortcuts[`${Event.ctrlKey ? 'Ctrl+' : ''}${Event.key.length === 1 ? Event.key.toUpperCase() : Event.key}`];
  if (Shortcut && !Event.altKey && !Event.metaKey && !Event.shiftKey) {
    Event.preventDefault();
    // The Game menu's items wait while the answer plays, and start as the menu's opening leaves things.
    if (Shortcut !== 'Index1') {
      if ($('Game1').disabled)
        return;
      Game1Click();
    }
    CloseMenus();
    Commands[Shortcut]();
    return;
  }
  if (document.activeElement && document.activeElement.closest('#menubar'))
    return;
  const Action = Core.ccall('qim_board_key', 'number', ['string', 'number'], [Event.key, KeyModifiers(Event)]);
  if (Action === 0)
    return;
  Event.preventDefault();
  FormKeyDown(Action, Text(Core._qim_board_key_name(Action)), Event.repeat);
});

// ------------------------------------------------------------------------------------------------
// The hint: the solver thinks in a worker for at most a second; anything done meanwhile drops it. After an
// answer that is not the last word, that worker goes on with the same position for a few seconds, and H
// asked again there takes what it found (or waits for it); a move, a take-back or another board ends it.

// The address may set the first answer's time, as the tests do: ?hintms=0 gets "not known" at once.
const HintBudgetMs = Number(new URLSearchParams(location.search).get('hintms') ?? 1000);
const ThinkOnMs = Core._qim_think_on_ms();

function AskHint() {
  if (Game.Hint || !GameEnabled())
    return;
  const Size = Core._qim_encode();
  if (Size < 0)
    return;
  const Bytes = Core.HEAPU8.slice(Core._qim_bytes(), Core._qim_bytes() + Size);
  const Thinker = Game.Thinker;
  Game.Thinker = null;
  if (Thinker && Thinker.Bytes.length === Bytes.length && Thinker.Bytes.every((B, I) => B === Bytes[I])) {
    // What it found, or finds, answers this question, after the key or click that asked as any answer does.
    Listen(Thinker.Worker, Bytes, false);
    const Found = Thinker.Answer;
    if (Found)
      setTimeout(() => Thinker.Worker.onmessage({ data: Found }), 0);
    return;
  }
  if (Thinker)
    Thinker.Worker.terminate();
  // A worker made beforehand has its core loaded already, so that the whole second goes to thinking.
  const Worker_ = SpareWorker || MakeWorker();
  SpareWorker = null;
  Listen(Worker_, Bytes, true);
  Worker_.postMessage({ Bytes, BudgetMs: HintBudgetMs });
}

// Worker_'s next answer is the hint's. A first answer that is not the last word leaves the worker
// thinking on.
function Listen(Worker_, Bytes, First) {
  const Asked = { Worker: Worker_ };
  Game.Hint = Asked;
  document.body.style.cursor = 'progress';
  Worker_.onmessage = Event => {
    if (Game.Hint !== Asked)
      return;
    const ThinksOn = First && !Event.data.LastWord;
    if (ThinksOn) {
      Game.Hint = null;
      document.body.style.cursor = '';
      ThinkOn(Worker_, Bytes);
    } else {
      FinishHint();
    }
    HintAnswered(Event.data, ThinksOn);
  };
  Worker_.onerror = () => {
    if (Game.Hint === Asked)
      FinishHint();
  };
}

function ThinkOn(Worker_, Bytes) {
  const Thinker = { Worker: Worker_, Bytes, Answer: null };
  Game.Thinker = Thinker;
  Worker_.onmessage = Event => {
    Thinker.Answer = Event.data;
  };
  Worker_.onerror = () => {
    if (Game.Thinker === Thinker)
      EndThinking();
  };
  Worker_.postMessage({ Bytes, BudgetMs: ThinkOnMs });
  setTimeout(() => {
    if (!SpareWorker)
      SpareWorker = MakeWorker();
  }, 0);
}

function EndThinking() {
  if (!Game.Thinker)
    return;
  Game.Thinker.Worker.terminate();
  Game.Thinker = null;
}

let SpareWorker = null;

// The worker gets the page's compiled core rather than fetching and compiling its own.
function MakeWorker() {
  const Made = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });
  self.QimCore.then(Compiled => Made.postMessage({ Compiled }));
  return Made;
}

// A worker that was asked is ended, whether it answered or not, and the next one made while the player
// thinks: a search that is dropped cannot be stopped any other way.
function FinishHint() {
  if (!Game.Hint)
    return;
  Game.Hint.Worker.terminate();
  Game.Hint = null;
  document.body.style.cursor = '';
  setTimeout(() => {
    if (!SpareWorker)
      SpareWorker = MakeWorker();
  }, 0);
}

function CancelHint() {
  FinishHint();
}

async function HintAnswered(Answer, ThinksOn) {
  if (!GameEnabled())
    return;
  if (Answer.Kind === 0) {
    const From = Unpack(Answer.Move >>> 16);
    const To = Unpack(Answer.Move & 0xFFFF);
    if (Core._qim_selected())
      Core._qim_drop();
    // Only the hinted jump is marked, so that its landing cell is the one place the chip can go.
    if (Core._qim_pick_for_jump(Answer.Move >>> 16, Answer.Move & 0xFFFF))
      SetPointer('Ng');
    Board.DrawChanged();
    ShowKeyCursor(To);
    Announce(Text(Core._qim_hint_announcement_text(Answer.Move >>> 16, Answer.Move & 0xFFFF)));
    return;
  }
  const BoxText = ThinksOn ? `${Answer.Text}\n${Text(Core._qim_thinking_on_text())}` : Answer.Text;
  if (Answer.TakeBack < 1) {
    await Boxes.ShowInformation(BoxText);
    return;
  }
  const Serial = Game.PuzzleSerial;
  const Moves = Core._qim_move_count();
  const Chosen = await Boxes.AskTakeBack(BoxText, Text(Core._qim_take_back_caption(Answer.TakeBack)));
  // The position may have changed while the box showed.
  if (Chosen && Serial === Game.PuzzleSerial && Moves === Core._qim_move_count())
    TakeBackMoves(Answer.TakeBack);
}

// ------------------------------------------------------------------------------------------------
// Answer playback: the rest of the solution, each move in its three phases, the waits in ticks of 100 ms.

function WaitTicks(Ticks) {
  return new Promise(Resolve => {
    let Left = Ticks;
    const Timer = setInterval(() => {
      if (--Left <= 0)
        Done();
    }, 100);
    const Done = () => {
      clearInterval(Timer);
      Game.Wake = null;
      Resolve();
    };
    Game.Wake = Done;
    if (Game.StopRequested)
      Done();
  });
}

async function Answer(PhaseTicks) {
  const Plan = Core._qim_plan_answer();
  if (Plan === 0)
    return;
  if (Plan === 1) {
    if (!await Boxes.AskOkCancel(Named('RestartQuestion')))
      return;
    Restart();
  }
  Game.StopRequested = false;
  Game.Playing = true;
  $('Game1').disabled = true;
  UpdateCaption();
  const Start = Core._qim_move_count();
  const Phases = Core._qim_playback_phases();
  while (Core._qim_playback_has_next()) {
    Core._qim_playback_begin_move();
    for (let Phase = 0; Phase < Phases; ++Phase) {
      Core._qim_playback_phase(Phase);
      Board.DrawChanged();
      if (Core._qim_playback_phase_waits(Phase))
        await WaitTicks(PhaseTicks);
    }
    if (Game.StopRequested)
      break;
  }
  Game.Playing = false;
  $('Game1').disabled = false;
  UpdateCaption();
  Announce(Text(Core._qim_playback_end_text(Start)));
}

// ------------------------------------------------------------------------------------------------
// Menus: buttons in a menu bar; a submenu opens beside its item.

function CloseMenus(Except = null) {
  for (const Button of document.querySelectorAll('#menubar button[aria-haspopup]')) {
    if (Except && (Button === Except || Button.parentElement.contains(Except)))
      continue;
    Button.setAttribute('aria-expanded', 'false');
    Button.nextElementSibling.hidden = true;
  }
}

function OpenMenu(Button, FocusFirst) {
  if (Button.disabled)
    return;
  CloseMenus(Button);
  const Menu = Button.nextElementSibling;
  if (Button.id === 'Game1')
    Game1Click();
  if (Button.id === 'Size1')
    Size1Click();
  if (Button.parentElement.parentElement.id === 'menubar')
    CancelHint();
  Button.setAttribute('aria-expanded', 'true');
  Menu.hidden = false;
  if (FocusFirst)
    Menu.querySelector(':scope > button:not(:disabled), :scope > .menu > button:not(:disabled)')?.focus();
}

function Game1Click() {
  CancelHint();
  if (Core._qim_selected()) {
    Core._qim_drop();
    SetPointer(null);
    Board.DrawChanged();
  }
  $('Save1').disabled = Core._qim_selected() === 1;
  $('Restart1').disabled = Core._qim_move_count() < 1;
  UpdatePlayItems();
}

function UpdatePlayItems() {
  const Playable = GameEnabled() && Core._qim_width() >= 1 && Core._qim_height() >= 1;
  $('TakeBack1').disabled = !(Playable && Core._qim_move_count() > 0);
  $('Redo1').disabled = !(Playable && Core._qim_redoable() > 0);
  $('Hint1').disabled = !Playable;
}

function Size1Click() {
  const S = Screen();
  $('Smaller1').disabled = Game.CellSize <= Core._qim_smallest_cell_size();
  $('Bigger1').disabled = !Core._qim_cell_size_fits(Game.CellSize + 4, S.Width, S.Height);
}

const Commands = {
  New1: async () => {
    const Maximum = Core._qim_difficulty_cap(Game.Area.Width, Game.Area.Height);
    const Outcome = await Boxes.AskDifficulty(Named('DifficultyDialogTitle'), Game.Difficulty,
      Core._qim_smallest_difficulty(), Maximum, N => Text(Core._qim_difficulty_text(N)));
    Game.Difficulty = Outcome.Position;
    SaveSettings();
    if (Outcome.Accepted) {
      await NextTask();
      await GeneratePuzzle();
    }
  },
  Restart1: () => Restart(),
  Slow1: () => Answer(12),
  Midium1: () => Answer(6),
  Quick1: () => Answer(1),
  TakeBack1: () => {
    const Before = PlayState();
    TakeBackMove();
    AnnounceChange(Before);
  },
  Redo1: async () => {
    const Before = PlayState();
    const Done = RedoMove();
    AnnounceChange(Before);
    await Done;
  },
  Hint1: () => AskHint(),
  Open1: () => {
    $('OpenDialog1').value = '';
    $('OpenDialog1').click();
  },
  Save1: () => SavePuzzle(),
  BackGround1: () => ChooseColor(1),
  Board1: () => ChooseColor(2),
  Chip1: () => ChooseColor(3),
  Target1: () => ChooseColor(4),
  Initialize1: () => {
    Game.Colors = [0, 1, 2, 3, 4].map(I => Core._qim_default_color(I));
    SaveSettings();
    RedrawBoard();
  },
  Smaller1: () => SizeCommand(0, -4),
  Bigger1: () => SizeCommand(1, 4),
  Standard1: () => SizeCommand(2, 0),
  Max1: () => SizeCommand(3, 0),
  Index1: () => Boxes.ShowHelp('help.html#HID00000003'),
  About1: () => Boxes.ShowInformation(Named('About'), Named('AboutTitle')),
};

// The menu items' usual shortcuts, where the browser leaves them to the page.
const Shortcuts = { 'Ctrl+N': 'New1', 'Ctrl+O': 'Open1', 'Ctrl+S': 'Save1', F1: 'Index1' };

function Restart() {
  Core._qim_restart();
  SetPointer(null);
  Board.DrawChanged();
  UpdateCaption();
}

async function ChooseColor(Tag) {
  const V = Game.Colors[Tag];
  const Hex = N => N.toString(16).padStart(2, '0');
  const Current = `#${Hex(V & 255)}${Hex((V >> 8) & 255)}${Hex((V >> 16) & 255)}`;
  const Chosen = await Boxes.ChooseColor(Current);
  if (!Chosen)
    return;
  const N = parseInt(Chosen.slice(1), 16);
  Game.Colors[Tag] = ((N >> 16) & 255) | (N & 0xFF00) | ((N & 255) << 16);
  SaveSettings();
  RedrawBoard();
}

function SizeCommand(Command, Step) {
  if (Core._qim_width() < 1 || Core._qim_height() < 1)
    return;
  const S = Screen();
  Game.CellSize = Core._qim_cell_size_after(Command, Step, Game.CellSize, S.Width, S.Height);
  SaveSettings();
  RedrawBoard();
  UpdateCaption();
}

for (const Button of document.querySelectorAll('#menubar button')) {
  if (Button.hasAttribute('aria-haspopup')) {
    Button.addEventListener('click', () => {
      if (Button.getAttribute('aria-expanded') === 'true' && Button.parentElement.parentElement.id === 'menubar')
        CloseMenus();
      else
        OpenMenu(Button, false);
    });
    Button.addEventListener('mouseenter', () => {
      const Open = document.querySelector('#menubar > .menu > button[aria-expanded="true"]');
      if (Open && !Button.disabled && Open !== Button)
        OpenMenu(Button, false);
    });
    continue;
  }
  Button.addEventListener('click', async () => {
    CloseMenus();
    Grid.focus({ preventScroll: true });
    await Commands[Button.id]();
  });
}

// Arrow keys walk the menus, Escape closes them.
$('menubar').addEventListener('keydown', Event => {
  const Items = Menu => [...Menu.querySelectorAll(':scope > button, :scope > .menu > button')].filter(B => !B.disabled);
  const Current = document.activeElement;
  const Menu = Current.closest('[role="menu"]') || $('menubar');
  const List = Menu === $('menubar') ? [...document.querySelectorAll('#menubar > .menu > button')] : Items(Menu);
  const Index = List.indexOf(Current);
  const Across = Menu === $('menubar');
  const Move = Step => {
    List[(Index + Step + List.length) % List.length]?.focus();
  };
  switch (Event.key) {
  case 'Escape':
    CloseMenus();
    Grid.focus();
    break;
  case 'ArrowDown':
    if (Across)
      OpenMenu(Current, true);
    else
      Move(1);
    break;
  case 'ArrowUp':
    if (!Across)
      Move(-1);
    break;
  case 'ArrowRight':
    if (Across)
      Move(1);
    else if (Current.hasAttribute('aria-haspopup'))
      OpenMenu(Current, true);
    break;
  case 'ArrowLeft':
    if (Across)
      Move(-1);
    else if (Menu.parentElement.classList.contains('sub')) {
      Menu.hidden = true;
      Menu.previousElementSibling.setAttribute('aria-expanded', 'false');
      Menu.previousElementSibling.focus();
    }
    break;
  default:
    return;
  }
  Event.preventDefault();
});

document.addEventListener('mousedown', Event => {
  if (!Event.target.closest('#menubar'))
    CloseMenus();
});

// ------------------------------------------------------------------------------------------------
// Open and Save: the file's bytes are the core's, read from a chosen file or handed to the browser.

$('OpenDialog1').addEventListener('change', async () => {
  const File_ = $('OpenDialog1').files[0];
  if (!File_)
    return;
  const Max = Core._qim_max_file_bytes();
  const Bytes = new Uint8Array(await File_.slice(0, Max).arrayBuffer());
  Core.HEAPU8.set(Bytes, Core._qim_bytes_buffer(Bytes.length));
  const Refusal = Text(Core.ccall('qim_decode', 'number', ['string'], [File_.name]));
  if (Refusal) {
    await Boxes.ShowError(Refusal);
    return;
  }
  CancelHint();
  Game.FileName = File_.name;
  FitCellSize();
  RedrawBoard(true);
  UpdateCaption();
  BoardReplaced('PuzzleOpened');
});

function SavePuzzle() {
  const Size = Core._qim_encode();
  if (Size < 0) {
    Boxes.ShowError(Text(Core._qim_error_text()));
    return;
  }
  const Bytes = Core.HEAPU8.slice(Core._qim_bytes(), Core._qim_bytes() + Size);
  const Link = document.createElement('a');
  Link.href = URL.createObjectURL(new Blob([Bytes], { type: 'application/octet-stream' }));
  Link.download = /\.qim$/i.test(Game.FileName) ? Game.FileName : `${Game.FileName}.QIM`;
  document.body.append(Link);
  Link.click();
  Link.remove();
  setTimeout(() => URL.revokeObjectURL(Link.href), 10000);
}

// ------------------------------------------------------------------------------------------------
// Start: settings, the first puzzle, then what can wait.

LoadSettings();
Board.SetColors(Game.Colors);
Seed();
await GeneratePuzzle();
window.addEventListener('resize', UpdateCaption);
document.documentElement.dataset.ready = 'true';
performance.mark('qim-playable');
// The keys play from the document whatever has the focus, so the board takes it after the first frame,
// which then lays the page out once, with its style sheet.
requestAnimationFrame(() => setTimeout(() => {
  if (!document.activeElement || document.activeElement === document.body)
    Grid.focus({ preventScroll: true });
  performance.mark('qim-shown');
  LoadPointers();
}, 0));
// The first spare worker and the service worker once the page is idle, so that they never slow the
// first puzzle.
(window.requestIdleCallback || setTimeout)(() => {
  if (!SpareWorker)
    SpareWorker = MakeWorker();
  if ('serviceWorker' in navigator && new URLSearchParams(location.search).get('offline') !== 'no')
    navigator.serviceWorker.register('sw.js').catch(() => {});
}, { timeout: 1000 });
